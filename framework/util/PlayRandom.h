// PlayRandom: where the puzzle boards' draws and shuffles get their randomness, so that one
// seed (the app's --seed) makes a whole run repeatable: every generator a board or view makes
// takes its seed from this one sequence, in the order they are made.
//
// Unseeded, the sequence starts from the system's random device (a fresh run each start).
// Seed(n) restarts it from n; the generators made after that follow from n alone.
#pragma once

#include <cstdint>
#include <random>

class PlayRandom {
 public:
  // Restarts the sequence from `seed`.
  static void Seed(uint32_t seed) { Sequence().seed(seed); }
  // The seed of a generator made now: the next value of the sequence.
  static uint32_t NextSeed() { return static_cast<uint32_t>(Sequence()()); }

 private:
  static std::mt19937& Sequence() {
    static std::mt19937 sequence{std::random_device{}()};
    return sequence;
  }
};
