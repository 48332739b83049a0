/*
 * Holds a working list of levels and a paintable copy of one level's grid, driven by text entries.
 * List operations clear message, parse their numbers, check them and only then change levels, so a
 * refused entry leaves the list as it was. The editor runs refresh or setCellCount, then any
 * number of cell changes, then saveModify; until that last call the level in the list is
 * untouched. The side of the edited grid is shared with other code through
 * BlocksAreaMath::CELL_COUNT.
 */
#include "puzzles/shapes/blocks/rules/BlocksAuthoring.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "puzzles/shapes/blocks/rules/BlocksAreaMath.h"

// The generator is borrowed and must outlive this object. Each dependency may be absent:
// generateNewData then returns false, loadData reports kNoChapter and save reports kSaveFailed.
BlocksAuthoring::BlocksAuthoring(BlocksLevelGenerator* generator, ChapterLoader load, ChapterSaver save)
    : generator_(generator), load_(std::move(load)), save_(std::move(save)) {}

std::optional<int> BlocksAuthoring::ParseWhole(const std::string& text) {
  size_t start = 0, end = text.size();
  while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  const std::string t = text.substr(start, end - start);
  if (t.empty()) return std::nullopt;
  char* stop = nullptr;
  const long long v = std::strtoll(t.c_str(), &stop, 10);
  // The whole text must be consumed, so "12a" is refused. A number too long for long long comes
  // back from strtoll as its limit, which the int range check then rejects.
  if (!stop || *stop || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(v);
}

void BlocksAuthoring::clear() {
  message.clear();
  levels.clear();
  selectedIndex.clear();
}

bool BlocksAuthoring::generateNewData(const std::string& pieceCount, const std::string& shapeIndex) {
  message.clear();
  const std::optional<int> count = ParseWhole(pieceCount);
  if (!count || !generator_) return false;
  if (*count > kToolColours) {
    message = kTooManyColours;
    return false;
  }
  const int shape = ParseWhole(shapeIndex).value_or(-1);
  std::vector<BlocksLevelData> made = generator_->generate(*count, shape);
  // The generator may hand back a partial batch along with its error. Testing the error before the
  // insert keeps such a batch out of the list.
  if (!generator_->error().empty()) {
    message = generator_->error();
    return false;
  }
  levels.insert(levels.end(), made.begin(), made.end());
  return true;
}

void BlocksAuthoring::selectFront(int n) {
  message.clear();
  selectedIndex.clear();
  // A negative n selects nothing, since the loop never starts.
  const int upTo = std::min(n, static_cast<int>(levels.size()));
  for (int i = 0; i < upTo; ++i) selectedIndex.push_back(i);
}

bool BlocksAuthoring::loadData(const std::string& chapterCount) {
  message.clear();
  const std::optional<int> chapter = ParseWhole(chapterCount);
  if (!chapter) return false;
  std::shared_ptr<BlocksChapterData> data = load_ ? load_(*chapter) : nullptr;
  if (!data) {
    message = kNoChapter;
    return false;
  }
  levels = data->levels;
  selectFront(static_cast<int>(levels.size()));
  return true;
}

void BlocksAuthoring::showOnlySelected() {
  message.clear();
  std::vector<BlocksLevelData> kept;
  // Walking the list instead of selectedIndex keeps list order: with positions 4 and 1 ticked in
  // that order, level 1 still comes before level 4. The old positions mean nothing in the
  // shortened list, hence the new selection at the end.
  for (int i = 0; i < static_cast<int>(levels.size()); ++i)
    if (isSelected(i)) kept.push_back(levels[static_cast<size_t>(i)]);
  levels = std::move(kept);
  selectFront(static_cast<int>(levels.size()));
}

bool BlocksAuthoring::save(const std::string& chapterCount) {
  message.clear();
  const size_t n = selectedIndex.size();
  if (n != 50 && n != 100) {
    message = kChoose50Or100;
    return false;
  }
  const std::optional<int> chapter = ParseWhole(chapterCount);
  if (!chapter) return false;
  BlocksChapterData data;
  data.chapterIndex = *chapter;
  for (int i = 0; i < static_cast<int>(levels.size()); ++i)
    if (isSelected(i)) data.levels.push_back(levels[static_cast<size_t>(i)]);
  const bool ok = save_ && save_(data);
  message = ok ? kSaved : kSaveFailed;
  return ok;
}

bool BlocksAuthoring::exchange(const std::string& oriIndex, const std::string& newIndex) {
  message.clear();
  const std::optional<int> a = ParseWhole(oriIndex), b = ParseWhole(newIndex);
  if (!a || !b) return false;
  const int count = static_cast<int>(levels.size());
  if (*a < 1 || *a > count || *b < 1 || *b > count) {
    message = kOutOfRange;
    return false;
  }
  std::swap(levels[static_cast<size_t>(*a - 1)], levels[static_cast<size_t>(*b - 1)]);
  return true;
}

bool BlocksAuthoring::insert(const std::string& oriIndex, const std::string& newIndex) {
  message.clear();
  const std::optional<int> a = ParseWhole(oriIndex), b = ParseWhole(newIndex);
  if (!a || !b) return false;
  const int count = static_cast<int>(levels.size());
  if (*a < 1 || *a > count || *b < 1 || *b > count + 1) {
    message = kOutOfRange;
    return false;
  }
  // From here the later of the two positions is changed first, so the earlier index stays valid.
  // With A B C D, moving 4 to 2 erases D and inserts it before B, giving A D B C; moving 1 to 3
  // inserts A before C and then erases the first A, giving B A C D.
  if (*a == *b) return true;
  const BlocksLevelData moved = levels[static_cast<size_t>(*a - 1)];
  if (*a > *b) {
    levels.erase(levels.begin() + (*a - 1));
    levels.insert(levels.begin() + (*b - 1), moved);
  } else {
    levels.insert(levels.begin() + (*b - 1), moved);
    levels.erase(levels.begin() + (*a - 1));
  }
  return true;
}

// Ticking a selected position again adds nothing; save relies on this, because it takes the length
// of selectedIndex as the number of chosen levels.
void BlocksAuthoring::onChecked(int idx, bool selected) {
  auto it = std::find(selectedIndex.begin(), selectedIndex.end(), idx);
  if (!selected) {
    if (it != selectedIndex.end()) selectedIndex.erase(it);
  } else if (it == selectedIndex.end()) {
    selectedIndex.push_back(idx);
  }
}

bool BlocksAuthoring::isSelected(int idx) const {
  return std::find(selectedIndex.begin(), selectedIndex.end(), idx) != selectedIndex.end();
}

// ---- Editor ----

bool BlocksAuthoring::refresh(int index) {
  if (index < 0 || index >= static_cast<int>(levels.size())) return false;
  itemIndex = index;
  const BlocksGrid& rows = levels[static_cast<size_t>(index)].getCellsStatus();
  if (rows.empty()) return false;
  // Must match the grid handed to init, because changeCellStatusToCurrentModify splits its index
  // by this value.
  BlocksAreaMath::CELL_COUNT = static_cast<int>(rows.size());
  init(rows, std::min(getMaxCellStatus(rows), kToolColours));
  return true;
}

int BlocksAuthoring::getMaxCellStatus(const BlocksGrid& cellStatus) {
  const size_t n = cellStatus.size();
  // Starting at 0 means a grid with no positive value offers no colours.
  int best = 0;
  for (size_t r = 0; r < n; ++r)
    for (size_t c = 0; c < n && c < cellStatus[r].size(); ++c) best = std::max(best, cellStatus[r][c]);
  return best;
}

void BlocksAuthoring::init(const BlocksGrid& cellStatus, int colorCount) {
  currenModifyCellStatus = 1;
  oriCellsStatus = cellStatus;
  const size_t n = oriCellsStatus.size();
  // The working copy is made square whatever the input: short rows are padded with STATUS_NO_CELL
  // and columns beyond n are dropped. oriCellsStatus keeps the rows as given.
  copyedCellsStatus.assign(n, std::vector<int32_t>(n, BlocksStatus::STATUS_NO_CELL));
  for (size_t r = 0; r < n; ++r)
    for (size_t c = 0; c < n && c < oriCellsStatus[r].size(); ++c)
      copyedCellsStatus[r][c] = oriCellsStatus[r][c];
  maxCellStatus = colorCount;
}

void BlocksAuthoring::changeCellStatusToCurrentModify(int index) {
  const int n = BlocksAreaMath::CELL_COUNT;
  if (n <= 0 || index < 0) return;
  // With a side of 9, index 23 is row 2, column 5. The bounds are then checked against the grid
  // itself, since CELL_COUNT can be set elsewhere.
  const int r = index / n, c = index % n;
  if (r >= static_cast<int>(copyedCellsStatus.size()) ||
      c >= static_cast<int>(copyedCellsStatus[static_cast<size_t>(r)].size()))
    return;
  copyedCellsStatus[static_cast<size_t>(r)][static_cast<size_t>(c)] = currenModifyCellStatus;
}

bool BlocksAuthoring::saveModify() {
  // The target is the position last given to refresh; setCellCount does not change it, so a newly
  // started grid replaces that level. Reordering the list calls for a new refresh first.
  if (itemIndex < 0 || itemIndex >= static_cast<int>(levels.size())) return false;
  levels[static_cast<size_t>(itemIndex)].setCellsStatus(copyedCellsStatus);
  return true;
}

bool BlocksAuthoring::setCellCount(const std::string& side, const std::string& colorCount) {
  message.clear();
  const std::optional<int> n = ParseWhole(side), colours = ParseWhole(colorCount);
  if (!n || !colours) return false;
  if (*n <= 0) {
    message = kBadSide;
    return false;
  }
  // The board of the module is 9 by 9: a larger side would only make cells nobody can play
  // (and a huge one asks for side x side cell objects).
  if (*n > kMaxSide) {
    message = kSideTooLong;
    return false;
  }
  if (*colours > kToolColours) {
    message = kTooManyColours;
    return false;
  }
  BlocksAreaMath::CELL_COUNT = *n;
  init(BlocksGrid(static_cast<size_t>(*n),
                  std::vector<int32_t>(static_cast<size_t>(*n), BlocksStatus::STATUS_NO_CELL)),
       std::max(0, *colours));
  return true;
}

void BlocksAuthoring::clearModify() {
  // Only the working copy is wiped; the side, the colour range and the level in the list stay as
  // they are.
  for (auto& row : copyedCellsStatus) std::fill(row.begin(), row.end(), BlocksStatus::STATUS_NO_CELL);
}
