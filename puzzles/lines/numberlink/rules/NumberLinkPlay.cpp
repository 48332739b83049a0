/*
 * Runs a level in play by keeping, as each number's item value, how many bridges it still needs.
 * SetLevelData and ResetLevel check the record, lay out the board and fill both the solution map
 * and the list of unmet numbers. After that the line callbacks move the counts, and
 * AfterCountChange picks the check that follows: the limit check while a count is off, the win
 * test once it reaches zero. Hints compare the placed sides with the stored solution and stop as
 * soon as gameState leaves Started.
 */
#include "puzzles/lines/numberlink/rules/NumberLinkPlay.h"

#include <algorithm>
#include <set>

namespace NumberLink {

std::string ValidateLevel(const NumberLinkLevel& level) {
  if (level.size < 1 || level.size > kMaxCellSize)
    return "size " + std::to_string(level.size) + " outside 1.." + std::to_string(kMaxCellSize);
  // Computed after the size check, so it is at most 20 * 20 = 400 and cannot overflow.
  const int cells = level.size * level.size;
  std::set<int> seen;
  for (size_t i = 0; i < level.hints.size(); ++i) {
    const NumberValue& h = level.hints[i];
    if (h.index < 0 || h.index >= cells)
      return "hint " + std::to_string(i) + " index " + std::to_string(h.index) + " outside the board";
    if (!seen.insert(h.index).second)
      return "hint " + std::to_string(i) + " repeats index " + std::to_string(h.index);
    // NumberValue::GetValue indexes values by Direction (0 to 3) without a bounds check, so a
    // record with fewer sides must be stopped here.
    if (h.values.size() != 4)
      return "hint " + std::to_string(i) + " has " + std::to_string(h.values.size()) + " sides, not 4";
    for (int v : h.values)
      if (v < NumberValue::MIN_VALUE || v > NumberValue::MAX_VALUE)
        return "hint " + std::to_string(i) + " side count " + std::to_string(v) + " outside 0..2";
  }
  return {};
}

Board::DrawnSquare DrawnSquareOf(const NumberLinkLevel& level) {
  if (level.hints.empty() || level.size < 1) return {};
  // The starting values lie outside the board on the wrong side, so the first hint replaces all
  // four.
  int minX = level.size, minY = level.size, maxX = -1, maxY = -1;
  for (const NumberValue& h : level.hints) {
    const int x = h.index / level.size, y = h.index % level.size;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  const int spanX = maxX - minX + 1, spanY = maxY - minY + 1;
  const int side = std::max(spanX, spanY);
  // Splits the spare length evenly, then clamps to the board. On size 7 with x 1..5 and y 2..3,
  // side is 5; x starts at 1, and y at 2 - (5 - 2) / 2 = 1, covering 1..5. The clamp needs side <=
  // size, which valid indices ensure.
  auto start = [&](int min, int span) { return std::clamp(min - (side - span) / 2, 0, level.size - side); };
  return {start(minX, spanX), start(minY, spanY), side};
}

bool IsSameLevel(const NumberLinkLevel* level, const NumberLinkLevel* other) {
  if (!level || !other) return false;
  if (level == other) return true;
  return level->size == other->size && level->hints == other->hints;
}

void PlayBoard::SetLevelData(std::shared_ptr<NumberLinkLevel> level) {
  levelData = std::move(level);
  ResetLevel();
}

bool PlayBoard::ResetLevel() {
  GameMessageEvent(GameMessage::None);
  numberValueHintDict.clear();
  noZeroPointList.clear();
  if (!levelData) {
    ClearItems();
    return false;
  }
  if (const std::string why = ValidateLevel(*levelData); !why.empty()) {
    Log("NumberLinkGame: level record refused (" + why + "); the board stays empty", true);
    ClearItems();
    return false;
  }
  SetLayout(levelData->size, DrawnSquareOf(*levelData));
  for (const NumberValue& hint : levelData->hints) {
    const Point p = IndexToPoint(hint.index);
    // The map keeps the solution side by side for hints, while the item value holds only the sum:
    // sides 0, 0, 2, 1 start the count at 3.
    numberValueHintDict[p] = hint;
    noZeroPointList.push_back(p);
    AddItem(p);
    SetItemValue(p, hint.TotalValue());
  }
  // Started again after a win, so OnGameSuccess can report the newly loaded level.
  gameState = GameState::Started;
  return true;
}

void PlayBoard::GameMessageEvent(GameMessage message) {
  if (gameMesssageEvent) gameMesssageEvent(message);
}

void PlayBoard::OnNumberTapDown() {
  if (listener) listener->OnSound(kSoundNumberTap);
}

void PlayBoard::OnLineAdded(Point point, Direction direction) {
  Board::OnLineAdded(point, direction);
  if (listener) listener->OnSound(kSoundBridge);
  SetItemValue(point, GetItemValue(point) - 1);
  AfterCountChange(point);
}

void PlayBoard::OnLineDeleted(Point point, Direction direction) {
  Board::OnLineDeleted(point, direction);
  SetItemValue(point, GetItemValue(point) + 1);
  AfterCountChange(point);
}

void PlayBoard::AfterCountChange(Point point) {
  // A negative count is unmet too: a 3 with four bridges stands at -1 and stays listed. The search
  // keeps a point from being listed twice.
  if (GetItemValue(point) != 0) {
    if (std::find(noZeroPointList.begin(), noZeroPointList.end(), point) == noZeroPointList.end())
      noZeroPointList.push_back(point);
    CheckLineLimitExceed();
  } else {
    noZeroPointList.erase(std::remove(noZeroPointList.begin(), noZeroPointList.end(), point),
                          noZeroPointList.end());
    CheckIfSuccess();
  }
}

bool PlayBoard::IsLineLimitExceed() const {
  for (int x = 0; x < cellSize; ++x)
    for (int y = 0; y < cellSize; ++y)
      if (GetItemValue({x, y}) < 0) return true;
  return false;
}

bool PlayBoard::CheckLineLimitExceed() {
  if (IsLineLimitExceed()) {
    GameMessageEvent(GameMessage::LineLimitExceeded);
    return true;
  }
  GameMessageEvent(GameMessage::None);
  return false;
}

void PlayBoard::CheckIfSuccess() {
  // Has to come first: with no count below zero it sends GameMessage::None, which would wipe a
  // LineCrossed or NumberNotAllLinked message sent before it.
  if (CheckLineLimitExceed()) {
    Log("Line limit exceeded");
    return;
  }
  bool notComplete = false, crossed = false;
  for (int x = 0; x < cellSize; ++x) {
    for (int y = 0; y < cellSize; ++y) {
      if (GetItemValue({x, y}) != 0) {
        notComplete = true;
        // Leaves the inner loop only. Later columns are still scanned, so a crossing there can be
        // reported although a count is unmet.
        break;
      }
      if (HasItem(x, y) && CheckLineCrossed(x, y)) {
        crossed = notComplete = true;
        break;
      }
    }
  }
  if (notComplete) {
    if (crossed) {
      Log("Line crossed");
      GameMessageEvent(GameMessage::LineCrossed);
    }
    return;
  }
  if (!CheckAllNumberLinked()) {
    Log("Number not all linked");
    GameMessageEvent(GameMessage::NumberNotAllLinked);
    return;
  }
  OnGameSuccess();
}

void PlayBoard::OnGameSuccess() {
  if (gameState == GameState::Ended) return;
  // Set before the callback: a bridge change made inside it cannot report the win twice, and a
  // ResetLevel made inside it keeps its Started state.
  gameState = GameState::Ended;
  if (successEvent) successEvent();
}

int PlayBoard::ShowHint() {
  if (gameState != GameState::Started) return 0;
  int fixed = 0;
  // The number of passes is fixed up front because the list changes while hints are applied. A
  // pass may draw a number already tried, so the passes need not reach every listed one.
  const size_t passes = noZeroPointList.size();
  for (size_t pass = 0; pass < passes && !noZeroPointList.empty(); ++pass) {
    std::uniform_int_distribution<size_t> pick(0, noZeroPointList.size() - 1);
    // Copied, since the bridge changes below can edit noZeroPointList through AfterCountChange.
    const Point p = noZeroPointList[pick(random)];
    for (Direction d : kDirections) {
      if (gameState != GameState::Started) return fixed;
      if (!TryLineHint(p, d)) continue;
      if (++fixed >= hintLimit) return fixed;
    }
  }
  // Every count can be met while sides still differ from the solution (two separate
  // groups); then the hint fixes the first numbers whose sides differ, so it never does
  // nothing on an unsolved board.
  if (fixed == 0 && gameState == GameState::Started) {
    for (const auto& [p, hint] : numberValueHintDict) {
      for (Direction d : kDirections) {
        if (gameState != GameState::Started) return fixed;
        if (!TryLineHint(p, d)) continue;
        if (++fixed >= hintLimit) return fixed;
      }
    }
  }
  return fixed;
}

// Brings one side to its solution count, s, from the placed count, c. With c = 2 and s = 1 one
// bridge is deleted; with c = 0 and s = 2 two are added, and ShowHint still counts that as one
// fixed side. A side already right, or without a neighbour, answers false.
bool PlayBoard::TryLineHint(Point point, Direction direction) {
  auto it = numberValueHintDict.find(point);
  if (it == numberValueHintDict.end()) return false;
  const int s = it->second.GetValue(direction);
  const NumberValue* current = FindValue(point);
  const int c = current ? current->GetValue(direction) : 0;
  const auto neighbour = FindPoint(point, direction, 2);
  if (current && c > s) {
    if (!neighbour) return false;
    for (int i = 0; i < c - s; ++i) DeleteLineSafety(point, *neighbour);
    if (s == 1) ChangeLineColor(point, *neighbour, true);
    return true;
  }
  if (c >= s) return false;
  if (!neighbour) return false;
  for (int i = 0; i < s - c; ++i) AddLineSafety(point, *neighbour, true);
  return true;
}

// Stores how many undeletable bridges each pair has. Call it before the reset and RestoreHint
// after it, because ResetLevel writes the full counts again and would undo what restored bridges
// had subtracted.
void PlayBoard::SaveHint() {
  hintPointLineDict.clear();
  for (const auto& [key, list] : pointLineDict) {
    int n = 0;
    for (const Bridge& b : list)
      if (!CanLineBeDeleted(b)) ++n;
    if (n > 0) hintPointLineDict[key] = n;
  }
}

void PlayBoard::RestoreHint() {
  for (const auto& [key, n] : hintPointLineDict)
    for (int i = 0; i < n; ++i) AddLineSafety(key, true);
}

}  // namespace NumberLink
