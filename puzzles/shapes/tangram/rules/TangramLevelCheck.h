// TangramLevelCheck: the check every shipped tangram level passes - its pieces, placed at
// their solution positions, cover the board without overlap or gap, and the play board
// accepts each of them there.
//
// Contract: ValidateLevel(level, cover) is empty for a sound level, else the first reason found:
// a piece with fewer than three corners, corners off the half-cell lattice, a centre cell
// off the board, a triangulation that does not cover its outline (index out of range or
// areas that differ), a self-crossing outline, a corner beyond the board, areas that do not
// sum to the board's (with BoardCover::Partial: that exceed it), a sample point covered by
// no piece (with BoardCover::Whole only) or by two, or a piece that the
// drop verdict (TangramOverlap::checkCollision, at board scale 1) refuses at its place.
// PieceThickness, LevelShapeKey and ValidateShippedLevel hold the shipped levels to more.
// Includes nothing of the engine.
#pragma once

#include <string>

#include "puzzles/shapes/tangram/rules/TangramRecords.h"

namespace tangram {

// How much of the board a level's pieces must cover: all of it (generated and shipped
// levels), or any part (a hand-drawn level may leave cells open; pieces still may not
// overlap or leave the board).
enum class BoardCover { Whole, Partial };

std::string ValidateLevel(const LevelData& level, BoardCover cover = BoardCover::Whole);

// The thinnest place of a piece in cells: the least distance from a corner to an edge that
// does not end at it (a triangle's least height, a strip's width).
float PieceThickness(const TangramPieceData& piece);

// A text two levels share exactly when they hold the same piece shapes (wherever they lie),
// also when one level is the other turned or mirrored.
std::string LevelShapeKey(const LevelData& level);

// What a shipped level must meet: ValidateLevel, and no piece thinner than half a cell (a
// thinner one shows as a hairline in the tray).
std::string ValidateShippedLevel(const LevelData& level);

}  // namespace tangram
