// ShapeRandom: the random numbers of the shape puzzles (blocks and tangram).
//
// Contract:
// - Range(a, b) for integers: uniform in [a, b) when a < b, and a when a >= b.
// - Range(a, b) for floats: uniform in [a, b] (a when a >= b).
// - One generator for the run (seeded from the device at first use); Seed(s) makes the draws
//   that follow repeatable (tools and tests). A Source is a callable integer range, so rules
//   can take either the shared generator or a generator of their own.
// Main thread only; includes nothing of the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

class ShapeRandom {
 public:
  using Source = std::function<int(int a, int b)>;

  static int Range(int a, int b);
  static float Range(float a, float b);
  static void Seed(uint32_t seed);
  // The shared generator as a Source.
  static Source Shared();
  // A Source over a generator of its own, seeded with `seed`.
  static Source Seeded(uint32_t seed);

  // The integer range rule over any generator.
  static int RangeOf(std::mt19937& rng, int a, int b);

 private:
  static std::mt19937& Generator();
};
