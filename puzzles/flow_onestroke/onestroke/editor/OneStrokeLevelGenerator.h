// The one-stroke level editor scene: OneStrokeLevelGenerator (the editor over
// OneStrokeEditorCore, its operations bound to the scene's buttons), OnstrokeGeneratorNodeController
// (one of the 81 node views; a press calls gotoIndex) and OneStrokeGeneratorLines (a pair view:
// its parallel lines, the grey guide line and the arrow of a one-way mark).
//
// Contract: every operation runs on the core and then redraws every view from the core's
// state; its message goes to the message line and is emptied 3 s later (each message its own
// timer). Chapter files are read and written through OneStrokeLevelManager's authoring folder
// (the data directory's "OneStroke/" unless `folder` is set in the scene); a failed write
// shows "保存失败". Number fields take whole numbers only; anything else changes nothing. The
// two fields start with LevelManager's current section and level.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LineRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeEditorCore.h"

class OnstrokeGeneratorNodeController : public engine::Component, public engine::ui::IPointerDownHandler {
 public:
  static constexpr int NODE_TYPE_NORMAL = 0, NODE_TYPE_WORMHOLE = 1, NODE_TYPE_TRIGGER = 2;
  engine::Ref<engine::ui::Image> statusImage, animImage;
  // The five state pictures (sprite names, set in the scene).
  std::string normal = "builtin/circle", wormHole = "builtin/ring:30", trigger = "builtin/rounded:20",
              start = "builtin/circle", unselected = "builtin/ring:12";
  engine::Ref<engine::ui::Text> index;
  int nodeIndex = 0;
  int nodeType = NODE_TYPE_NORMAL;
  bool isStartNode = false;
  engine::TweenRef tween;  // the running pulse, or none

  void initNode(int n);
  // Shows the core's look of the node: start, selected or unselected, and the pulse of the
  // stroke's current end.
  void show(OneStrokeEditorCore::NodeLook look, int type, bool pulse);
  // The pulse ring: scales to 1.2 over 0.7 s and back, without end; stopping puts it back
  // at scale 1 and hides it (nothing when it never pulsed).
  void playNodeAnim();
  void stopNodeAnim();
  void setAsStartNode();
  void setAsSelectedNode();
  void setAsUnselectedNode();
  void setNodeType(int type);
  void OnPointerDown(engine::ui::PointerEventData& e) override;

  static void Describe(engine::TypeBuilder<OnstrokeGeneratorNodeController>& t) {
    t.Field("statusImage", &OnstrokeGeneratorNodeController::statusImage)
        .Field("animImage", &OnstrokeGeneratorNodeController::animImage)
        .Field("index", &OnstrokeGeneratorNodeController::index)
        .Field("normal", &OnstrokeGeneratorNodeController::normal)
        .Field("wormHole", &OnstrokeGeneratorNodeController::wormHole)
        .Field("trigger", &OnstrokeGeneratorNodeController::trigger)
        .Field("start", &OnstrokeGeneratorNodeController::start)
        .Field("unselected", &OnstrokeGeneratorNodeController::unselected);
  }

 protected:
  void OnDestroy() override { stopNodeAnim(); }

 private:
  void SetPicture(const std::string& sprite, engine::Color color);
};

class OneStrokeGeneratorLines : public engine::Component {
 public:
  std::string linePrefab;
  engine::Ref<engine::ui::UILineRenderer> grayLineRenderer;
  engine::Ref<engine::ui::Image> arrow;
  int lineCount = -1;

  void show(const OneStrokeEditorCore::Pair& pair);
  int getLineCount() const { return lineCount; }

  static void Describe(engine::TypeBuilder<OneStrokeGeneratorLines>& t) {
    t.Field("linePrefab", &OneStrokeGeneratorLines::linePrefab)
        .Field("grayLineRenderer", &OneStrokeGeneratorLines::grayLineRenderer)
        .Field("arrow", &OneStrokeGeneratorLines::arrow);
  }

 private:
  std::vector<engine::Ref<engine::GameObject>> segments_;
  int drawnFor1_ = -1, drawnFor2_ = -1;
};

class OneStrokeLevelGenerator : public engine::Component {
 public:
  static inline engine::Ref<OneStrokeLevelGenerator> instance;
  std::string nodePrefab, nodeLinesPrefab;
  engine::Ref<engine::GameObject> nodesPanel, nodeLinesPanel, triggerButton, wormHoleButton, directionButton, undoButton;
  engine::Ref<engine::ui::Text> level, toast;
  engine::Ref<engine::ui::InputField> input1, input2;
  std::string folder;  // authoring folder; empty: the data directory's "OneStroke/"
  std::string oneSpriteAnim;  // picture of the one-picture test animation

  OneStrokeEditorCore core;
  std::map<int, engine::Ref<OnstrokeGeneratorNodeController>> nodeControllers;
  std::map<std::string, engine::Ref<OneStrokeGeneratorLines>> nodeLines;

  void init();
  void load();
  void clear();
  void save();
  void unDo();
  void setWormHole();
  void setTrigger();
  void setDirection();
  void gotoIndex(int nodeIndex);
  // Plays the loaded level as last saved: the play scene reads the authoring files from then on.
  void playSaved();
  // Test animations of the shell's coin flight (50, 200, 1500 coins) and one-picture jump.
  void playLevel1();
  void playLevel2();
  void playLevel3();
  void playOneImage();
  void showToast(const std::string& msg);

  static void Describe(engine::TypeBuilder<OneStrokeLevelGenerator>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void refresh();
  void clearInputText();
  bool numbers(int& a, int* b);
  void withTwoNumbers(const std::function<std::string(int, int)>& mark);
};
