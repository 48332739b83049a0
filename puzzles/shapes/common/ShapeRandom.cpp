/*
 * Draws random numbers from one shared generator, or from a private one held inside a Source.
 */
#include "puzzles/shapes/common/ShapeRandom.h"
#include "framework/util/PlayRandom.h"

#include <memory>

std::mt19937& ShapeRandom::Generator() {
  static std::mt19937 rng{PlayRandom::NextSeed()};
  return rng;
}

int ShapeRandom::RangeOf(std::mt19937& rng, int a, int b) {
  // An empty range returns without drawing, so the generator's sequence does not advance.
  if (a >= b) return a;
  // The library's bounds are inclusive, hence b - 1: (0, 4) yields 0 to 3.
  return std::uniform_int_distribution<int>(a, b - 1)(rng);
}

int ShapeRandom::Range(int a, int b) { return RangeOf(Generator(), a, b); }

float ShapeRandom::Range(float a, float b) {
  if (a >= b) return a;
  return std::uniform_real_distribution<float>(a, b)(Generator());
}

void ShapeRandom::Seed(uint32_t seed) { Generator().seed(seed); }

ShapeRandom::Source ShapeRandom::Shared() {
  return [](int a, int b) { return Range(a, b); };
}

ShapeRandom::Source ShapeRandom::Seeded(uint32_t seed) {
  // Shared ownership makes copies of the Source continue one sequence instead of each repeating
  // it.
  auto rng = std::make_shared<std::mt19937>(seed);
  return [rng](int a, int b) { return RangeOf(*rng, a, b); };
}
