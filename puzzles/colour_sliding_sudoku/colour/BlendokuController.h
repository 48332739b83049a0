// BlendokuController: the play controller of the colour-ordering scene "BlendokuGame";
// BlendokuGuide / BlendokuGuideContext: the rules view of a level type.
//
// Contract:
// - Awake: becomes Instance, listens to UI_Game_Hint (onHint), UI_Game_Reset (onReset) and
//   UI_Skip_NewbieGuide (onSkipGuide). Start: makes sure the level flow reaches this module
//   (a BlendokuLevelManager for BLENDOKU; opened directly, gameType becomes BLENDOKU and the
//   level starts through LevelManager::playGame so the in-game frame is there), then
//   Load(true): the background zooms and 0.7 s later the level flow's current level is built.
//   On a guide level the scripted guide runs.
// - A load reads the whole section again (ReadLevelData), takes the level at levelId (an
//   index past the end is clamped to the last level, with an error log; a section without
//   levels leaves the board empty) and builds the board (Blendoku::Board) into tiles made
//   from itemPrefab: answer tiles under answerArea, chips under selectArea.
// - Moves are swaps of shown colours: tap a coloured tile, then another; or hold a coloured
//   tile 0.12 s and release over another. Fixed tiles shake. In clone levels twins follow.
//   Hints fix one cell (kept over resets, forgotten by a fresh load). When every answer tile
//   shows its target colour: the win sound, the frame's buttons off, each answer tile zooms,
//   and LevelManager::levelComplete (completionHandler instead, when set).
// - The rules view of a level type opens once (KEY_BLENDOKU_GUIDE_RECORD).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/BaseContext.h"
#include "framework/ui/BaseView.h"
#include "puzzles/colour_sliding_sudoku/colour/BlendokuTiles.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuBoard.h"
#include "framework/util/PlayRandom.h"

class GuideHand;

class BlendokuController : public engine::Component {
 public:
  static inline engine::Ref<BlendokuController> Instance;
  // When set, the win calls it instead of LevelManager::levelComplete (tests).
  static inline std::function<void()> completionHandler;
  // The shuffles of every board (chaos order, tray); tests seed it to repeat them.
  // The tray's shuffles: seeded from the app's play sequence when first used (PlayRandom).
  static std::mt19937& Rng() {
    static std::mt19937 rng{PlayRandom::NextSeed()};
    return rng;
  }

  // Scene settings.
  engine::Ref<engine::GameObject> answerArea, selectArea, root, GuideLayout, contentLayout, HintLayout;
  std::string itemPrefab = "View/Blendoku/Item";
  std::string GuideHandPrefab = "View/Fill/GuideHand";
  engine::Ref<engine::ui::Image> cycleImage, maskImage, realBgImage;
  engine::Ref<engine::ui::Text> HintText, GudieText;

  // State.
  std::vector<engine::Ref<GameItemController>> answerControlList;
  int cellCount = 5;
  engine::Ref<GameItemController> selectedItem, downController, currentController;
  std::vector<Blendoku::LevelData> levelDataList;
  std::optional<Blendoku::LevelData> currentLevelData;
  Blendoku::Board board;
  bool hasAwardHint = false;
  bool isGuide = false;
  bool isGuideShowing = false;
  engine::Vec3 originHintPosition{}, originGuideDescPosition{};
  std::vector<std::string> TipItemIndex;
  bool isGameComplete = false;
  float HintOffset = 1.2f;
  bool isDownClick = false;
  int startGuideIndex = -1, endGuideIndex = -1;
  engine::Ref<GuideHand> guideController;
  engine::Ref<engine::GameObject> guideHand;
  bool isClickable = true;

  // Board set-up.
  void Load(bool isInit);
  void delayLoad() { delayLoad(true); }
  void delayLoad(bool isClearTip);
  void LoadLevel(int sectionId, int levelId, bool isClearTip);
  void ReadLevelData(int sectionId, int levelId);
  void Init();
  void doAnimation();
  void FreeData(bool isManualDestroy);
  int getGameType() const;
  bool started() const { return started_; }

  // Play rules.
  void onItemClick(GameItemController* select);
  void OnPointerDown(GameItemController* item);
  void OnPointerEnter(GameItemController* item);
  void OnPointerUp(GameItemController* item);
  void onHint(OUIEvent& ev);
  bool doHint(GameItemController* select);
  void showHintTip();
  void onReset(OUIEvent& ev);
  void checkComplete();
  GameItemController* getDownController() const { return downController.get(); }
  void setDownController(GameItemController* c) { downController = c; }
  void setCurrentController(GameItemController* c) { currentController = c; }
  // The tile with this id (1-based), or null.
  GameItemController* TileById(int id) const;

  // Guides.
  void startLevelGuide();
  void FlyTo(engine::ui::Graphic* graphic, float interval);
  void HideGuide();
  void HideGuideHand();
  void onSkipGuide(OUIEvent& ev);
  void CheckGuideByType(int type);
  void ShowGuide();

  static void Describe(engine::TypeBuilder<BlendokuController>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine pointerDown(engine::Ref<GameItemController> item);
  engine::Routine doComplete();
  engine::Routine ShowLevelGuide();
  engine::Routine DelayedLoad(float delay);
  engine::Routine DelayedShowGuide();
  void FlyHintTo(engine::GameObject* target, float interval);
  void RefreshTiles(const std::vector<int>& ids, bool bounce);
  void ConnectTile(GameItemController* tile);

  OUIEventManager::OnUIEventHandler hintHandler_, resetHandler_, skipHandler_;
  engine::RoutineHandle pressRoutine_, completeRoutine_, guideRoutine_, loadRoutine_;
  bool started_ = false;
};

class BlendokuGuideContext : public Orvo::BaseContext {
 public:
  BlendokuGuideContext();
};

class BlendokuGuide : public Orvo::BaseView {
 public:
  std::vector<std::string> spiteList, textDescs1, textDescs2;
  engine::Ref<engine::ui::Image> descImage;
  engine::Ref<engine::ui::Text> descText1, descText2;
  engine::Ref<engine::GameObject> closeBtn;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnClose();
  static void Describe(engine::TypeBuilder<BlendokuGuide>& t);

 protected:
  void Awake() override;
};
