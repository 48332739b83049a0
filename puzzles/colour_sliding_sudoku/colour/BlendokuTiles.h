// The colour-ordering tiles and touch tracking.
//
// GameItemController: one tile of the board (answer tile or tray chip), made from the tile
// template "View/Blendoku/Item" (children content/image, content/lock, content/clone, bg,
// anim). It shows its record's shown colour (filledColor), the fixed mark, the twin mark
// and the tray background; plays the appearance (scale from zero), bounce, shake and zoom;
// places the selection ring; and forwards press, release, pointer-enter and click to the
// play controller's callbacks.
// - setImageColor(color, anim): a tile without a record just shows the colour; an unfixed
//   record takes the colour as its shown colour, a fixed one keeps its own. An empty shown
//   colour hides the face and gives the twin mark the empty sprite.
// - setCellSize(s): tray inset = s / 3, fixed mark s / 2.17 square.
// BlendokuTouchManager (on the board background, a sibling drawn below the tiles): tracks the
// finger; while it is down over a drag source it feeds the finger line; entering the
// background clears the controller's tile under the finger.
// FingerLineController: a two-point line from the dragged tile to the finger, with a dot.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LineRenderer.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuBoard.h"

class GameItemController : public engine::Component,
                           public engine::ui::IPointerDownHandler,
                           public engine::ui::IPointerUpHandler,
                           public engine::ui::IPointerEnterHandler,
                           public engine::ui::IPointerClickHandler {
 public:
  using ItemType = Blendoku::ItemType;
  using Callback = std::function<void(GameItemController*)>;

  int SELECT_BG_SIZE = 33;
  engine::Ref<engine::ui::Image> image, lockImage, cloneImage, bg, animImage;
  engine::Ref<engine::GameObject> contentObject;
  std::string cloneSprite = "builtin/circle", cloneWhiteSprite = "builtin/ring:16";
  std::string bgSprite = "builtin/rounded:24";
  Blendoku::Level* colorItem = nullptr;
  int id = 0;
  Callback onClickListener, OnPointerDownListener, OnPointerUpListener, OnPointerEnterListener;
  bool isAnimation = false;
  ItemType type = ItemType::NONE;

  void setCellSize(int cellSize);
  void setId(int v) { id = v; }
  int getId() const { return id; }
  void setType(ItemType t) { type = t; }
  ItemType getType() const { return type; }
  Blendoku::Level* getData() const { return colorItem; }
  void setOnclickListener(Callback c) { onClickListener = std::move(c); }
  void setPointerDownListener(Callback c) { OnPointerDownListener = std::move(c); }
  void setPointerEnterListener(Callback c) { OnPointerEnterListener = std::move(c); }
  void setPointerUpListener(Callback c) { OnPointerUpListener = std::move(c); }
  void setColorItem(Blendoku::Level* record);
  void setImageColor(const std::string& color, bool isAnimation);
  // Redraws face and marks from the record (after the model painted it).
  void Refresh(bool bounce);
  bool isFixed() const { return colorItem && colorItem->defaultShow; }
  void setFixed(bool isFix);
  std::string getFilledColor() const {
    return colorItem && colorItem->filledColor ? *colorItem->filledColor : "";
  }
  std::string getColor() const { return colorItem ? colorItem->color : ""; }
  bool isCorrect() const { return getColor() == getFilledColor(); }
  void setSelectAreaBg();
  void showCycle(engine::ui::Image* cycleImage, bool isShow);
  void doInitAnimation();
  void doShakeAnimation();
  void shakeEnd() { isAnimation = false; }
  void doBounceAnimation();
  void doZoomAnimation();
  void OnClick();
  void Destroy();

  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  void OnPointerEnter(engine::ui::PointerEventData& e) override;
  void OnPointerClick(engine::ui::PointerEventData&) override { OnClick(); }

  static void Describe(engine::TypeBuilder<GameItemController>& t);

 protected:
  void Awake() override;

 private:
  void KillScaleTweens();
};

class BlendokuTouchManager : public engine::Component,
                             public engine::ui::IPointerDownHandler,
                             public engine::ui::IPointerUpHandler,
                             public engine::ui::IPointerEnterHandler {
 public:
  static inline engine::Ref<BlendokuTouchManager> instance;
  bool enter = false;
  bool down = false;

  void setPointDown(bool pointDown);
  void OnPointerDown(engine::ui::PointerEventData&) override { down = true; }
  void OnPointerUp(engine::ui::PointerEventData&) override { setPointDown(false); }
  void OnPointerEnter(engine::ui::PointerEventData&) override;

  static void Describe(engine::TypeBuilder<BlendokuTouchManager>&) {}

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance.get() == this) instance.reset();
  }
  void Update() override;
};

class FingerLineController : public engine::Component {
 public:
  static inline engine::Ref<FingerLineController> instance;
  engine::Ref<engine::ui::Image> fingerPoint;
  engine::Ref<engine::ui::UILineRenderer> lineRender;
  bool completed = false;

  // pos1, pos2: screen points; the line is drawn in this object's rect space.
  void setLineRender(engine::Vec2 pos1, engine::Vec2 pos2, const std::string& filledColor, engine::Vec2 size);
  void clearLineRenderPos();
  void init() {
    completed = false;
    clearLineRenderPos();
  }
  void complete() { completed = true; }

  static void Describe(engine::TypeBuilder<FingerLineController>& t) {
    t.Field("fingerPoint", &FingerLineController::fingerPoint)
        .Field("lineRender", &FingerLineController::lineRender);
  }

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance.get() == this) instance.reset();
  }
};

// Reads RRGGBB (or empty) into an engine colour; empty or bad text gives transparent.
engine::Color BlendokuColour(const std::string& hex, float alpha = 1);
