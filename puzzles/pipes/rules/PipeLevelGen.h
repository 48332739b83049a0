// Building boards from records, checking them, and making new levels.
//
// Contract:
// - BuildPieces: one PipePiece per record point, in record order, role from the point's cell
//   (Ls_Pipe::GetPipeType), own colour from the record for sources and destinations (White for
//   the rest), front = the target front when atTarget, else the starting front. The record
//   must pass ValidateLevel (kinds 1..5).
// - CheckLevel: rebuild and check of those pieces without a callback; `action` (when given)
//   sees the outcome while the pieces still live.
// - GenerateLevel(size, seed, id): a size x size level made from random trees of pipes, each
//   joining one source to its destinations (or two primary sources to destinations of their
//   mixed colour); every tree's leaves are its endpoints. The solved arrangement passes
//   CheckLevel; the starting arrangement (ordinary pieces turned at random) does not; the
//   solved arrangement is the level's only answer (CountSolutions). The same (size, seed, id)
//   always gives the same level.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "puzzles/pipes/rules/LevelChecker.h"
#include "puzzles/pipes/rules/PipeRecords.h"

namespace Plumber {

std::vector<std::unique_ptr<PipePiece>> BuildPieces(const Ls_Pipe& level, bool atTarget);
ECheckResult CheckLevel(const Ls_Pipe& level, bool atTarget, const LevelChecker::Action& action = nullptr);
Ls_Pipe GenerateLevel(int size, uint32_t seed, int id);

}  // namespace Plumber
