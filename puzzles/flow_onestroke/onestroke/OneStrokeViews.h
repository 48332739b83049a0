// The scene components of the one-stroke board beside its play controller:
// - OneStrokeAreaUtils: the board layout (OneStrokeLayout) of the scene's board panel, fixed at
//   the first request; fitTo spreads it over the nodes of the level being played (the editor
//   keeps the full grid); static instance.
// - OneStrokeNodeController: one node view; pointer enter while the pointer is down (a finger
//   touching or sliding on, never a mouse that only hovers) asks the play controller for the
//   move and makes it (then plays the next of the eight link sounds); press and release set
//   the touch tracker's down flag; pulses its ring from scale 1 to 2 and back (0.7 s each way)
//   between playNodeAnim and stopNodeAnim.
// - OneStrokeNodeLines: one line view; draws its strokes as child line renderers (width w,
//   2w/3, w/3, w/count), white, purple at a trigger, green once used up, and a one-way arrow
//   at the midpoint pointing at nodeIndex2. show(line) redraws from the rules' line state.
// - OneStrokeTouchManager: the board's touch area; down flag; draws the finger line while
//   down, clears it when the pointer leaves the board with no finger down.
// - OneStrokeFingerLineController: the rubber band from the standing node to the finger;
//   frozen by complete() until init().
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LineRenderer.h"
#include "framework/audio/AudioManager.h"
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeLayout.h"
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokePlay.h"

class OneStrokeAreaUtils : public engine::Component {
 public:
  static inline engine::Ref<OneStrokeAreaUtils> instance;
  static constexpr int NODE_COUNT = OneStrokeLayout::NODE_COUNT;

  engine::Ref<engine::GameObject> gameAreaPanel;

  const OneStrokeLayout& layout();
  // Lays the board out for a level with these nodes (OneStrokeLayout::fittedTo); an empty
  // list goes back to the full grid. Views placed before keep their places.
  void fitTo(const std::vector<int>& nodes);
  engine::Vec3 getNodePosition(int nodeIndex);
  float getNodeScale() { return layout().getNodeScale(); }
  float getNodeWidth() { return layout().getNodeWidth(); }

  static void Describe(engine::TypeBuilder<OneStrokeAreaUtils>& t) {
    t.Field("gameAreaPanel", &OneStrokeAreaUtils::gameAreaPanel);
  }

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance.get() == this) instance.reset();
  }

 private:
  const OneStrokeLayout& panelLayout();
  std::optional<OneStrokeLayout> panelLayout_, layout_;
};

class OneStrokeNodeController : public engine::Component,
                                public engine::ui::IPointerEnterHandler,
                                public engine::ui::IPointerExitHandler,
                                public engine::ui::IPointerDownHandler,
                                public engine::ui::IPointerUpHandler {
 public:
  engine::Ref<engine::ui::Image> image;
  engine::Ref<engine::ui::Image> animImage;
  std::string normal = "builtin/circle", wormHole = "builtin/ring:34", trigger = "builtin/circle",
              normalStart = "builtin/circle", triggerStart = "builtin/circle";
  engine::Color normalColor{1, 1, 1, 1}, startColor{1, 0.8f, 0.2f, 1}, holeColor{0.31f, 0.68f, 1, 1},
      triggerColor{0.69f, 0.3f, 0.9f, 1};
  OneStrokeNode node;
  bool enter = false;

  static inline int CURRENT_AUDIO_INDEX = 0;
  static const std::vector<eAudioId>& audios();

  void setNode(const OneStrokeNode& n);
  const OneStrokeNode& getNode() const { return node; }
  void playNodeAnim();
  void stopNodeAnim();
  void setAsStartNode(bool startNode);
  bool pulsing() const { return tween_ && tween_->IsActive(); }
  static void playAudio();
  static void resetAudioIndex() { CURRENT_AUDIO_INDEX = 0; }

  void OnPointerEnter(engine::ui::PointerEventData& e) override;
  void OnPointerExit(engine::ui::PointerEventData& e) override;
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;

  static void Describe(engine::TypeBuilder<OneStrokeNodeController>& t);

 protected:
  void Update() override;

 private:
  void showPicture(const std::string& sprite, engine::Color color);
  engine::TweenRef tween_;
  bool everPulsed_ = false;
};

class OneStrokeNodeLines : public engine::Component {
 public:
  static constexpr engine::Color whiteColor{1, 1, 1, 1};
  static constexpr engine::Color greenColor{0.243137f, 0.81176f, 0.878431f, 1};
  static constexpr engine::Color purpleColor{0.6902f, 0.29804f, 0.89804f, 1};

  std::string linePrefab;
  engine::Ref<engine::ui::Image> arrow;
  float lineWidth = 14;  // w: the width of a single stroke

  OneStrokeLine state;
  std::vector<engine::Ref<engine::ui::UILineRenderer>> lines;

  static std::string getNodeLinesString(int a, int b) { return onestroke::LineKey(a, b); }
  // Draws the line as the rules hold it.
  void show(const OneStrokeLine& line);
  void setArrow();
  void setArrowColor(engine::Color c);
  engine::Color strokeColor() const;

  static void Describe(engine::TypeBuilder<OneStrokeNodeLines>& t);

 private:
  void createLines(int count);
  int drawnCount_ = -1;
};

class OneStrokeFingerLineController : public engine::Component {
 public:
  static inline engine::Ref<OneStrokeFingerLineController> instance;
  engine::Ref<engine::ui::UILineRenderer> lineRender;
  engine::Ref<engine::GameObject> fingerPoint;
  bool completed = false;

  void init() {
    completed = false;
    clearLineRenderPos();
  }
  void clearLineRenderPos();
  // Points in the finger line's own local space.
  void setLineRender(engine::Vec2 from, engine::Vec2 to);
  void complete() { completed = true; }
  // From the standing node to the pointer's screen position.
  void followPointer(engine::Vec2 screen);

  static void Describe(engine::TypeBuilder<OneStrokeFingerLineController>& t) {
    t.Field("lineRender", &OneStrokeFingerLineController::lineRender)
        .Field("fingerPoint", &OneStrokeFingerLineController::fingerPoint);
  }

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance.get() == this) instance.reset();
  }
};

class OneStrokeTouchManager : public engine::Component,
                              public engine::ui::IPointerDownHandler,
                              public engine::ui::IPointerUpHandler {
 public:
  static inline engine::Ref<OneStrokeTouchManager> instance;
  bool down = false;
  engine::Ref<engine::GameObject> gameAreaTransform;

  void setPointDown(bool pointDown) { down = pointDown; }
  bool isInGameArea(engine::Vec2 world);
  void OnPointerDown(engine::ui::PointerEventData& e) override { down = true; }
  void OnPointerUp(engine::ui::PointerEventData& e) override { down = false; }

  static void Describe(engine::TypeBuilder<OneStrokeTouchManager>& t) {
    t.Field("gameAreaTransform", &OneStrokeTouchManager::gameAreaTransform);
  }

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance.get() == this) instance.reset();
  }
  void Update() override;

 private:
  bool cornersTaken_ = false;
  engine::Vec2 corners_[4];
};
