// Colour-ordering board model: the tiles of one level (answer tiles in cell order, then the
// tray chips), their set-up by level type, the layout of both areas, swaps with twin cells
// following each other, hints and the win test. Knows nothing of the engine; the play
// controller draws what this model holds.
//
// Tiles: tile ids are 1..A for the A answer tiles (cell order) and A+1..A+M for the chips,
// so a tile's id is its position + 1. Every tile carries its own cell record: an answer
// tile's record is a copy of the level's cell, a chip's record has an empty target colour
// and index id + 100 (above every cell index of grids up to 10 x 10).
//
// Painting a tile (Paint) changes its shown colour only when it is not fixed.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuLevel.h"

namespace Blendoku {

enum class ItemType : int { NONE = 0, ANSWER = 1, SELECT = 2 };

struct Tile {
  ItemType type = ItemType::NONE;
  int id = 0;
  Level data;

  bool isFixed() const { return data.defaultShow; }
  // The shown colour ("" when empty) and the target colour.
  const std::string& getFilledColor() const;
  const std::string& getColor() const { return data.color; }
  bool isCorrect() const { return data.color == getFilledColor(); }
};

// The integers minValue..maxValue in a shuffled order (the first `count` of them).
std::vector<int> GetRandomUnrepeatArray(int minValue, int maxValue, int count, std::mt19937& rng);

// Tray rows: 1 for up to 5 chips, 2 for 6 to 14, 3 for 15 or more; columns to hold them.
struct TrayShape {
  int rows = 1;
  int columns = 0;
};
TrayShape TrayShapeFor(int chips);

// Tile size and origins for an answer area Wa x Ha (local origin bottom-left) and a tray
// area Ws x Hs (local origin at its left edge, vertical centre).
struct BoardLayout {
  int cell = 0;
  int half = 0;
  TrayShape tray;
  float startX = 0, startY = 0, trayX0 = 0, trayY0 = 0;
  // Local centre of the answer tile of a cell and of the k-th chip.
  float AnswerX(int x) const { return startX + static_cast<float>(x * cell); }
  float AnswerY(int y) const { return startY - static_cast<float>((y + 1) * cell); }
  float ChipX(int k) const { return trayX0 + static_cast<float>((k % tray.columns) * cell); }
  float ChipY(int k) const { return trayY0 - static_cast<float>((k / tray.columns) * cell); }
};
BoardLayout ComputeLayout(float Wa, float Ha, float Ws, float Hs, int n, int chips);

// The two decoy colours of a trap level: one gradient step before the first cell and one
// after the last, along a cell sharing its row or column; "" when there is no such cell.
std::pair<std::string, std::string> TrapDecoys(const std::vector<Level>& cells);

class Board {
 public:
  std::vector<Tile> tiles;  // answer tiles, then chips
  int gameType = GameType::GAME_TYPE_DEFAULT;
  int itemSize = 0;
  int answerCount = 0;
  // Set when the chaos order ran out before every unfixed cell drew a colour (the cell then
  // starts empty).
  bool chaosRanOut = false;

  // Builds the board of a level; a chaos board never starts solved when two or more cells
  // are open. `tipItemIndex` holds the decimal indices of cells fixed by
  // hints. The shuffles (chaos order and tray) draw from rng.
  static Board Build(const LevelData& level, const std::vector<std::string>& tipItemIndex, std::mt19937& rng);

  int chipCount() const { return static_cast<int>(tiles.size()) - answerCount; }
  // The tile with this id, or null.
  Tile* ById(int id);

  // setImageColor on the record: an unfixed tile takes the colour as its shown colour.
  static void Paint(Tile& tile, const std::string& color);

  // Swaps the shown colours of two tiles (the first being the selected one); in a clone
  // level the twins of both follow. Returns the ids of every tile painted.
  std::vector<int> Swap(int selectedId, int otherId);

  struct HintResult {
    bool applied = false;
    bool shake = false;         // a chip with no match
    std::vector<int> painted;   // ids painted
    std::vector<int> fixedIds;  // ids fixed by the hint
  };
  // Applies a hint to a tile; the indices of cells it fixes are appended to tipItemIndex.
  HintResult Hint(int id, std::vector<std::string>& tipItemIndex);

  // Every answer tile shows its target colour (chips are not looked at).
  bool IsComplete() const;
};

}  // namespace Blendoku
