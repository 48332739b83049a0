// Grid vector extensions shared by the grid puzzles.
//
// ExtentionUm turns a 2D float grid position into integer grid coordinates (round half
// to even), compares two rectangular integer grids element by element, and tests whether
// two lists of pointer-like elements share a non-null element. Vector2Imp holds the four
// unit steps of a (row, column) grid: x is the row (growing downward), y the column
// (growing to the right). Both classes are stateless and hold only static members.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

class ExtentionUm {
 public:
  ExtentionUm() = delete;

  // x rounded to the nearest integer, halves to the even integer (2.5 -> 2, 3.5 -> 4,
  // -0.5 -> 0). A NaN gives 0; values beyond the 32-bit range saturate at its ends.
  static int32_t getIntX(const engine::Vec2& position);
  // Same rounding for y.
  static int32_t getIntY(const engine::Vec2& position);
  // The rounding rule itself, for one value.
  static int32_t roundHalfEven(double value);

  // True when both grids have the same number of rows, the same row lengths and equal
  // elements. Row 0's length is the grid's second extent; a row of another length
  // (a ragged grid) makes the grids equal only when the other grid has the same row there.
  static bool deepEqual(const std::vector<std::vector<int32_t>>& array,
                        const std::vector<std::vector<int32_t>>& other);

  // Searches `list` from its first element for the first element that `other` holds and
  // answers whether that element is non-null. Elements are pointer-like (raw or smart
  // pointers): two non-null elements are the same when their pointees compare equal, two
  // null elements are the same. A null common to both lists that stands before any other
  // common element makes the answer false.
  template <typename P>
  static bool isIntersectWith(const std::vector<P>& list, const std::vector<P>& other) {
    for (const P& element : list) {
      for (const P& candidate : other) {
        if (SameElement(element, candidate)) return element != nullptr;
      }
    }
    return false;
  }

 private:
  template <typename P>
  static bool SameElement(const P& a, const P& b) {
    if (a == nullptr || b == nullptr) return a == nullptr && b == nullptr;
    return *a == *b;
  }
};

// The four unit steps of the (row, column) grid, named as they look on screen.
class Vector2Imp {
 public:
  Vector2Imp() = delete;
  static constexpr engine::Vec2 Right{0, 1};
  static constexpr engine::Vec2 Left{0, -1};
  static constexpr engine::Vec2 Up{-1, 0};
  static constexpr engine::Vec2 Down{1, 0};
};
