// LineSet: the editable set of lines of one dot-line board, without any drawing: which lines
// end at which dot, splitting a line at a dot (with the cascade into lines it touches), the
// step histories of the two drag controllers and undo, the three modes with their layers and
// colour pairs, dot locks, and the line codes of a level. The board component mirrors it on
// screen through LineSetListener.
//
// Contract:
// - Lines keep creation order (`lines`); ids are never reused. pointLineDict lists, for each
//   dot, the ids of the lines ending there; a dot without lines has no entry.
// - AddDotLine refuses (-1) a second active line between the same two dots.
// - Controllers: 0 is the active layer's, 1 the mirror layer's (Mirror mode only). Each has
//   its own step stack (back = newest).
// - Drop(line, dot) is the player's drop of a dragged active line: refused (nothing changes,
//   no step) when the dot is locked or either half would cross or overlap another active
//   line; on the line's own end nothing changes and no step is made; otherwise the line
//   splits there (step pushed, cascade recorded as its sub-steps) and, in Mirror mode, the
//   mirror line splits at the mirrored dot on the mirror controller.
// - The cascade splits, once, every line of the same layer that a new half touches inside,
//   and every new half that such a line touches inside; "inside" compares distances in dot
//   units (at least half a dot step from both ends, on the segment within 0.001).
// - Undo() undoes the newest step of each controller (sub-steps first, then the drop); an
//   empty stack logs "No step". A missing half logs an error and changes nothing.
// Main thread only (no locking).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "puzzles/lines/dotline/rules/GameUtils.h"

namespace DotLine {

struct LineRec {
  int id = -1;
  Point startPoint, endPoint;
  bool isLineActive = true;
  ColorPair colorPair;
  PointPair Pair() const { return PointPair(startPoint, endPoint); }
  bool Joins(Point a, Point b) const {
    return (startPoint == a && endPoint == b) || (startPoint == b && endPoint == a);
  }
};

class LineSetListener {
 public:
  virtual ~LineSetListener() = default;
  virtual void OnLineAdded(const LineRec& line) {}
  virtual void OnLineChanged(const LineRec& line, Point oldStart, Point oldEnd) {}
  virtual void OnLineDeleted(const LineRec& line) {}
  // An undo put back the straight line `line`; it was bent at `from` (bounce when needAnim).
  virtual void OnLineRestored(const LineRec& line, Point from, int controller, bool needAnim) {}
  // Every line changed layer (the colour pair moved on).
  virtual void OnLinesSwitched() {}
  virtual void OnStopBounce() {}
  virtual bool CanSwitchLine() = 0;
  virtual void Log(const std::string& text, bool error) {}
};

class LineSet {
 public:
  explicit LineSet(int cellSize = 5);

  Codec codec;
  GameMode gameMode = GameMode::Classic;
  std::vector<LineRec> lines;
  std::map<Point, std::vector<int>> pointLineDict;
  std::set<Point> lockedPoints;
  std::array<std::vector<DotLineStep>, 2> steps;
  std::array<ColorPair, 2> colorPairArray{};
  int currentColorIndex = 0;
  ColorPair currentColorPair;
  LineSetListener* listener = nullptr;

  int cellSize() const { return codec.cellSize; }
  void SetCellSize(int size);

  // Lines.
  int AddDotLine(Point startPoint, Point endPoint, const ColorPair& colorPair, bool isActive);
  void DeleteDotLine(int id);
  std::array<int, 2> SplitLine(int id, Point point);
  const LineRec* Find(int id) const;
  LineRec* Find(int id);
  int FindLineByPoints(Point point, Point other, bool isActive) const;
  int FindLineByPoint(Point point) const;
  bool HasLine(Point point, Point other) const;
  void ClearDotLine();

  // Modes, layers and colours.
  void SetGameMode(GameMode mode) { gameMode = mode; }
  bool HasMirror() const { return gameMode == GameMode::Mirror; }
  void SetColorPairs(const ColorPair& first, const ColorPair& second);
  ColorPair GetColorPair() const { return colorPairArray[static_cast<size_t>(currentColorIndex)]; }
  bool CanSwitchLine() const;
  // Swaps the layers when CanSwitchLine (true when done).
  bool SwitchLines();
  void ForceSwitchLines();
  void SetGameDotLines(const std::vector<int>& linePoints, const std::vector<int>& extras);

  // Drops, in dot coordinates: the dragged line `lineId` held at dot `point`.
  bool QuickCheckLineCross(int lineId, Point point) const;
  bool QuickCheckLineOverlay(int lineId, Point point) const;
  std::vector<Vec2f> FindLineCrossPositions(int lineId, Point point) const;
  std::vector<Vec2f> FindLineOverlayPositions(int lineId, Point point) const;
  enum class DropResult { Refused, OwnEnd, Split };
  DropResult Drop(int lineId, Point point);
  // Algorithm of one controller's release: false on the line's own end.
  bool ReleaseOnPoint(int controller, int lineId, Point point);
  // The inactive line between the mirror images of a line's dots; -1 when none.
  int MirrorLineOf(int lineId) const;
  Point GetMirrorPoint(Point p) const { return GameUtils::GetMirrorPoint(p, cellSize()); }
  // A double tap: in Puzzle mode (when CanSwitchLine) swaps the layers and records the step.
  bool DoubleClick();

  // History.
  void Undo();
  bool HasUserStep() const { return !steps[0].empty(); }
  void ClearDotLineStep() {
    steps[0].clear();
    steps[1].clear();
  }

  // Locks.
  void LockAllPoints();
  void RemoveLockedPoint(Point p) { lockedPoints.erase(p); }
  void ClearLockedPoints() { lockedPoints.clear(); }
  bool IsPointLocked(Point p) const { return lockedPoints.count(p) > 0; }
  bool IsLineLocked(Point p, Point other) const { return IsPointLocked(p) || IsPointLocked(other); }

  // Codes.
  std::vector<PointPair> AllPairs() const;
  std::vector<int> CompressDotLinePoints() const;
  std::vector<int> GetGraphPoints() const;
  std::vector<int> GetPartDotLines(bool isActive) const;
  std::vector<int> GetGameDotLines() const;
  std::vector<int> GetExtraGameDotLines() const;
  // The unit steps of every line equal `graphLines` (sorted unit steps of the figure).
  bool CoversExactly(const std::vector<PointPair>& graphLines) const;

 private:
  void Log(const std::string& text, bool error = false) const;
  void AddLineToDict(Point p, int id);
  void DeleteLineFromDict(Point p, int id);
  void Cascade(const std::array<int, 2>& made, bool layer, int controller);
  void ControllerUndo(int controller);
  void DeleteLineByPoint(Point p, const PointPair& pair, int controller, bool needAnim);
  bool Inside(const LineRec& line, Point dot) const;
  int nextId_ = 1;
};

// Replays a level's stored solution on a fresh line set: every step must be accepted as a
// player's drop (or double tap) and the figure must then be covered exactly. `why` tells
// the first fault. `earlyWin` (optional) is set when the figure is already covered before
// the last step.
bool ReplaySolution(const DotLineLevel& level, int cellSize, std::string* why = nullptr, bool* earlyWin = nullptr);

}  // namespace DotLine
