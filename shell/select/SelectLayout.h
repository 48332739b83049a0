// Layout arithmetic of the world list and the level grid, in canvas units. Plain functions
// without engine state, so the rules can be checked alone.
//
// Contract:
// - World list: item i (0-based, list order) sits with its top at startPosition + i *
//   (itemHeight + spacing) below the content's top; the content is startPosition + n *
//   itemHeight + (n - 1) * spacing high, and just startPosition for an empty list (no spacing
//   is counted below nothing). Scrolling to item i moves the content up by i * (itemHeight +
//   spacing).
// - Scroll target of a just-completed section at position `index` of `count`: 0 (the bottom)
//   for the last one, else 1 - index / count; nothing (nullopt) when the section is not in
//   the list or the list is empty.
// - Level grid: rows = n / columns rounded down; the opening position is
//   1 - (current / columns) / rows + 1 / rows (a real division). With no columns or fewer
//   levels than columns (rows 0) it is 1 (the top) instead of a division by zero; every
//   result is clamped to 0..1, the range of a normalised scroll position.
#pragma once

#include <optional>

namespace select_layout {

struct ListMetrics {
  float startPosition = 75;
  float itemHeight = 240;
  float spacing = 68;
};

// Anchored y of item `index` (negative: below the content's top).
float ItemY(const ListMetrics& m, int index);
float ContentHeight(const ListMetrics& m, int count);
// How far the content moves up so that item `index` is at the top.
float OffsetOfItem(const ListMetrics& m, int index);
std::optional<float> ScrollToSection(int index, int count);

int GridRows(int levelCount, int columns);
float GridScrollPosition(int currentIndex, int levelCount, int columns);

}  // namespace select_layout
