// NumberLink::BaseGameLevel: the number-link board as a scene component inside a UI canvas.
// It lays the grid out in its background, draws the numbers and bridges of its board model
// (rules/NumberLinkBoard) and feeds the primary pointer to the model's touch rules: a drag
// from a number toward a facing number adds a bridge, a short tap on a bridge removes one.
//
// Units: the model works in board units of 100 canvas units (the reference screen's pixels)
// in this object's local space, origin at its centre; views are placed at 100 times those.
// Layout (once per object, at start): the background keeps its width share of the 1080
// reference (narrowed on screens wider than 9:16); the drawn square of cells (the square
// around a level's numbers, or the whole board) fills it less bgPadding.
// Input is read only while TouchEnabled() and not while the pointer is over a UI element.
// The play board (NumberLinkGame) and the level generator derive from it.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/Registry.h"
#include "puzzles/lines/numberlink/NumberLinkViews.h"
#include "puzzles/lines/numberlink/rules/NumberLinkBoard.h"

namespace NumberLink {

class BaseGameLevel : public engine::Component, public BoardListener {
 public:
  static constexpr float kUnit = 100.f;  // canvas units per board unit

  engine::Ref<engine::GameObject> numberPanel;
  engine::Ref<engine::GameObject> linePanel;
  engine::Ref<engine::GameObject> bg;
  float bgPadding = 0.15f;
  engine::Ref<engine::GameObject> touchLine;
  engine::Color touchLineColor{0.392f, 0.435f, 0.875f, 0.55f};
  float touchLinePercent = 0.1f;
  // Bridges by day and by night: each at least 3:1 against the board's panel (white by day,
  // 44506F by night).
  engine::Color lineNormalColor{0.278f, 0.294f, 0.31f, 1};      // 474B4F
  engine::Color lineHintColor{0.851f, 0.467f, 0.024f, 1};       // D97706
  engine::Color lineNightColor{0.835f, 0.855f, 0.898f, 1};      // D5DAE5
  engine::Color lineHintNightColor{0.992f, 0.663f, 0.271f, 1};  // FDA945
  float numberLinePercent = 0.07f;
  float itemPercent = 0.72f;                              // number disc diameter over the cell width
  engine::Color cellDotColor{0.902f, 0.906f, 0.914f, 1};  // E6E7E9: a faint dot marks each cell
  int cellSize = 5;
  float itemScale = 1;

  virtual Board& board() = 0;
  const Board& board() const { return const_cast<BaseGameLevel*>(this)->board(); }

  void CalculateSize();
  void SetCellSize(int size) { board().SetCellSize(size); }
  // The centre of a cell in world space (for the guide hand) and in this object's space.
  engine::Vec3 PointWorldPosition(Point p) const;
  engine::Vec2 PointLocalPosition(Point p) const;
  // The screen pixel of a cell centre (for tests that press as a player would).
  engine::Vec2 PointScreenPosition(Point p) const;
  engine::GameObject* NumberView(Point p) const;
  const std::vector<LineItem*>* BridgeViews(const PairKey& key) const;
  LineItem* touchLineItem() const { return touchLineItem_; }
  // One frame of touch with the pointer state given, in screen pixels (what Update does).
  void HandleTouch(bool down, bool held, bool up, engine::Vec2 screen);
  bool laidOut() const { return laidOut_; }

  // BoardListener.
  void OnLayoutChanged() override;
  void OnPairChanged(const PairKey& key) override;
  void OnNumberShown(Point p, bool shown) override;
  void OnNumberValue(Point p, int value) override;
  void OnDragLine(bool visible, Vec2f start, Vec2f end) override;
  void OnSound(int audioId) override;
  void OnLog(const std::string& text, bool error) override;

  // The editor-set fields, for the Describe of a derived board.
  template <class T>
  static void DescribeBoard(engine::TypeBuilder<T>& t) {
    using GO = engine::Ref<engine::GameObject>;
    t.template Field<GO>("numberPanel", &T::numberPanel)
        .template Field<GO>("linePanel", &T::linePanel)
        .template Field<GO>("bg", &T::bg)
        .template Field<float>("bgPadding", &T::bgPadding)
        .template Field<GO>("touchLine", &T::touchLine)
        .template Field<engine::Color>("touchLineColor", &T::touchLineColor)
        .template Field<float>("touchLinePercent", &T::touchLinePercent)
        .template Field<engine::Color>("lineNormalColor", &T::lineNormalColor)
        .template Field<engine::Color>("lineHintColor", &T::lineHintColor)
        .template Field<engine::Color>("lineNightColor", &T::lineNightColor)
        .template Field<engine::Color>("lineHintNightColor", &T::lineHintNightColor)
        .template Field<float>("numberLinePercent", &T::numberLinePercent)
        .template Field<float>("itemPercent", &T::itemPercent)
        .template Field<engine::Color>("cellDotColor", &T::cellDotColor)
        .template Field<int>("cellSize", &T::cellSize);
  }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  virtual void StartHook();
  virtual bool TouchEnabled() { return true; }
  bool PointerOverUi() const;
  engine::GameObject* Panel(engine::Ref<engine::GameObject>& ref, const char* name);

 private:
  // The colour of a bridge (a hint's or the player's) in the current day or night mode.
  engine::Color BridgeColor(const Bridge& bridge) const;
  void ResetBridgeView(LineItem* item, const PairKey& key, size_t index, size_t count, const Bridge& bridge);
  void DrawCellDots();
  engine::GameObject* cellDots_ = nullptr;
  std::map<Point, engine::GameObject*> numberViews_;
  std::map<PairKey, std::vector<LineItem*>> bridgeViews_;
  LineItem* touchLineItem_ = nullptr;
  bool laidOut_ = false;
};

}  // namespace NumberLink
