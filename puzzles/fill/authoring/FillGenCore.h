// FillGenCore: prepares an empty fill record of a given side with one plain cell record per
// board cell; fillgen::Test exercises it when its scene starts.
//
// Contract: Gen(lenght, unfillCount) empties the core (Dispose: no cells, the record's length
// and start -1, lists cleared) and then lays out the empty map (InitMap): the record's length
// is `lenght`, its start -1, and allCells holds one Cell per row r and column c in row-major
// order (index r*lenght+c, x r, y c, type 0). unfillCount is not used: nothing else is
// generated. fillgen::Test (registered as "FillGenTest") calls Gen(3,1), Gen(3,2) and nine
// times Gen(4,1) on one core when it starts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Registry.h"
#include "puzzles/fill/rules/FillGraphBuilder.h"

class FillGenCore {
 public:
  struct Cell {
    int32_t index = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t type = 0;
    bool operator==(const Cell&) const = default;
  };

  FillGraphBuilder builder;
  std::vector<Cell> allCells;

  void Gen(int lenght, int unfillCount);
  void InitMap(int lenght);
  void Dispose();
};

namespace fillgen {

class Test : public engine::Component {
 public:
  FillGenCore core;
  int gens = 0;  // Gen calls made so far

 protected:
  void Start() override;
};

}  // namespace fillgen
