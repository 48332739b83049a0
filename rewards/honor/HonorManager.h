// Honours: twelve tiers reached by player level, the honour button of the home screen and
// the in-game frame, and the world-rank query.
//
// Contract:
// - HonorManager (static): honorLevels lists the lowest player level of tiers 0 to 11;
//   getCurrentHonor() is the highest tier whose level the player has reached (0 below 3);
//   getLastHonor() is the tier the buttons showed last (the current tier when not yet known
//   this run). getPassedPlayers / getLastPassedPlayers read the stored percentages
//   ("KEY_PASSED_PLAYER", "KEY_LAST_PASSED_USER", default 1). getUserExceed(onFinish) is the
//   world-rank query of this configuration: it logs "跳过 获取世界排名数据出错" and calls
//   onFinish(false) when a callback is given.
// - HonorContext opens the honours view (view type HonorView).
// - HonorButton (template component): on enable shows the current tier's icon and records it
//   (home), or the recorded tier (in-game frame, isGameView); plays "newFeature" until the
//   player has pressed an honour button once ("KEY_HONOR_CLICKED"), else "New State".
//   showHonorChangedAnimIfNeed() (in-game frame, after its entry) shows the recorded tier and,
//   when the current tier differs, shows the change particles and 1 s later plays
//   "honorChange", whose event animOnHonorChange() records and shows the new tier with the
//   honour sound. A step of the change animation that fails is logged and skipped. A
//   press records the flag and opens the honours view.
// Main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Timers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/BaseContext.h"

class HonorContext : public Orvo::BaseContext {
 public:
  HonorContext() : Orvo::BaseContext(Orvo::UIType::HonorView) {}
};

class HonorManager {
 public:
  static constexpr int kTierCount = 12;
  static constexpr std::array<int, kTierCount> honorLevels{0, 3, 5, 9, 15, 20, 25, 30, 35, 40, 45, 50};
  static constexpr const char* KEY_PASSED_PLAYER = "KEY_PASSED_PLAYER";
  static constexpr const char* KEY_LAST_PASSED_USER = "KEY_LAST_PASSED_USER";
  static constexpr const char* KEY_HONOR_CLICKED = "KEY_HONOR_CLICKED";
  static inline int LAST_HONOR = -1;

  // The tier of a player level.
  static int HonorOfLevel(int playerLevel);
  static int getCurrentHonor();
  static int getLastHonor();
  static void setLastHonor(int tier) { LAST_HONOR = tier; }
  static std::vector<int> getHonorLevels() { return {honorLevels.begin(), honorLevels.end()}; }
  static int getPassedPlayers();
  static void setPassedPlayers(int value);
  static int getLastPassedPlayers();
  static void setLastPassedPlayers(int value);
  static void getUserExceed(std::function<void(bool)> onFinish = nullptr);

  static constexpr int kFlagCount = 4;
  // Sprite names of the tier icons (reached and unreached) and of the group flags (one flag
  // per three tiers, reached and unreached), and their colours when reached (tinted grey
  // when not).
  static std::string IconName(int tier);
  static std::string GrayIconName(int tier);
  static std::string FlagName(int tier);
  static std::string FlagGrayName(int tier);
  static engine::Color TierColor(int tier, bool reached);
};

class HonorButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> honor;
  engine::Ref<engine::ui::Button> honorBtn;
  engine::Ref<engine::GameObject> lightBg;
  engine::Ref<engine::GameObject> knifeLight;
  engine::Ref<engine::GameObject> honorChangeParticle;
  bool isGameView = false;
  // One icon per tier.
  std::vector<std::string> honorIcons = DefaultIcons();
  static std::vector<std::string> DefaultIcons();

  void init();
  void resetUI(bool resetParticle);
  void showHonorChangedAnimIfNeed();
  void animOnHonorChange();
  void animOnHonorChangeFinish();
  // Makes animOnHonorChange fail (tests of the guarded steps).
  static inline bool failStepForTests = false;
  void onHonorClicked();
  // The tier the icon shows and the last state played ("newFeature", "New State",
  // "honorChange").
  int shownTier() const { return shownTier_; }
  const std::string& lastState() const { return lastState_; }
  int showCalls() const { return showCalls_; }

  static void Describe(engine::TypeBuilder<HonorButton>& t) {
    t.Field("honor", &HonorButton::honor)
        .Field("honorBtn", &HonorButton::honorBtn)
        .Field("lightBg", &HonorButton::lightBg)
        .Field("knifeLight", &HonorButton::knifeLight)
        .Field("honorChangeParticle", &HonorButton::honorChangeParticle)
        .Field("isGameView", &HonorButton::isGameView)
        .Field("honorIcons", &HonorButton::honorIcons);
  }

 protected:
  void Awake() override;
  void OnEnable() override { init(); }
  void OnDisable() override { resetUI(true); }

 private:
  void ShowTier(int tier);
  void Play(const std::string& state);
  int shownTier_ = -1;
  int showCalls_ = 0;
  std::string lastState_;
  engine::TimerHandle changeTimer_;
};
