/*
 * Converts float grid positions to integers through one shared rounding rule and compares integer
 * grids, stopping at the first difference.
 */
#include "puzzles/colour_sliding_sudoku/ExtentionUm.h"

#include <cmath>
#include <limits>

int32_t ExtentionUm::roundHalfEven(double value) {
  // NaN fails both range checks below and would reach the cast.
  if (std::isnan(value)) return 0;
  double rounded = std::round(value);  // halves away from zero
  // Rounding half the value and doubling it lands on an even number: 2.5 gives 1.25, then 1, then
  // 2; 3.5 gives 1.75, then 2, then 4.
  if (std::fabs(value - std::trunc(value)) == 0.5) rounded = 2.0 * std::round(value / 2.0);
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // Saturating comes before the cast because converting an out-of-range double to int32_t is
  // undefined.
  if (rounded <= kMin) return std::numeric_limits<int32_t>::min();
  if (rounded >= kMax) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

int32_t ExtentionUm::getIntX(const engine::Vec2& position) {
  return roundHalfEven(static_cast<double>(position.x));
}

int32_t ExtentionUm::getIntY(const engine::Vec2& position) {
  return roundHalfEven(static_cast<double>(position.y));
}

bool ExtentionUm::deepEqual(const std::vector<std::vector<int32_t>>& array,
                            const std::vector<std::vector<int32_t>>& other) {
  if (array.size() != other.size()) return false;
  // An empty grid counts as zero columns, which avoids front() on an empty vector.
  size_t columns = array.empty() ? 0 : array.front().size();
  size_t otherColumns = other.empty() ? 0 : other.front().size();
  if (columns != otherColumns) return false;
  for (size_t row = 0; row < array.size(); ++row) {
    if (array[row].size() != other[row].size()) return false;
    for (size_t column = 0; column < array[row].size(); ++column) {
      if (array[row][column] != other[row][column]) return false;
    }
  }
  return true;
}
