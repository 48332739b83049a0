// Seeded maker of colour-ordering levels, driving the editor's own graph model as an author
// would: select cells as crossing runs, mark twin pairs (clone levels), choose colours at the
// ends of runs while the gradient fill colours the rest, and keep the author's cells shown.
// Every level returned passes CheckShippedLevel (one arrangement reads as gradients, colours
// at least 5 apart, no runs touching); the same seed gives the same levels.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuLevel.h"

namespace Blendoku {

struct GenOptions {
  int gameType = GameType::GAME_TYPE_DEFAULT;
  int side = 5;       // grid side, 5 to 8
  int runs = 1;       // runs to lay, 1 or more
  int maxRun = 5;     // longest run, 3 to side
  int hideShown = 0;  // author cells to leave unshown (at least one stays shown per level)
};

// One level, or none when no attempt (of `attempts`) made a sound one.
std::optional<LevelData> GenerateLevel(const GenOptions& options, std::mt19937& rng, int attempts = 400);

// The cells a player places on the board as it starts (every cell of an unorder level).
int CellsToPlace(const LevelData& level);

// The shipped section: `perType` levels of each of the five types, types in turn
// (default, clone, unorder, chaos, trap), growing in size and runs; within a type and board
// size the levels rise by CellsToPlace.
std::vector<LevelData> GenerateSection(int perType, uint32_t seed, std::string* error = nullptr);

}  // namespace Blendoku
