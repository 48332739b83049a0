// TangramLevelCheck: the check every shipped tangram level passes - its pieces, placed at
// their solution positions, cover the board without overlap or gap, and the play board
// accepts each of them there.
//
// Contract: ValidateLevel(level) is empty for a sound level, else the first reason found:
// a piece with fewer than three corners, corners off the half-cell lattice, a centre cell
// off the board, a triangulation that does not cover its outline (index out of range or
// areas that differ), a self-crossing outline, a corner beyond the board, areas that do not
// sum to the board's, a sample point covered by no piece or by two, or a piece that the
// drop verdict (TangramOverlap::checkCollision, at board scale 1) refuses at its place.
// Includes nothing of the engine.
#pragma once

#include <string>

#include "puzzles/shapes/tangram/rules/TangramRecords.h"

namespace tangram {

std::string ValidateLevel(const LevelData& level);

}  // namespace tangram
