/*
 * Runs the playable board: it turns pointer input into line drags and shows the state of the rule
 * model, lineSet, in line and dot views. Update feeds HandleTouch, which picks a line, drives the
 * TouchLines rubber band and, on a release over an allowed dot, passes the drop to lineSet. The
 * level is lineSet's listener, and its line callbacks create, move and recycle views, which are
 * found by line id through items. Mirror mode adds a second TouchLines fed with reflected
 * positions. StartHook has to run before touches count, because it creates the TouchLines.
 */
#include "puzzles/lines/dotline/DotLineBaseLevel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/Camera.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"

namespace DotLine {

namespace {
constexpr const char* kMarkerSprite = "builtin/ring:30:64";
const engine::Color kMarkerColor{1.f, 0.404f, 0.404f, 1.f};  // FF6767
}  // namespace

// ---- TouchLines

TouchLines::TouchLines(DotLineBaseLevel* owner, bool active) : dotLineLevel(owner), isActive(active) {
  const std::string suffix = active ? "" : "Mirror";
  startLine = AddTouchLine("_startLine" + suffix);
  endLine = AddTouchLine("_endLine" + suffix);
  curveLine = AddTouchLine("_curveLine" + suffix);
}

// The tween's callbacks hold raw pointers to the curve line and the level, so it is killed before
// the lines are destroyed.
TouchLines::~TouchLines() {
  if (bounceTween) bounceTween->Kill(false);
  DestoryLines();
}

// Made directly rather than taken from the board's pool, and kept out of lineItemList, so
// ClearLines and line lookups never meet the drag lines. They stay hidden until a drag or a bounce
// needs them.
DotLineItem* TouchLines::AddTouchLine(const std::string& name) {
  DotLineItem* item = DotLineItem::Make(dotLineLevel->gameObject(), "line" + name);
  item->SetLineWith(dotLineLevel->lineWidth);
  item->gameObject()->SetActive(false);
  return item;
}

void TouchLines::DestoryLines() {
  // Goes over the addresses of the members so that each pointer can be nulled, which makes a
  // second call do nothing.
  for (DotLineItem** l : {&startLine, &endLine, &curveLine}) {
    if (*l) engine::GameObject::Destroy((*l)->gameObject());
    *l = nullptr;
  }
}

void TouchLines::SetLineColorPair(const ColorPair& colorPair) {
  CurrentColorPair = colorPair;
  for (DotLineItem* l : {startLine, endLine, curveLine}) {
    if (!l) continue;
    l->SetColorPair(colorPair);
    l->SetLineActive(isActive);
  }
}

// Asks the model, not the view. An id that lineSet no longer knows gives false.
bool TouchLines::IsPointOfLine(Point point) const {
  const LineRec* l = dotLineLevel->lineSet.Find(currentLine);
  return l && (l->startPoint == point || l->endPoint == point);
}

void TouchLines::OnTouchLineStarted(int lineId, engine::Vec3 position) {
  isTouchingLine = true;
  // A bounce left running would re-enable its line when it completes. If the same line is picked
  // up again, that would show it in the middle of the drag, so the bounce ends before the line is
  // hidden below.
  StopLineBounceAnim();
  currentLine = lineId;
  if (DotLineItem* item = dotLineLevel->Item(lineId)) item->SetLineEnable(false);
  dotLineLevel->SetDotCircleEnable(lineId, true);
  startLine->gameObject()->SetActive(true);
  endLine->gameObject()->SetActive(true);
  // Places the two drag lines under the finger at once; it needs isTouchingLine and currentLine,
  // both set above.
  OnTouchLineMoved(position);
}

// The dragged line is drawn as two pieces, from its start to the finger and from its end to the
// finger. The hidden original keeps its own ends, which are read from it on each move.
void TouchLines::OnTouchLineMoved(engine::Vec3 position) {
  if (!isTouchingLine) return;
  DotLineItem* item = dotLineLevel->Item(currentLine);
  if (!item) return;
  const engine::Vec3 to{position.x, position.y, 0};
  // The width is read again on each move, so a board laid out anew after these lines were made
  // still gives them its current width.
  startLine->SetLineWith(dotLineLevel->lineWidth);
  endLine->SetLineWith(dotLineLevel->lineWidth);
  startLine->SetupSimpleLine(item->startPosition, to, item->colorPair, isActive);
  endLine->SetupSimpleLine(item->endPosition, to, item->colorPair, isActive);
}

void TouchLines::OnDotFocused(Point point) {
  if (focusedPoint && *focusedPoint == point) return;
  // A line's own ends cannot be focused: focusedPoint is left as it was and no highlight is shown.
  if (IsPointOfLine(point)) {
    dotLineLevel->Log("focused point is the start(end) point of line,return", false);
    return;
  }
  focusedPoint = point;
  dotLineLevel->ShowDotWapper(point, *this);
}

// Does nothing without a focused dot, so it can be called on every path that ends or moves a drag.
void TouchLines::OnDotFocusLost() {
  if (!focusedPoint) return;
  dotLineLevel->HideDotWapper(*focusedPoint);
  focusedPoint.reset();
}

void TouchLines::OnTouchLineEnded(engine::Vec3 position) {
  // A set that picked up no line, such as a mirror without a partner line, ignores the end of the
  // drag here.
  if (!isTouchingLine) return;
  ResetLineWithBounce(position);
  isTouchingLine = false;
  dotLineLevel->SetDotCircleEnable(currentLine, false);
}

// Swaps the two drag pieces for the curve, which springs back from the touch position; the real
// line stays hidden until the bounce completes.
void TouchLines::ResetLineWithBounce(engine::Vec3 touchPosition) {
  startLine->gameObject()->SetActive(false);
  endLine->gameObject()->SetActive(false);
  DotLineItem* item = dotLineLevel->Item(currentLine);
  if (!item) return;
  curveLine->SetColorPair(item->colorPair);
  curveLine->SetLineActive(isActive);
  // The id is captured, not the item: the line may be deleted during the bounce and its item
  // reused for another line, so the callback looks it up again.
  const int id = currentLine;
  DotLineBaseLevel* level = dotLineLevel;
  const bool active = isActive;
  BounceLine(item->startPosition, item->endPosition, touchPosition, [level, id, active] {
    if (DotLineItem* it = level->Item(id)) it->SetLineEnable(true);
    // Only the active set reports the end, so a mirrored drag is reported once and not twice.
    if (active) level->OnLineBounceEnd();
  });
}

void TouchLines::OnFocusedDotReleased(Point point) {
  // The drag ends without a bounce here: the real line is shown again first, and the drop then
  // goes to the model.
  if (DotLineItem* item = dotLineLevel->Item(currentLine)) item->SetLineEnable(true);
  curveLine->gameObject()->SetActive(false);
  startLine->gameObject()->SetActive(false);
  endLine->gameObject()->SetActive(false);
  isTouchingLine = false;
  // Reads the line's ends from lineSet, so it must come before ReleaseOnPoint, which may change
  // them.
  dotLineLevel->ZoomInDotCircle(currentLine);
  dotLineLevel->lineSet.ReleaseOnPoint(Controller(), currentLine, point);
}

// Animates only the control point of a curve with fixed ends; each update samples the curve again
// and redraws it. The elastic ease overshoots its target, which makes the line swing before it
// settles.
void TouchLines::BounceLine(engine::Vec3 startPosition, engine::Vec3 endPosition, engine::Vec3 currentPosition,
                            std::function<void()> onComplete) {
  const Vec2f target = GameUtils::CaclulateEndPosition(V2(startPosition), V2(endPosition), V2(currentPosition));
  // Shared, because the tween's getter, setter and draw callback go on using the point after this
  // method has returned.
  auto control = std::make_shared<engine::Vec2>(engine::Vec2{currentPosition.x, currentPosition.y});
  DotLineItem* curve = curveLine;
  const engine::Vec2 s{startPosition.x, startPosition.y}, e{endPosition.x, endPosition.y};
  auto draw = [curve, control, s, e] {
    std::vector<engine::Vec2> pts;
    for (const Vec2f& p : BezierUtils::GetBeizerList(Vec2f(s.x, s.y), Vec2f(control->x, control->y), Vec2f(e.x, e.y), 15))
      pts.push_back({p.x, p.y});
    curve->SetLinePositions(pts);
  };
  bounceTween = engine::Tween::To([control] { return *control; }, [control](engine::Vec2 v) { *control = v; },
                                  engine::Vec2{target.x, target.y}, 1.f)
                    ->SetEase(engine::Ease::OutElastic)
                    ->SetTarget(curve->gameObject())
                    ->OnStart([curve, draw] {
                      curve->gameObject()->SetActive(true);
                      curve->SetLineEnable(true);
                      draw();
                    })
                    ->OnUpdate(draw)
                    ->OnComplete([curve, onComplete] {
                      // The curve goes before the callback shows the real line, so the two do not
                      // overlap.
                      curve->gameObject()->SetActive(false);
                      if (onComplete) onComplete();
                    });
  // Shown from the first frame, before the tween's first advance.
  curve->gameObject()->SetActive(true);
  curve->SetLineEnable(true);
  draw();
}

void TouchLines::StopLineBounceAnim() {
  // A bounce that has finished has already shown its line, so only a playing one is ended.
  if (bounceTween && bounceTween->IsPlaying()) bounceTween->Kill(true);
}

// ---- DotLineBaseLevel

DotLineBaseLevel::DotLineBaseLevel() { lineSet.listener = this; }

// The listener is cleared first so that the model cannot call into an object being torn down. The
// touch lines go next, which stops tweens whose callbacks point at this level.
DotLineBaseLevel::~DotLineBaseLevel() {
  lineSet.listener = nullptr;
  currentTouchLines.reset();
  touchLinesMirror.reset();
}

void DotLineBaseLevel::Describe(engine::TypeBuilder<DotLineBaseLevel>& t) {
  t.Inherit<DotLineBaseGraph>().Field("dotLineConfigs", &DotLineBaseLevel::dotLineConfigs);
}

// The order matters: the layout sets lineWidth, which the TouchLines constructor copies into its
// lines, and itemWidth, used at the end. Colours are drawn last so that the touch lines already
// exist to receive them.
void DotLineBaseLevel::StartHook() {
  lineSet.codec.cellSize = cellSize;
  if (IsAutoMeaure()) CalculateSize();
  currentTouchLines = std::make_unique<TouchLines>(this, true);
  if (lineSet.gameMode == GameMode::Mirror && !touchLinesMirror) touchLinesMirror = std::make_unique<TouchLines>(this, false);
  RandomLineColor();
  // Below half a cell, so the catch areas of neighbouring dots leave a gap: with cells of 1.864
  // the radius is 0.839, and two radii make 1.678.
  dotAreaDistance = itemWidth * 0.45f;
}

// Gives null for an id without a view; callbacks that may arrive after a line is deleted rely on
// this.
DotLineItem* DotLineBaseLevel::Item(int id) const {
  auto it = items.find(id);
  return it == items.end() ? nullptr : it->second;
}

void DotLineBaseLevel::Log(const std::string& text, bool error) {
  if (error) LogUtil::LogError(text);
  else LogUtil::Log(text);
}

void DotLineBaseLevel::OnLineAdded(const LineRec& line) {
  DotLineItem* item = AddLineItem();
  item->SetLineWith(lineWidth);
  item->SetupSimpleLine(PointToPosition(line.startPoint), PointToPosition(line.endPoint), line.colorPair, line.isLineActive);
  item->SetLinePoints(line.startPoint, line.endPoint);
  lineItemList.push_back(item);
  // The view is now in lineItemList for drawing and clearing, and in items for lookup by id;
  // OnLineDeleted has to take it out of both.
  items[line.id] = item;
  for (Point p : {line.startPoint, line.endPoint}) {
    if (DotItem* d = GetDotItem(p)) {
      d->OverrideDotColor(line.isLineActive, line.colorPair.GetColor(line.isLineActive));
      d->SetDotEnable(true);
    }
  }
  OnLinesChanged();
}

// Only the line's view is moved. The dots at its old and new ends are repainted by
// RefreshAllDotItems, which OnFocusedDotReleased and Undo call after the model has changed.
void DotLineBaseLevel::OnLineChanged(const LineRec& line, Point oldStart, Point oldEnd) {
  DotLineItem* item = Item(line.id);
  if (!item) return;
  item->SetLineWith(lineWidth);
  item->SetupSimpleLine(PointToPosition(line.startPoint), PointToPosition(line.endPoint), line.colorPair, line.isLineActive);
  item->SetLinePoints(line.startPoint, line.endPoint);
  OnLinesChanged();
}

void DotLineBaseLevel::OnLineDeleted(const LineRec& line) {
  DotLineItem* item = Item(line.id);
  items.erase(line.id);
  if (!item) return;
  // Leaves both containers before going back to the pool; otherwise a stale entry would refer to
  // an item that later shows another line, or ClearLines would pool it a second time.
  lineItemList.erase(std::remove(lineItemList.begin(), lineItemList.end(), item), lineItemList.end());
  DestroyLineItem(item);
  OnLinesChanged();
}

// Shows a line springing back from the dot at `from`. The dot's highlight is zoomed in even when
// no animation is wanted.
void DotLineBaseLevel::OnLineRestored(const LineRec& line, Point from, int controller, bool needAnim) {
  ZoomInDotWapper(from);
  if (!needAnim) return;
  // Controller 0 is the player's own set; any other value means the mirror set, which may not
  // exist.
  TouchLines* touch = controller == 0 ? currentTouchLines.get() : touchLinesMirror.get();
  DotLineItem* item = Item(line.id);
  if (!touch || !item) return;
  // Hidden while the curve stands in for it; the completion callback shows it again, provided the
  // line still exists.
  item->SetLineEnable(false);
  touch->curveLine->SetColorPair(line.colorPair);
  touch->curveLine->SetLineActive(line.isLineActive);
  const int id = line.id;
  touch->BounceLine(PointToPosition(line.startPoint), PointToPosition(line.endPoint), PointToPosition(from), [this, id] {
    if (DotLineItem* it = Item(id)) it->SetLineEnable(true);
  });
}

// The steps depend on each other: lines and dots take their new active state first, because
// ShowSwitchLineAnim zooms only the dots that are active by then.
void DotLineBaseLevel::OnLinesSwitched() {
  SetCurrenColorPair(lineSet.currentColorPair);
  for (const LineRec& l : lineSet.lines)
    if (DotLineItem* item = Item(l.id)) item->SetLineActive(l.isLineActive);
  RefreshAllDotItems();
  ShowSwitchLineAnim();
  AudioManager::PlayOneShot(eAudioId::weave_exchange);
}

void DotLineBaseLevel::RefreshDotItem(Point point, bool isActive, const Rgba& color) {
  DotItem* d = GetDotItem(point);
  if (!d) return;
  d->SetDotColor(color);
  d->SetDotEnable(true);
  d->SetDotActive(isActive);
  d->RefreshShadow();
}

// Rebuilds the look of every dot from the model, whatever was shown before. A dot without a line
// is reset; one with several lines takes the colour of the line FindLineByPoint returns.
void DotLineBaseLevel::RefreshAllDotItems() {
  for (int x = 0; x < cellSize; ++x) {
    for (int y = 0; y < cellSize; ++y) {
      const Point p(x, y);
      const int id = lineSet.FindLineByPoint(p);
      const LineRec* l = lineSet.Find(id);
      if (!l) {
        if (DotItem* d = GetDotItem(p)) d->ResetDot();
        continue;
      }
      RefreshDotItem(p, l->isLineActive, l->colorPair.GetColor(l->isLineActive));
    }
  }
}

// Paints the dot in the dragged line's colour as a preview; HideDotWapper takes this back.
void DotLineBaseLevel::ShowDotWapper(Point point, const TouchLines& touchLines) {
  DotItem* d = GetDotItem(point);
  if (!d) return;
  d->OverrideDotColor(touchLines.isActive, touchLines.GetDotLineColor());
  d->ShowDotWapper();
}

void DotLineBaseLevel::HideDotWapper(Point point) {
  DotItem* d = GetDotItem(point);
  if (!d) return;
  // A dot with a line of its own gets that line's state and colour back, while an empty dot is
  // hidden together with its highlight.
  const LineRec* l = lineSet.Find(lineSet.FindLineByPoint(point));
  if (!l) {
    d->HideDotAndWapper();
    return;
  }
  d->SetDotActive(l->isLineActive);
  d->SetDotColor(l->colorPair.GetColor(l->isLineActive));
  d->HideDotWapper();
}

void DotLineBaseLevel::SetDotCircleEnable(int lineId, bool enable) {
  const LineRec* l = lineSet.Find(lineId);
  if (!l) return;
  for (Point p : {l->startPoint, l->endPoint})
    if (DotItem* d = GetDotItem(p)) enable ? d->ShowDotCircle() : d->HideDotCircle();
}

void DotLineBaseLevel::ZoomInDotCircle(int lineId) {
  const LineRec* l = lineSet.Find(lineId);
  if (!l) return;
  for (Point p : {l->startPoint, l->endPoint})
    if (DotItem* d = GetDotItem(p)) d->ZoomInDotCircle();
}

void DotLineBaseLevel::ZoomInDotWapper(Point point) {
  if (DotItem* d = GetDotItem(point)) d->ZoomInDotWapper();
}

// Converts board units, which may be fractional, to world units, with y counted downwards. With
// cells of 1.864 and dot (0, 0) at (-3.728, 3.728), the point (1.5, 2) lands at (-0.932, 0).
engine::Vec3 DotLineBaseLevel::DotToWorld(Vec2f v) const {
  const engine::Vec3 origin = PointToPosition(Point(0, 0));
  return engine::Vec3{origin.x + v.x * itemWidth, origin.y - v.y * itemHeight, 0};
}

void DotLineBaseLevel::SetGameMode(GameMode mode) {
  if (mode == lineSet.gameMode) return;
  // The mirror set goes before the model changes mode, which also stops its bounce.
  if (lineSet.gameMode == GameMode::Mirror) touchLinesMirror.reset();
  lineSet.SetGameMode(mode);
  if (mode == GameMode::Puzzle) RandomLineColor();
  // Before StartHook there are no touch lines yet; StartHook then creates the mirror set itself
  // from the stored mode. A set made here needs the current colours, since its constructor sets
  // none.
  if (mode == GameMode::Mirror && currentTouchLines) {
    touchLinesMirror = std::make_unique<TouchLines>(this, false);
    touchLinesMirror->SetLineColorPair(lineSet.currentColorPair);
  }
}

void DotLineBaseLevel::RandomLineColor() {
  std::vector<ColorPair> pairs;
  if (dotLineConfigs) {
    pairs = dotLineConfigs->RandomColor(2);
  } else {
    static DotLineConfigs fallback;
    pairs = fallback.RandomColor(2);
  }
  colorPairArray = pairs;
  // Both entries are read without a check, so a colour source has to return at least two pairs.
  lineSet.SetColorPairs(pairs[0], pairs[1]);
  SetCurrenColorPair(pairs[0]);
}

// Keeps the model and both touch sets on the same pair, so a drag shows the colours the model is
// using.
void DotLineBaseLevel::SetCurrenColorPair(const ColorPair& colorPair) {
  lineSet.currentColorPair = colorPair;
  if (currentTouchLines) currentTouchLines->SetLineColorPair(colorPair);
  if (touchLinesMirror) touchLinesMirror->SetLineColorPair(colorPair);
}

void DotLineBaseLevel::ShowSwitchLineAnim() {
  for (const auto& [p, ids] : lineSet.pointLineDict)
    if (DotItem* d = GetDotItem(p); d && d->isActive) d->ZoomDotAnim();
}

// Reflects the point across the horizontal line through the board's centre: with the board at y =
// 1, a touch at y = 2.5 becomes 2 * 1 - 2.5 = -0.5.
engine::Vec3 DotLineBaseLevel::GetMirrorPosition(engine::Vec3 position) const {
  return engine::Vec3{position.x, 2 * transform().position().y - position.y, position.z};
}

// Dots are reset before the load and repainted from the new lines after it, so no colour of the
// previous figure stays behind.
void DotLineBaseLevel::SetGameDotLines(const std::vector<int>& linePoints, const std::vector<int>& extras) {
  ClearDotCross();
  ResetAllDotItem();
  lineSet.SetGameDotLines(linePoints, extras);
  RefreshAllDotItems();
}

void DotLineBaseLevel::Undo() {
  if (!CanUndo()) return;
  lineSet.Undo();
  RefreshAllDotItems();
  OnUndoCompleted();
}

void DotLineBaseLevel::StopLineBounceAnim() {
  if (currentTouchLines) currentTouchLines->StopLineBounceAnim();
  if (touchLinesMirror) touchLinesMirror->StopLineBounceAnim();
}

int DotLineBaseLevel::FindTouchedLine(engine::Vec3 position) const {
  // Of the lines the press is on, the one nearest the finger: where two lines leave one dot
  // at a narrow angle, a press on the shorter one must not pick the longer (whose detour
  // through the finger is the smaller one for the same distance).
  int best = -1;
  float bestDistance = 0;
  for (const LineRec& l : lineSet.lines) {
    // Inactive and locked lines cannot be picked up, so a press on one of them gives -1 unless
    // another line is hit too.
    if (!l.isLineActive || lineSet.IsLineLocked(l.startPoint, l.endPoint)) continue;
    const Vec2f a = V2(PointToPosition(l.startPoint)), b = V2(PointToPosition(l.endPoint));
    if (!GameUtils::IsPointOnLineInner(a, b, V2(position), dotItemWidth / 3, lineWidth / 3)) continue;
    const float d = GameUtils::DistanceToSegment(a, b, V2(position));
    // The strict comparison keeps the earlier line in lineSet.lines when two are equally near.
    if (best < 0 || d < bestDistance) {
      best = l.id;
      bestDistance = d;
    }
  }
  return best;
}

// Narrows the cell hit to a circle round the dot. With cells of 1.864 and a radius of 0.839, a
// finger 0.8 right of and 0.8 below the centre is still inside the cell, but 1.13 away, so no dot
// is reported.
bool DotLineBaseLevel::DotUnderFinger(engine::Vec3 position, Point* point) const {
  Point p;
  if (!TouchPointInRect(position, &p)) return false;
  const engine::Vec3 c = PointToPosition(p);
  if (std::hypot(position.x - c.x, position.y - c.y) > dotAreaDistance) return false;
  if (point) *point = p;
  return true;
}

bool DotLineBaseLevel::CheckAndShowLineCross() {
  // The markers of the dot held now replace any earlier ones.
  ClearDotCross();
  // Needs a focused dot, so OnDotFocused has to come first; with none focused the old markers are
  // just removed.
  if (!currentTouchLines || !FocusedPoint()) return false;
  const int id = currentTouchLines->currentLine;
  const Point p = *FocusedPoint();
  bool any = false;
  // Crossings and overlaps get the same marker. Both searches give board units, which DotToWorld
  // converts.
  for (const Vec2f& v : lineSet.FindLineCrossPositions(id, p)) {
    ShowDotCross(DotToWorld(v));
    any = true;
  }
  for (const Vec2f& v : lineSet.FindLineOverlayPositions(id, p)) {
    ShowDotCross(DotToWorld(v));
    any = true;
  }
  return any;
}

void DotLineBaseLevel::ShowDotCross(engine::Vec3 position) {
  engine::GameObject* go = engine::GameObject::Create("dotCross", gameObject());
  go->SetLayer(gameObject()->layer());
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->spriteName = kMarkerSprite;
  r->color = kMarkerColor;
  r->sortingOrder = 40;
  // Tied to the dot size, so the markers follow the board's layout.
  const float s = dotItemWidth * 1.1f / 0.64f;
  go->transform().SetLocalScale(engine::Vec3{s, s, 1});
  go->transform().SetPosition(position);
  crossList.push_back(go);
}

void DotLineBaseLevel::ClearDotCross() {
  for (engine::GameObject* go : crossList) engine::GameObject::Destroy(go);
  crossList.clear();
}

void DotLineBaseLevel::OnTouchLineStarted(int lineId, engine::Vec3 position) {
  currentTouchLines->OnTouchLineStarted(lineId, position);
  if (touchLinesMirror) {
    const int mirror = lineSet.MirrorLineOf(lineId);
    // Without a partner line the mirror set is never started; its isTouchingLine stays false and
    // the later moves and ends do nothing.
    if (mirror >= 0) touchLinesMirror->OnTouchLineStarted(mirror, GetMirrorPosition(position));
  }
}

void DotLineBaseLevel::OnTouchLineMoved(engine::Vec3 position) {
  currentTouchLines->OnTouchLineMoved(position);
  if (touchLinesMirror) touchLinesMirror->OnTouchLineMoved(GetMirrorPosition(position));
}

// Ends a drag that changed nothing in the model: both sets bounce back and the level's own hook
// runs last.
void DotLineBaseLevel::OnTouchLineEnded(engine::Vec3 position) {
  isTouchingLine = false;
  currentTouchLines->OnTouchLineEnded(position);
  if (touchLinesMirror) touchLinesMirror->OnTouchLineEnded(GetMirrorPosition(position));
  OnLineTouchEnd();
}

void DotLineBaseLevel::OnDotFocused(engine::Vec3 position, Point point) {
  if (currentTouchLines->focusedPoint && *currentTouchLines->focusedPoint == point) {
    Log("hasDotWrapperShown,return", false);
    return;
  }
  if (touchLinesMirror) touchLinesMirror->OnDotFocused(lineSet.GetMirrorPoint(point));
  currentTouchLines->OnDotFocused(point);
}

void DotLineBaseLevel::OnDotFocusLost() {
  if (!currentTouchLines->focusedPoint) return;
  currentTouchLines->OnDotFocusLost();
  if (touchLinesMirror) touchLinesMirror->OnDotFocusLost();
}

void DotLineBaseLevel::OnFocusedDotReleased(engine::Vec3 position, Point point) {
  isTouchingLine = false;
  OnDotFocusLost();
  AudioManager::PlayOneShot(eAudioId::weave_dot);
  // Counted before either set releases its line, so the comparison at the end shows whether the
  // drop added lines and calls the hook once for both sets.
  const size_t before = lineSet.lines.size();
  currentTouchLines->OnFocusedDotReleased(point);
  if (touchLinesMirror && touchLinesMirror->isTouchingLine)
    touchLinesMirror->OnFocusedDotReleased(lineSet.GetMirrorPoint(point));
  // Repaints once, after both drops are in the model.
  RefreshAllDotItems();
  if (lineSet.lines.size() > before) OnLineAddedByTouch();
}

void DotLineBaseLevel::OnDoubleClick() {
  // Only Puzzle mode switches the lines, and only when CanSwitchLine allows it; the event below is
  // raised in every mode.
  if (lineSet.gameMode == GameMode::Puzzle && CanSwitchLine()) lineSet.DoubleClick();
  OnDoubleClickEvent();
}

bool DotLineBaseLevel::PointerOverUi() const {
  engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  return es && es->IsPointerOverGameObject();
}

// Handles one state per call, with down before held before up. isTouchingLine carries the drag
// between calls: it is set only by a press on a usable line, and a release without it counts as a
// tap.
void DotLineBaseLevel::HandleTouch(bool down, bool held, bool up, engine::Vec3 touch) {
  touch.z = 0;
  if (!currentTouchLines) return;
  const float now = engine::Time::time();
  if (down) {
    touchPosition = touch;
    if (!TouchPointInRect(touch)) return;
    const int id = FindTouchedLine(touch);
    if (id < 0) return;
    isTouchingLine = true;
    OnTouchLineStarted(id, touch);
    OnLineTouchStart();
    return;
  }
  if (held) {
    if (!isTouchingLine) return;
    touchPosition = touch;
    Point p;
    // Leaving the board ends the drag at once; the held calls that follow return early, even if
    // the finger comes back.
    if (!TouchPointInRect(touch)) {
      ClearDotCross();
      OnDotFocusLost();
      OnTouchLineEnded(touch);
    } else if (DotUnderFinger(touch, &p)) {
      // Resting on the focused dot changes nothing, so its highlight and markers are not built
      // again each frame.
      if (FocusedPoint() && *FocusedPoint() == p) return;
      if (FocusedPoint()) {
        ClearDotCross();
        OnDotFocusLost();
      }
      OnDotFocused(touch, p);
      // Snaps the drag lines to the dot's centre while the finger is within its catch area. The
      // focus set just above is what the cross check reads.
      OnTouchLineMoved(PointToPosition(p));
      CheckAndShowLineCross();
    } else {
      ClearDotCross();
      OnDotFocusLost();
      OnTouchLineMoved(touch);
    }
    return;
  }
  if (up) {
    touchPosition = touch;
    if (!isTouchingLine) {
      if (!TouchPointInRect(touch)) return;
      // Two taps on the board within TOUCH_INTERVAL make a double click. The time is stored after
      // a double click too, so three quick taps give two of them.
      if (now - touchTime <= TOUCH_INTERVAL) OnDoubleClick();
      touchTime = now;
      return;
    }
    Point p;
    if (DotUnderFinger(touch, &p)) {
      OnTouchLineMoved(PointToPosition(p));
      const int id = currentTouchLines->currentLine;
      // A drop that would cross or overlay a line, or that lands on a locked dot, never reaches
      // the model; it falls through to the bounce below.
      if (!lineSet.QuickCheckLineCross(id, p) && !lineSet.QuickCheckLineOverlay(id, p) && !lineSet.IsPointLocked(p)) {
        OnFocusedDotReleased(touch, p);
        ClearDotCross();
        return;
      }
    }
    OnDotFocusLost();
    OnTouchLineEnded(touch);
    ClearDotCross();
    return;
  }
  // No pointer state but a drag still open: its release was not seen, for example because Update
  // returns early while the pointer is over the UI. The line bounces back from the last recorded
  // position.
  if (isTouchingLine) {
    OnDotFocusLost();
    OnTouchLineEnded(touchPosition);
  }
  ClearDotCross();
}

// While touches are off, the pointer is over the UI or there is no main camera, HandleTouch is not
// called at all, so an open drag stays as it is until a later frame.
void DotLineBaseLevel::Update() {
  if (!TouchEnabled()) return;
  if (PointerOverUi()) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const engine::Vec2 sp = engine::Input::pointerPosition();
  const engine::Vec3 world = cam->ScreenToWorldPoint(engine::Vec3{sp.x, sp.y, 0});
  HandleTouch(engine::Input::pointerDown(), engine::Input::pointerHeld(), engine::Input::pointerUp(), world);
}

}  // namespace DotLine
