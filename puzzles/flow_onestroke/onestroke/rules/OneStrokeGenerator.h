// OneStrokeGenerator: seeded one-stroke levels made by a random walk over the 9 x 9 grid.
//
// Contract: the walk moves to one of the eight neighbours (no diagonal crossing a drawn
// diagonal); every move lays one stroke and the walk is the level's solution. Wormhole pairs
// are chosen before the walk (entering one moves the walk to its partner); triggers and
// one-way lines are chosen after it, each one-way line pointing so that its last pass goes
// with the arrow once the trigger reversals before it are counted. A level is answered only
// when ReplaySolution accepts it and it has every feature asked for; otherwise nothing (try
// another seed). The same seed and options give the same level. Includes nothing of the
// engine.
#pragma once

#include <cstdint>
#include <optional>

#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeRecords.h"

struct OneStrokeGenOptions {
  int strokes = 8;        // strokes of the figure
  bool parallel = false;  // at least one pair passed twice (else never)
  int oneWay = 0;         // one-way lines
  int wormholes = 0;      // wormhole pairs, each entered at least once
  int triggers = 0;       // trigger nodes, each with a one-way line at it
};

std::optional<OneStrokeLevelData> GenerateOneStrokeLevel(uint32_t seed, const OneStrokeGenOptions& options,
                                                         int levelIndex);
