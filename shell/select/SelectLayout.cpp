/*
 * Turns list and grid indices into canvas offsets and normalised scroll positions, where 1 is the
 * top and 0 the bottom.
 */
#include "shell/select/SelectLayout.h"

#include <algorithm>

namespace select_layout {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float ItemY(const ListMetrics& m, int index) {
  // Negated because items lie below the content's top: with the default metrics, item 2 sits at
  // -(75 + 2 * 308) = -691.
  return -(m.startPosition + static_cast<float>(index) * (m.itemHeight + m.spacing));
}

float ContentHeight(const ListMetrics& m, int count) {
  if (count <= 0) return m.startPosition;
  return m.startPosition + m.itemHeight * static_cast<float>(count) + m.spacing * static_cast<float>(count - 1);
}

float OffsetOfItem(const ListMetrics& m, int index) {
  return (m.itemHeight + m.spacing) * static_cast<float>(std::max(index, 0));
}

std::optional<float> ScrollToSection(int index, int count) {
  if (count <= 0 || index < 0 || index >= count) return std::nullopt;
  // The formula alone would stop short of the bottom here: index 3 of 4 would give 0.25.
  if (index == count - 1) return 0.0f;
  return Clamp01(1.0f - static_cast<float>(index) / static_cast<float>(count));
}

int GridRows(int levelCount, int columns) {
  if (columns <= 0 || levelCount <= 0) return 0;
  return levelCount / columns;
}

float GridScrollPosition(int currentIndex, int levelCount, int columns) {
  const int rows = GridRows(levelCount, columns);
  if (rows <= 0) return 1.0f;
  const float row = static_cast<float>(std::max(currentIndex, 0)) / static_cast<float>(columns);
  // For index 7 of 20 levels in 5 columns, rows is 4 and row 1.4, giving 1 - 0.35 + 0.25 = 0.9.
  return Clamp01(1.0f - row / static_cast<float>(rows) + 1.0f / static_cast<float>(rows));
}

}  // namespace select_layout
