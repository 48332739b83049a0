/*
 * Turns grid clicks into triangulated pieces and keeps the list of levels made from them. A click
 * passes the bounds and crossing tests before it is stored; a click back on the first point closes
 * the outline and triangulates it, and save converts the closed pieces to a level. Between calls
 * pieceIndex_ holds one entry more than pieceDatas_, the extra one being the start of the open
 * piece, and click and undo both keep that balance. The list stores its selection as positions, so
 * each edit that moves levels has to consider what those positions then mean.
 */
#include "puzzles/shapes/tangram/rules/TangramAuthoring.h"

#include <algorithm>
#include <cstdlib>

#include "puzzles/shapes/tangram/rules/TangramCheckCollision.h"
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramLevelCheck.h"
#include "puzzles/shapes/tangram/rules/TangramLevelGenerator.h"
#include "puzzles/shapes/tangram/rules/TangramPolygon.h"

using CC = TangramCheckCollision;

// ---- Drawing ----

void TangramDrawing::reset(int cellCount) {
  cellCount_ = cellCount;
  selectPoints_.clear();
  pieceIndex_ = {0};
  pieceDatas_.clear();
  obstacleMode = false;
}

// Sums the signed trapezoids under the edges, which gives minus twice the area for a
// counter-clockwise outline. The unit square (0,0), (1,0), (1,1), (0,1) sums to -2, so it passes.
// An empty or zero-area outline sums to 0 and returns false.
bool TangramDrawing::PointsAreCounterClockwise(const std::vector<TangramVec3>& p) {
  float sum = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const TangramVec3& a = p[i];
    const TangramVec3& b = p[(i + 1) % p.size()];
    sum += (b.x - a.x) * (b.y + a.y);
  }
  return sum < 0;
}

// The starts are in ascending order, so the last one not beyond `at` wins: with starts {0, 4},
// index 2 gives 0 and index 5 gives 4.
int TangramDrawing::getPieceStartIndex(int at) const {
  int start = 0;
  for (int s : pieceIndex_)
    if (s <= at) start = s;
  return start;
}

// A closed piece ends with a repeat of its first point, as index 3 does in A B C A. The start
// itself is excluded, since it trivially equals itself.
bool TangramDrawing::isPieceEndIndex(int at) const {
  if (at < 0 || at >= static_cast<int>(selectPoints_.size())) return false;
  const int start = getPieceStartIndex(at);
  return at != start && selectPoints_[static_cast<size_t>(at)] == selectPoints_[static_cast<size_t>(start)];
}

bool TangramDrawing::isInTrangle(const TangramVec3& p) const {
  for (const auto& piece : pieceDatas_)
    for (size_t i = 0; i + 2 < piece.triangles.size(); i += 3)
      if (CC::IsPointInTriangle(p, piece.vertexs[static_cast<size_t>(piece.triangles[i])],
                                piece.vertexs[static_cast<size_t>(piece.triangles[i + 1])],
                                piece.vertexs[static_cast<size_t>(piece.triangles[i + 2])]))
        return true;
  return false;
}

// True means the point may be placed, despite the name.
bool TangramDrawing::checkCollision(const TangramVec3& p) const {
  const int n = static_cast<int>(selectPoints_.size());
  // The first point of a new piece draws no segment, so only the inside test applies to it.
  if (n > openStart()) {
    const TangramVec3 last = selectPoints_.back();
    for (int i = 1; i < n; ++i) {
      // Segment i joins points i - 1 and i. Where i starts a piece, that pair would link the end
      // of one piece to the beginning of the next, a line that was never drawn.
      if (std::find(pieceIndex_.begin(), pieceIndex_.end(), i) != pieceIndex_.end()) continue;  // a gap
      if (CC::IsIntersectingAlternative(last, p, selectPoints_[static_cast<size_t>(i - 1)],
                                        selectPoints_[static_cast<size_t>(i)]))
        return false;
    }
  }
  return !isInTrangle(p);
}

TangramDrawing::Click TangramDrawing::click(int row, int column) {
  message_.clear();
  // Nodes run from 0 to cellCount_ inclusive: 10 cells have 11 nodes along a side.
  if (obstacleMode || row < 0 || column < 0 || row > cellCount_ || column > cellCount_) return Click::Ignored;
  const TangramVec3 p{static_cast<float>(column), static_cast<float>(row), 0};
  const int start = openStart();
  const int open = static_cast<int>(selectPoints_.size()) - start;
  const bool isFirst = open > 0 && selectPoints_[static_cast<size_t>(start)] == p;
  // A piece needs three corners, so with one or two points a click on the first is ignored. From
  // three points on it falls through and closes the outline.
  if ((open == 1 || open == 2) && isFirst) return Click::Ignored;
  if (open > 0 && selectPoints_.back() == p) return Click::Ignored;
  if (!checkCollision(p)) return Click::Ignored;
  selectPoints_.push_back(p);
  if (open + 1 >= 2 && isFirst) {
    // The corners leave out the closing repeat: A B C A gives A B C. Only this copy is reversed;
    // selectPoints_ stays in click order, which undo relies on.
    std::vector<TangramVec3> corners(selectPoints_.begin() + start, selectPoints_.end() - 1);
    if (!PointsAreCounterClockwise(corners)) std::reverse(corners.begin(), corners.end());
    const std::vector<int> t = tangram::Triangulate(corners);
    if (t.empty()) {
      // Taking back only the closing point leaves the outline open, so the user can go on from
      // there or undo further.
      selectPoints_.pop_back();
      message_ = kNotTriangulable;
      return Click::Refused;
    }
    TangramPieceData piece;
    piece.vertexs = corners;
    piece.triangles.assign(t.begin(), t.end());
    pieceDatas_.push_back(piece);
    // The next piece begins just past the closing point, at 4 after a first piece A B C A.
    pieceIndex_.push_back(static_cast<int>(selectPoints_.size()));
    return Click::Closed;
  }
  return Click::Added;
}

bool TangramDrawing::undo() {
  if (obstacleMode || selectPoints_.empty()) return false;
  selectPoints_.pop_back();
  // After A B C A the starts are {0, 4} with one closed piece. Undo leaves A B C, whose last point
  // is not a piece end, so start 4 and the closed piece are both dropped and A B C is open again.
  // If the last point left does end a piece, only the first point of a new piece was removed and
  // nothing else changes.
  if (!selectPoints_.empty() && !isPieceEndIndex(static_cast<int>(selectPoints_.size()) - 1)) {
    const int start = getPieceStartIndex(static_cast<int>(selectPoints_.size()) - 1);
    pieceIndex_.erase(std::remove_if(pieceIndex_.begin(), pieceIndex_.end(), [&](int s) { return s > start; }),
                      pieceIndex_.end());
    if (pieceDatas_.size() >= pieceIndex_.size()) pieceDatas_.pop_back();
  } else if (selectPoints_.empty()) {
    pieceIndex_ = {0};
    pieceDatas_.clear();
  }
  return true;
}

int TangramDrawing::obstacleClick(const TangramVec3& p) {
  if (!obstacleMode || p.x < 0 || p.y < 0 || p.x > cellCount_ || p.y > cellCount_) return 0;
  int marked = 0;
  // The search goes on after a hit, and a piece that is already marked counts again in the result.
  for (auto& piece : pieceDatas_) {
    bool inside = false;
    for (size_t i = 0; i + 2 < piece.triangles.size() && !inside; i += 3)
      inside = CC::IsPointInTriangle(p, piece.vertexs[static_cast<size_t>(piece.triangles[i])],
                                     piece.vertexs[static_cast<size_t>(piece.triangles[i + 1])],
                                     piece.vertexs[static_cast<size_t>(piece.triangles[i + 2])]);
    if (inside) {
      piece.isObstacle = true;
      ++marked;
    }
  }
  return marked;
}

bool TangramDrawing::setCellCount(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // Accepts 1 to 100. A number too large for long is clamped by strtol and so fails the upper
  // bound too.
  if (text.empty() || !end || *end || v < 1 || v > 100) {
    message_ = kBadCellCount;
    return false;
  }
  reset(static_cast<int>(v));
  return true;
}

std::optional<tangram::LevelData> TangramDrawing::save() {
  const int saved = TangramLayoutMath::CELL_COUNT;
  // computeVertexs runs with the drawing's own cell count in this shared value, which is put back
  // before either return so that other users keep theirs. The step works on copies, so the drawing
  // is unchanged and can be edited and saved again. Points of a piece still open are not included.
  TangramLayoutMath::CELL_COUNT = cellCount_;
  std::vector<TangramPieceData> pieces = pieceDatas_;
  bool ok = true;
  for (auto& p : pieces)
    if (ok && !TangramLevelGenerator::computeVertexs(p)) ok = false;
  TangramLayoutMath::CELL_COUNT = saved;
  if (!ok) {
    message_ = kSaveFailed;
    return std::nullopt;
  }
  tangram::LevelData level;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
    if (it->isObstacle) level.obstaclePieces.push_back(*it);
  for (const auto& p : pieces)
    if (!p.isObstacle) level.pieces.push_back(p);
  level.cellCount = cellCount_;
  message_ = kSaveOk;
  return level;
}

// ---- Level list ----

void TangramLevelList::clear() {
  levels.clear();
  selectedIndex.clear();
}

void TangramLevelList::append(const std::vector<tangram::LevelData>& more) {
  levels.insert(levels.end(), more.begin(), more.end());
}

void TangramLevelList::load(const TangramChapterData& chapter) {
  levels = chapter.levels;
  selectedIndex.clear();
  for (int i = 0; i < static_cast<int>(levels.size()); ++i) selectedIndex.push_back(i);
}

void TangramLevelList::selectFront(int n) {
  selectedIndex.clear();
  // Capped at the list size: asking for 50 of 30 levels selects 30, which chapterToSave then
  // refuses.
  for (int i = 0; i < std::min(n, static_cast<int>(levels.size())); ++i) selectedIndex.push_back(i);
}

bool TangramLevelList::isSelected(int position) const {
  return std::find(selectedIndex.begin(), selectedIndex.end(), position) != selectedIndex.end();
}

void TangramLevelList::setSelected(int position, bool selected) {
  if (selected) {
    // A position is stored once at most, because chapterToSave and the counter on screen both go
    // by the number of entries.
    if (!isSelected(position)) selectedIndex.push_back(position);
  } else {
    selectedIndex.erase(std::remove(selectedIndex.begin(), selectedIndex.end(), position), selectedIndex.end());
  }
}

void TangramLevelList::showOnlySelected() {
  // Runs from the back so that an erase never shifts a position still to be tested. With four
  // levels and {1, 3} selected, 2 and then 0 are erased, and the two left are reselected as {0,
  // 1}.
  for (int i = static_cast<int>(levels.size()) - 1; i >= 0; --i)
    if (!isSelected(i)) levels.erase(levels.begin() + i);
  selectFront(static_cast<int>(levels.size()));
}

std::optional<TangramChapterData> TangramLevelList::chapterToSave(int chapterIndex, std::string* error) const {
  if (selectedIndex.size() != 50 && selectedIndex.size() != 100) {
    if (error) *error = kChooseFiftyOrHundred;
    return std::nullopt;
  }
  TangramChapterData c;
  c.chapterIndex = chapterIndex;
  // Levels are written in list order, whatever order they were selected in.
  for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
    if (!isSelected(i)) continue;
    const tangram::LevelData& level = levels[static_cast<size_t>(i)];
    // Every level is checked before anything is written: the first unsound one is named and
    // the whole chapter refused.
    // A hand-drawn level may leave board cells open; overlaps, pieces off the board and bad
    // outlines are refused.
    std::string reason = tangram::ValidateLevel(level, tangram::BoardCover::Partial);
    for (size_t p = 0; reason.empty() && p < level.pieces.size(); ++p)
      if (!TangramDrawing::PointsAreCounterClockwise(level.pieces[p].vertexs))
        reason = "piece " + std::to_string(p) + " runs clockwise";
    if (!reason.empty()) {
      if (error) *error = "第" + std::to_string(i + 1) + "关不能保存: " + reason;
      return std::nullopt;
    }
    c.levels.push_back(level);
  }
  return c;
}

bool TangramLevelList::exchange(int a, int b, std::string* error) {
  const int n = static_cast<int>(levels.size());
  if (a < 1 || b < 1 || a > n || b > n) {
    if (error) *error = kBadPosition;
    return false;
  }
  // The levels trade places but the selection does not, so a selected position stays selected with
  // its new level.
  std::swap(levels[static_cast<size_t>(a - 1)], levels[static_cast<size_t>(b - 1)]);
  return true;
}

bool TangramLevelList::insert(int a, int b, std::string* error) {
  const int n = static_cast<int>(levels.size());
  if (a < 1 || b < 1 || a > n || b > n) {
    if (error) *error = kBadPosition;
    return false;
  }
  if (a == b) return true;
  // Copied out first, because the erase and insert below shift the elements of the vector.
  tangram::LevelData moved = levels[static_cast<size_t>(a - 1)];
  // The level lands in front of the one that stood at b. In A B C D, moving 4 to 2 gives A D B C,
  // and moving 1 to 3 gives B A C D. Going forward, the insert comes first, while b still counts
  // the old positions.
  if (b < a) {
    levels.erase(levels.begin() + (a - 1));
    levels.insert(levels.begin() + (b - 1), moved);
  } else {
    levels.insert(levels.begin() + (b - 1), moved);
    levels.erase(levels.begin() + (a - 1));
  }
  return true;
}
