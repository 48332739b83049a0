/*
 * Resets a level record and lays out one blank cell per position of a square board, replacing
 * whatever an earlier run left.
 */
#include "puzzles/fill/authoring/FillGenCore.h"

void FillGenCore::Gen(int lenght, int /*unfillCount*/) {
  Dispose();
  InitMap(lenght);
}

void FillGenCore::Dispose() {
  allCells.clear();
  builder.Dispose();
}

void FillGenCore::InitMap(int lenght) {
  builder.length = lenght;
  builder.start = -1;
  // Returning here keeps a negative side from becoming a huge size_t in the reserve below.
  if (lenght <= 0) return;
  allCells.reserve(static_cast<size_t>(lenght) * static_cast<size_t>(lenght));
  for (int r = 0; r < lenght; ++r)
    for (int c = 0; c < lenght; ++c) allCells.push_back(Cell{r * lenght + c, r, c, 0});
}

namespace fillgen {

void Test::Start() {
  core.Gen(3, 1);
  core.Gen(3, 2);
  gens = 2;
  for (int i = 0; i < 9; ++i) {
    core.Gen(4, 1);
    ++gens;
  }
}

}  // namespace fillgen
