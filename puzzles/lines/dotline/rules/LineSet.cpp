/*
 * Keeps the lines of one board consistent while they are loaded, split, swapped between layers and
 * rejoined. AddDotLine, DeleteDotLine and SplitLine keep the records, the per-dot index and the
 * listener in step, so the other edits are built on them. Drop tests a move, then ReleaseOnPoint
 * pushes a step, splits the line and lets Cascade split its neighbours, storing those splits
 * inside the same step. Undo finds lines again by their end dots instead of by id, because
 * rejoining creates a new record. ReplaySolution drives the same path without a listener to prove
 * that a stored level can be solved.
 */
#include "puzzles/lines/dotline/rules/LineSet.h"

#include <algorithm>

namespace DotLine {

namespace {
constexpr float kInsideDistance = 0.5f;  // dot units: half a step from either end
constexpr float kInsideThreshold = 0.001f;
}  // namespace

LineSet::LineSet(int cellSize) { codec.cellSize = cellSize; }

// The clear has to come first: the stored lines, steps and locks all hold dots of the old board,
// which may lie outside the new one.
void LineSet::SetCellSize(int size) {
  ClearDotLine();
  codec.cellSize = size;
}

void LineSet::Log(const std::string& text, bool error) const {
  if (listener) listener->Log(text, error);
}

// Both overloads return a pointer into `lines`, so it must not be kept across a call that adds or
// deletes a line. Ids are not positions, hence the scan.
const LineRec* LineSet::Find(int id) const {
  for (const LineRec& l : lines)
    if (l.id == id) return &l;
  return nullptr;
}
LineRec* LineSet::Find(int id) {
  for (LineRec& l : lines)
    if (l.id == id) return &l;
  return nullptr;
}

void LineSet::AddLineToDict(Point p, int id) { pointLineDict[p].push_back(id); }

// Erasing an emptied entry keeps the rule that a dot without lines has no key.
void LineSet::DeleteLineFromDict(Point p, int id) {
  auto it = pointLineDict.find(p);
  if (it == pointLineDict.end()) return;
  auto& ids = it->second;
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
  if (ids.empty()) pointLineDict.erase(it);
}

// The duplicate test ignores direction and covers active lines only. An inactive line is added
// even when another joins the same dots, so mirror copies and extras are never refused here.
int LineSet::AddDotLine(Point startPoint, Point endPoint, const ColorPair& colorPair, bool isActive) {
  if (isActive && FindLineByPoints(startPoint, endPoint, true) >= 0) {
    Log("This two point already has a active line,return");
    return -1;
  }
  LineRec rec;
  rec.id = nextId_++;
  rec.startPoint = startPoint;
  rec.endPoint = endPoint;
  rec.isLineActive = isActive;
  rec.colorPair = colorPair;
  lines.push_back(rec);
  AddLineToDict(startPoint, rec.id);
  AddLineToDict(endPoint, rec.id);
  // The listener is called last, when both the record and the dot index already hold the new line.
  if (listener) listener->OnLineAdded(lines.back());
  return rec.id;
}

void LineSet::DeleteDotLine(int id) {
  auto it = std::find_if(lines.begin(), lines.end(), [id](const LineRec& l) { return l.id == id; });
  if (it == lines.end()) return;
  // A copy is needed because the erase below destroys the record, while the listener still has to
  // be told which line went.
  const LineRec rec = *it;
  DeleteLineFromDict(rec.startPoint, id);
  DeleteLineFromDict(rec.endPoint, id);
  lines.erase(it);
  if (listener) listener->OnLineDeleted(rec);
}

// The old record keeps its id and its end, and a new record takes the start side. Splitting
// (0,0)-(0,4) at (0,2) leaves the id on (0,2)-(0,4) and creates (0,2)-(0,0). The second id
// returned is -1 when that half was refused as a duplicate; Cascade skips such an id.
std::array<int, 2> LineSet::SplitLine(int id, Point point) {
  LineRec* line = Find(id);
  if (!line) return {-1, -1};
  const Point s = line->startPoint, e = line->endPoint;
  const ColorPair cp = line->colorPair;
  const bool active = line->isLineActive;
  // Only the start dot loses this id. The end dot still belongs to the shortened line, so its
  // entry stays as it is.
  DeleteLineFromDict(s, id);
  const int made = AddDotLine(point, s, cp, active);
  if (made < 0) Log("SplitLine: the half " + PointPair(point, s).ToString() + " already exists", true);
  line = Find(id);  // AddDotLine may have moved the records
  line->startPoint = point;
  line->endPoint = e;
  if (listener) listener->OnLineChanged(*line, s, e);
  AddLineToDict(point, id);
  return {id, made};
}

int LineSet::FindLineByPoints(Point point, Point other, bool isActive) const {
  for (const LineRec& l : lines)
    if (l.isLineActive == isActive && l.Joins(point, other)) return l.id;
  return -1;
}

// Prefers the active line that was attached to the dot first. When only inactive lines end there,
// the first of those is returned, so callers that need an active line must check the layer.
int LineSet::FindLineByPoint(Point point) const {
  auto it = pointLineDict.find(point);
  if (it == pointLineDict.end() || it->second.empty()) return -1;
  for (int id : it->second)
    if (const LineRec* l = Find(id); l && l->isLineActive) return id;
  return it->second.front();
}

bool LineSet::HasLine(Point point, Point other) const {
  return std::any_of(lines.begin(), lines.end(), [&](const LineRec& l) { return l.Joins(point, other); });
}

// Deletes line by line so that the listener hears of each one, from the back so that no record has
// to move. The mode, the colours and the id counter are kept.
void LineSet::ClearDotLine() {
  if (listener) listener->OnStopBounce();
  while (!lines.empty()) DeleteDotLine(lines.back().id);
  pointLineDict.clear();
  lockedPoints.clear();
  // The recorded steps name lines that no longer exist, so undoing them could only fail.
  ClearDotLineStep();
}

void LineSet::SetColorPairs(const ColorPair& first, const ColorPair& second) {
  colorPairArray = {first, second};
  currentColorIndex = 0;
  currentColorPair = first;
}

// A listener decides alone, even outside Puzzle mode; the mode matters here only when there is
// none, as in ReplaySolution.
bool LineSet::CanSwitchLine() const {
  if (listener) return listener->CanSwitchLine();
  return gameMode == GameMode::Puzzle;
}

bool LineSet::SwitchLines() {
  if (!CanSwitchLine()) return false;
  ForceSwitchLines();
  return true;
}

// Flips the layer flag in place, so ids, end dots and the colours stored in the lines stay the
// same. The colour index goes 0, 1, 0, so a second call restores both the layers and the colour
// for new lines.
void LineSet::ForceSwitchLines() {
  if (listener) listener->OnStopBounce();
  currentColorIndex = (currentColorIndex + 1) % 2;
  currentColorPair = colorPairArray[static_cast<size_t>(currentColorIndex)];
  for (LineRec& l : lines) l.isLineActive = !l.isLineActive;
  if (listener) listener->OnLinesSwitched();
}

// The mode and the colour pairs must be set before this call, because both are read while the
// lines are added. Extras are ignored outside Puzzle mode.
void LineSet::SetGameDotLines(const std::vector<int>& linePoints, const std::vector<int>& extras) {
  ClearDotLine();
  if (gameMode == GameMode::Puzzle) {
    for (const PointPair& p : codec.DecompressDotLinePoints(extras)) AddDotLine(p.start, p.end, GetColorPair(), true);
    // The extras were added as active lines, and the swap turns them into the inactive layer. With
    // the colour index at 0 beforehand, extras get the first pair and the game lines below get the
    // second.
    ForceSwitchLines();
  }
  for (const PointPair& p : codec.DecompressDotLinePoints(linePoints)) {
    AddDotLine(p.start, p.end, GetColorPair(), true);
    if (gameMode == GameMode::Mirror)
      AddDotLine(GetMirrorPoint(p.start), GetMirrorPoint(p.end), GetColorPair(), false);
  }
}

// Dragging bends the line at `point`, so the two halves start-point and end-point are what gets
// tested, not the line as it lies now. An unknown id gives false.
bool LineSet::QuickCheckLineCross(int lineId, Point point) const {
  const LineRec* cur = Find(lineId);
  if (!cur) return false;
  const Vec2f p = point.ToVec2(), s = cur->startPoint.ToVec2(), e = cur->endPoint.ToVec2();
  Vec2f out;
  for (const LineRec& o : lines) {
    if (!o.isLineActive || o.id == lineId) continue;
    const Vec2f a = o.startPoint.ToVec2(), b = o.endPoint.ToVec2();
    if (GameUtils::IsLineCrossed(s, p, a, b, out) || GameUtils::IsLineCrossed(e, p, a, b, out)) return true;
  }
  return false;
}

bool LineSet::QuickCheckLineOverlay(int lineId, Point point) const {
  const LineRec* cur = Find(lineId);
  if (!cur) return false;
  const Vec2f p = point.ToVec2(), s = cur->startPoint.ToVec2(), e = cur->endPoint.ToVec2();
  Vec2f out;
  // Catches a line folded back on itself. Pulling (0,0)-(0,2) to (0,4) makes both halves run over
  // (0,2)-(0,4). A dot inside the line passes, as the halves then share only that dot.
  if (GameUtils::IsLineOverLay(s, p, e, p, out)) return true;
  for (const LineRec& o : lines) {
    if (!o.isLineActive || o.id == lineId) continue;
    const Vec2f a = o.startPoint.ToVec2(), b = o.endPoint.ToVec2();
    if (GameUtils::IsLineOverLay(s, p, a, b, out) || GameUtils::IsLineOverLay(e, p, a, b, out)) return true;
  }
  return false;
}

// Uses the same halves as QuickCheckLineCross but collects every crossing, up to two for each
// other line.
std::vector<Vec2f> LineSet::FindLineCrossPositions(int lineId, Point point) const {
  std::vector<Vec2f> out;
  const LineRec* cur = Find(lineId);
  if (!cur) return out;
  const Vec2f p = point.ToVec2();
  const Vec2f drags[2][2] = {{cur->startPoint.ToVec2(), p}, {cur->endPoint.ToVec2(), p}};
  for (const LineRec& o : lines) {
    if (!o.isLineActive || o.id == lineId) continue;
    const Vec2f a = o.startPoint.ToVec2(), b = o.endPoint.ToVec2();
    for (const auto& d : drags) {
      Vec2f at;
      if (!GameUtils::IsLineCrossed(d[0], d[1], a, b, at)) continue;
      // A crossing is left out when the half and the other line share an end, since lines may meet
      // at a dot.
      const bool touching = GameUtils::Approximately(a, d[0]) || GameUtils::Approximately(a, d[1]) ||
                            GameUtils::Approximately(b, d[0]) || GameUtils::Approximately(b, d[1]);
      if (touching) continue;
      out.push_back(GameUtils::FixCrossPosition(at));
    }
  }
  return out;
}

// Gives the middle of each overlap. The line's overlap with itself, if there is one, comes first.
std::vector<Vec2f> LineSet::FindLineOverlayPositions(int lineId, Point point) const {
  std::vector<Vec2f> out;
  const LineRec* cur = Find(lineId);
  if (!cur) return out;
  const Vec2f p = point.ToVec2(), s = cur->startPoint.ToVec2(), e = cur->endPoint.ToVec2();
  Vec2f at;
  if (GameUtils::IsLineOverLay(s, p, e, p, at)) out.push_back(at);
  for (const LineRec& o : lines) {
    if (!o.isLineActive || o.id == lineId) continue;
    const Vec2f a = o.startPoint.ToVec2(), b = o.endPoint.ToVec2();
    if (GameUtils::IsLineOverLay(s, p, a, b, at)) out.push_back(at);
    if (GameUtils::IsLineOverLay(e, p, a, b, at)) out.push_back(at);
  }
  return out;
}

int LineSet::MirrorLineOf(int lineId) const {
  const LineRec* l = Find(lineId);
  if (!l) return -1;
  return FindLineByPoints(GetMirrorPoint(l->startPoint), GetMirrorPoint(l->endPoint), false);
}

// All tests run before the first change, so a refused drop leaves lines and steps untouched. Only
// the active line is tested; its mirror image is released without tests of its own.
LineSet::DropResult LineSet::Drop(int lineId, Point point) {
  const LineRec* l = Find(lineId);
  if (!l || !l->isLineActive || !codec.Inside(point)) return DropResult::Refused;
  if (IsPointLocked(point) || QuickCheckLineCross(lineId, point) || QuickCheckLineOverlay(lineId, point))
    return DropResult::Refused;
  // The mirror line must be found before the first release, because the search uses the dragged
  // line's current ends and the split changes them.
  const int mirror = HasMirror() ? MirrorLineOf(lineId) : -1;
  const size_t before = lines.size();
  ReleaseOnPoint(0, lineId, point);
  if (mirror >= 0) ReleaseOnPoint(1, mirror, GetMirrorPoint(point));
  // A split adds a record while a release on an own end returns early, so the growth of `lines`
  // tells the two apart.
  return lines.size() > before ? DropResult::Split : DropResult::OwnEnd;
}

bool LineSet::Inside(const LineRec& line, Point dot) const {
  return GameUtils::IsPointOnLineInner(line.startPoint.ToVec2(), line.endPoint.ToVec2(), dot.ToVec2(), kInsideDistance,
                                       kInsideThreshold);
}

// Does not test crossings, overlaps or locks; Drop has done that.
bool LineSet::ReleaseOnPoint(int controller, int lineId, Point point) {
  const LineRec* l = Find(lineId);
  if (!l) return false;
  if (l->startPoint == point || l->endPoint == point) {
    Log("point is the start(end) point of line,return");
    return false;
  }
  // The step is filled and pushed before the split for two reasons: Pair() must still give the
  // whole line, and Cascade attaches its sub-steps to the newest step of this stack.
  DotLineStep step;
  step.point = point;
  step.pointPair = l->Pair();
  // Read now, since the split adds a record and may leave `l` dangling.
  const bool layer = l->isLineActive;
  steps[static_cast<size_t>(controller)].push_back(step);
  Cascade(SplitLine(lineId, point), layer, controller);
  return true;
}

// Works in two passes, first collecting the touches and then splitting, because splitting appends
// to the list being scanned. For example, bending (0,0)-(4,0) at (2,2) puts the new corner inside
// a line (0,2)-(4,2), which is then split at (2,2) as well. Lines made in the second pass are not
// examined again.
void LineSet::Cascade(const std::array<int, 2>& made, bool layer, int controller) {
  std::vector<std::pair<int, Point>> records;
  // Keeps one dot per line, a later touch replacing an earlier one, so no line is split twice in
  // one cascade.
  auto record = [&](int id, Point p) {
    for (auto& r : records)
      if (r.first == id) {
        r.second = p;
        return;
      }
    records.emplace_back(id, p);
  };
  for (const LineRec& o : lines) {
    if (o.id == made[0] || o.id == made[1] || o.isLineActive != layer) continue;
    for (int xid : made) {
      const LineRec* x = Find(xid);
      if (!x) continue;
      // Touches count both ways: first an end of the other line inside the new half, then an end
      // of the new half inside the other line. Within each test the start dot wins over the end
      // dot.
      if (Inside(*x, o.startPoint)) record(x->id, o.startPoint);
      else if (Inside(*x, o.endPoint)) record(x->id, o.endPoint);
      if (Inside(o, x->startPoint)) record(o.id, x->startPoint);
      else if (Inside(o, x->endPoint)) record(o.id, x->endPoint);
    }
  }
  if (records.empty()) return;
  std::vector<DotLineStep> subs;
  for (const auto& [id, p] : records) {
    // Looked up again on each round, since the previous split may have moved the records.
    const LineRec* l = Find(id);
    if (!l) continue;
    DotLineStep sub;
    sub.point = p;
    sub.pointPair = l->Pair();
    subs.push_back(sub);
    SplitLine(id, p);
  }
  auto& stack = steps[static_cast<size_t>(controller)];
  if (!stack.empty()) stack.back().subStepList = std::move(subs);
}

// The empty step pushed here marks the tap, and undo answers it by swapping the layers back
// instead of rejoining halves.
bool LineSet::DoubleClick() {
  if (gameMode != GameMode::Puzzle || !CanSwitchLine()) return false;
  ForceSwitchLines();
  steps[0].push_back(DotLineStep{});
  return true;
}

void LineSet::Undo() {
  ControllerUndo(0);
  if (HasMirror()) ControllerUndo(1);
}

void LineSet::ControllerUndo(int controller) {
  auto& stack = steps[static_cast<size_t>(controller)];
  if (stack.empty()) {
    Log("No step");
    return;
  }
  if (listener) listener->OnStopBounce();
  const DotLineStep step = stack.back();
  stack.pop_back();
  if (step.IsDoubleClick()) {
    SwitchLines();
    return;
  }
  // Sub-steps come first because one of them may have split a half of this very drop, and the
  // rejoin below needs both halves whole. They pass false for needAnim, so only the dropped line
  // bounces.
  for (const DotLineStep& sub : step.subStepList)
    if (sub.point && sub.pointPair) DeleteLineByPoint(*sub.point, *sub.pointPair, controller, false);
  if (step.point && step.pointPair) DeleteLineByPoint(*step.point, *step.pointPair, controller, true);
}

// Reverses one split: for the pair (0,0)-(0,4) and dot (0,2) it removes (0,2)-(0,0) and
// (0,2)-(0,4) and adds the straight line. That line gets a fresh id and the current colour pair,
// so ids held from before the drop are no longer valid.
void LineSet::DeleteLineByPoint(Point p, const PointPair& pair, int controller, bool needAnim) {
  const bool layer = controller == 0;
  int line1 = -1, line2 = -1;
  for (const LineRec& l : lines) {
    if (l.isLineActive != layer) continue;
    if (line1 < 0 && l.Joins(p, pair.start)) line1 = l.id;
    else if (line2 < 0 && l.Joins(p, pair.end)) line2 = l.id;
    if (line1 >= 0 && line2 >= 0) break;
  }
  // Nothing is deleted until both halves are known, so a failed search cannot leave half a line
  // behind.
  if (line1 < 0 || line2 < 0) {
    Log("DeleteLineByPoint,neither line1 nor line2 was not found", true);
    return;
  }
  DeleteDotLine(line1);
  DeleteDotLine(line2);
  const int id = AddDotLine(pair.start, pair.end, currentColorPair, layer);
  if (const LineRec* l = Find(id); l && listener) listener->OnLineRestored(*l, p, controller, needAnim);
}

// Locks each dot of the current board, 25 at size 5. Single dots can then be opened with
// RemoveLockedPoint.
void LineSet::LockAllPoints() {
  for (int x = 0; x < cellSize(); ++x)
    for (int y = 0; y < cellSize(); ++y) lockedPoints.insert(Point(x, y));
}

std::vector<PointPair> LineSet::AllPairs() const {
  std::vector<PointPair> out;
  for (const LineRec& l : lines) out.push_back(l.Pair());
  return out;
}

// Encodes both layers in creation order. At size 5 the line (1,0)-(2,3) joins dot indices 5 and
// 13, giving the code 5 * 256 + 13 = 1293.
std::vector<int> LineSet::CompressDotLinePoints() const {
  std::vector<int> out;
  for (const LineRec& l : lines) out.push_back(codec.SegmentCode(l.Pair()));
  return out;
}

// Takes both layers as one figure. Equal pairs are dropped first, as an active and an inactive
// line may join the same dots.
std::vector<int> LineSet::GetGraphPoints() const {
  std::vector<PointPair> pairs;
  for (const LineRec& l : lines)
    if (std::find(pairs.begin(), pairs.end(), l.Pair()) == pairs.end()) pairs.push_back(l.Pair());
  std::vector<int> out;
  for (const PointPair& p : GameUtils::CombindLinePoint(pairs)) out.push_back(codec.SegmentCode(p));
  return out;
}

std::vector<int> LineSet::GetPartDotLines(bool isActive) const {
  std::vector<int> out;
  for (const LineRec& l : lines)
    if (l.isLineActive == isActive) out.push_back(codec.SegmentCode(l.Pair()));
  return out;
}

// Outside Classic mode only the active layer is stored: SetGameDotLines rebuilds mirror copies
// itself and receives the Puzzle extras as a separate list.
std::vector<int> LineSet::GetGameDotLines() const {
  if (gameMode == GameMode::Classic) return GetGraphPoints();
  return GetPartDotLines(true);
}

std::vector<int> LineSet::GetExtraGameDotLines() const {
  if (gameMode == GameMode::Puzzle) return GetPartDotLines(false);
  return {};
}

// Compares element by element, so `graphLines` must also come from SplitLinePoint, as in
// ReplaySolution. Inactive lines count towards the cover too.
bool LineSet::CoversExactly(const std::vector<PointPair>& graphLines) const {
  return GameUtils::SplitLinePoint(AllPairs()) == graphLines;
}

bool ReplaySolution(const DotLineLevel& level, int cellSize, std::string* why, bool* earlyWin) {
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  if (std::string e = ValidateLevel(level, cellSize); !e.empty()) return fail(e);
  LineSet set(cellSize);
  set.SetGameMode(GameUtils::ParseGameMode(level.m));
  set.SetColorPairs(ColorPair{}, ColorPair{});
  set.SetGameDotLines(level.lines, level.extras);
  const std::vector<PointPair> graph = GameUtils::SplitLinePoint(set.codec.DecompressDotLinePoints(level.graphs));
  if (level.hints.empty()) return fail("no solution steps");
  if (earlyWin) *earlyWin = false;
  // Hints are stored newest first, so the walk runs from the back. With three hints, i takes 2, 1,
  // 0 and the messages number the steps 1, 2, 3.
  for (size_t i = level.hints.size(); i-- > 0;) {
    const DotLineStep step = set.codec.HintToStep(level.hints[i]);
    if (step.IsDoubleClick()) {
      if (!set.DoubleClick()) return fail("a double tap outside Puzzle mode");
    } else {
      const int id = set.FindLineByPoints(step.pointPair->start, step.pointPair->end, true);
      if (id < 0) return fail("step " + std::to_string(level.hints.size() - i) + ": no active line " +
                              step.pointPair->ToString());
      if (set.Drop(id, *step.point) != LineSet::DropResult::Split)
        return fail("step " + std::to_string(level.hints.size() - i) + ": the drop is refused");
    }
    // The last step is left out, since covering the figure there is the intended win.
    if (i > 0 && earlyWin && set.CoversExactly(graph)) *earlyWin = true;
  }
  if (!set.CoversExactly(graph)) return fail("the solution does not cover the figure");
  return true;
}

}  // namespace DotLine
