// DotLineBaseLevel: the editable dot-line board. The line set (rules/LineSet) holds the
// lines, histories, layers and locks; this component draws them (one DotLineItem per line),
// keeps the dots' look in step, and turns the pointer into drags and drops:
//
// - A press inside the board picks the first active, unlocked line whose middle part lies
//   under the finger (at least a third of a dot's width from both ends, within a third of
//   the line width of it). While held, two drag lines run from the line's ends to the
//   finger; over a dot they jump to its centre, the dot shows its halo and markers show
//   where the stretched line would cross or overlap another active line.
// - Released on a dot that accepts the drop (not locked, no crossing, no overlap) the line
//   splits there (and the lines it touches split in cascade); otherwise the line bounces
//   back with an elastic curve. Two taps released inside the board within 0.25 s make a
//   double tap (the layer switch in Puzzle mode).
// - In Mirror mode a second controller repeats every drag and drop on the mirror layer.
// Input is ignored while the pointer is over a UI element.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/tween/Tween.h"
#include "puzzles/lines/dotline/DotLineBaseGraph.h"
#include "puzzles/lines/dotline/rules/LineSet.h"

namespace DotLine {

class DotLineBaseLevel;

class TouchLines {
 public:
  TouchLines(DotLineBaseLevel* owner, bool isActive);
  ~TouchLines();

  DotLineBaseLevel* dotLineLevel;
  bool isTouchingLine = false;
  DotLineItem* startLine = nullptr;
  DotLineItem* endLine = nullptr;
  DotLineItem* curveLine = nullptr;
  int currentLine = -1;  // id in the line set
  engine::TweenRef bounceTween;
  bool isActive;
  std::optional<Point> focusedPoint;
  ColorPair CurrentColorPair;

  int Controller() const { return isActive ? 0 : 1; }
  void DestoryLines();
  void SetLineColorPair(const ColorPair& colorPair);
  Rgba GetDotLineColor() const { return CurrentColorPair.GetColor(isActive); }
  void OnTouchLineStarted(int lineId, engine::Vec3 position);
  void OnTouchLineMoved(engine::Vec3 position);
  void OnDotFocused(Point point);
  void OnDotFocusLost();
  void OnTouchLineEnded(engine::Vec3 position);
  void ResetLineWithBounce(engine::Vec3 touchPosition);
  void OnFocusedDotReleased(Point point);
  bool IsPointOfLine(Point point) const;
  void BounceLine(engine::Vec3 startPosition, engine::Vec3 endPosition, engine::Vec3 currentPosition,
                  std::function<void()> onComplete);
  void StopLineBounceAnim();

 private:
  DotLineItem* AddTouchLine(const std::string& name);
};

class DotLineBaseLevel : public DotLineBaseGraph, public LineSetListener {
 public:
  static constexpr float TOUCH_INTERVAL = 0.25f;

  DotLineBaseLevel();
  ~DotLineBaseLevel() override;

  engine::Ref<DotLineConfigs> dotLineConfigs;
  LineSet lineSet;
  std::map<int, DotLineItem*> items;  // line id -> its drawing
  std::vector<engine::GameObject*> crossList;
  bool isTouchingLine = false;
  std::unique_ptr<TouchLines> currentTouchLines;
  std::unique_ptr<TouchLines> touchLinesMirror;
  float touchTime = -10.f;
  std::vector<ColorPair> colorPairArray;
  engine::Vec3 touchPosition;
  float dotAreaDistance = 0;

  static void Describe(engine::TypeBuilder<DotLineBaseLevel>& t);

  // Lines and dots.
  int AddDotLine(Point s, Point e, const ColorPair& colorPair, bool isActive) {
    return lineSet.AddDotLine(s, e, colorPair, isActive);
  }
  DotLineItem* Item(int id) const;
  void RefreshAllDotItems();
  void RefreshDotItem(Point point, bool isActive, const Rgba& color);
  void ShowDotWapper(Point point, const TouchLines& touchLines);
  void HideDotWapper(Point point);
  void SetDotCircleEnable(int lineId, bool enable);
  void ZoomInDotCircle(int lineId);
  void ZoomInDotWapper(Point point);
  engine::Vec3 PointToWorld(Point p) const { return PointToPosition(p); }
  engine::Vec3 DotToWorld(Vec2f dotCoords) const;

  // Modes and colours.
  GameMode GetGameMode() const { return lineSet.gameMode; }
  void SetGameMode(GameMode mode);
  void RandomLineColor();
  void SetCurrenColorPair(const ColorPair& colorPair);
  ColorPair GetColorPair() const { return lineSet.GetColorPair(); }
  Rgba CurrentColor() const { return lineSet.currentColorPair.mainColor; }
  void SwitchLines() { lineSet.SwitchLines(); }
  void ShowSwitchLineAnim();
  engine::Vec3 GetMirrorPosition(engine::Vec3 position) const;

  // Lines of a level.
  void ClearDotLine() { lineSet.ClearDotLine(); ClearDotCross(); ResetAllDotItem(); }
  void SetGameDotLines(const std::vector<int>& linePoints, const std::vector<int>& extras);
  void Undo();
  void StopLineBounceAnim();
  bool HasUserStep() const { return lineSet.HasUserStep(); }

  // Touch.
  int FindTouchedLine(engine::Vec3 position) const;
  bool DotUnderFinger(engine::Vec3 position, Point* point) const;
  bool CheckAndShowLineCross();
  void ShowDotCross(engine::Vec3 position);
  void ClearDotCross();
  void OnTouchLineStarted(int lineId, engine::Vec3 position);
  void OnTouchLineMoved(engine::Vec3 position);
  void OnTouchLineEnded(engine::Vec3 position);
  void OnDotFocused(engine::Vec3 position, Point point);
  void OnDotFocusLost();
  void OnFocusedDotReleased(engine::Vec3 position, Point point);
  std::optional<Point> FocusedPoint() const { return currentTouchLines ? currentTouchLines->focusedPoint : std::nullopt; }
  void OnDoubleClick();
  // One frame of touch handling with the pointer state given (what Update does).
  void HandleTouch(bool down, bool held, bool up, engine::Vec3 worldTouch);

  // Hooks.
  virtual void OnUndoCompleted() {}
  virtual void OnLineAddedByTouch() {}
  virtual bool CanUndo() { return true; }
  virtual void OnDoubleClickEvent() {}
  bool CanSwitchLine() override { return lineSet.gameMode == GameMode::Puzzle; }
  virtual void OnLineTouchStart() {}
  virtual void OnLineTouchEnd() {}
  virtual void OnLineBounceEnd() {}
  virtual void OnLinesChanged() {}

  // LineSetListener.
  void OnLineAdded(const LineRec& line) override;
  void OnLineChanged(const LineRec& line, Point oldStart, Point oldEnd) override;
  void OnLineDeleted(const LineRec& line) override;
  void OnLineRestored(const LineRec& line, Point from, int controller, bool needAnim) override;
  void OnLinesSwitched() override;
  void OnStopBounce() override { StopLineBounceAnim(); }
  void Log(const std::string& text, bool error) override;

 protected:
  void StartHook() override;
  void Update() override;
  // Whether the board reads the pointer this frame.
  virtual bool TouchEnabled() { return true; }
  bool PointerOverUi() const;
};

}  // namespace DotLine
