// Checks of a fill level record before it is played, solved or shipped.
//
// ValidateRecord: the record is usable: length in 1..kMaxLength, every listed cell on the
// board, no cell in two lists, the start a plain cell, portals in disjoint pairs (even
// count, two different portal cells per pair) and, when an answer is stored, an answer
// that fills the board (CheckPath). CheckPath: the path starts at the start cell, moves
// between orthogonal neighbours, passes portals as entry, partner, exit in a straight line
// (chains of pairs included), visits every plain and portal cell once and no blocked cell,
// and joins every neighbour of each crossing to it exactly once.
// Both return an empty string when all holds, else the first fault in words. Pure
// functions of the record; nothing here touches a graph or the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzles/fill/rules/FillGraphBuilder.h"

std::string ValidateFillRecord(const FillGraphBuilder& record);
std::string CheckFillPath(const FillGraphBuilder& record, const std::vector<int32_t>& path);
