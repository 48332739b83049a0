// NewPlayerRewardsView: the new-player day rewards dialog (view type NewPlayerRewardsView,
// opened by NewPlayerRewardsContext; nothing opens it in this configuration).
//
// Contract:
// - Each entry makes one day item (NewPlayerDayItem) per reward of the settings' new-player
//   list from dayTemplate under dayContent: days already taken are grey, today's (the day
//   whose index equals the count taken) is highlighted with the turning light.
// - Take (OnBtnClamClicked): today's reward is granted (kind daily, no coin event) and counted
//   (GameData::SetLastGetNewPlayerRewardsTime), shown by the coin flight or the big icon, and
//   the dialog closes; one taking per opening. Without a reward for today nothing is granted
//   or counted.
// - Take doubled (OnBtnWatchVideoClicked): with no video ready a toast ("str_Videoisloadi");
//   a video that cannot be shown leaves the dialog as it was with the same toast; a video
//   ("sevenday_reward") that earned its reward grants today's reward doubled ("coin" and
//   "xp" twice, "halfOff" two hours; "oneMore" its single amount, which the flight shows),
//   one closed early closes the dialog with nothing granted.
// - The dialog closes by filling its mask in 0.1 s (DialogMask), then popping itself.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimateView.h"
#include "framework/ui/BaseContext.h"

class NewPlayerRewardsContext : public Orvo::BaseContext {
 public:
  NewPlayerRewardsContext() : Orvo::BaseContext(Orvo::UIType::NewPlayerRewardsView) {}
  bool watchVideo = false;
};

class NewPlayerDayItem : public engine::Component {
 public:
  static constexpr const char* BG_COLOR_ALREADY_GOT = "3c2278ff";
  static constexpr const char* BG_COLOR_NORMAL = "643aabff";
  static constexpr const char* TEXT_COLOR_ALREADY_GOT = "8e8e8eff";
  static constexpr const char* TEXT_COLOR_NORMAL = "ffffffff";
  static constexpr const char* TEXT_COLOR_REWARD_NORMAL = "FFF110FF";

  engine::Ref<engine::ui::Image> dayBg, currentDayBg, rewardImg, light;
  engine::Ref<engine::ui::Text> dayIndex, rewardName;
  int index = 0;

  void init(int index, const std::vector<std::string>& sprites);
  bool hasGotReward(int index) const;
  // The sprite name a reward of a day shows ("" for a kind without one).
  static std::string SpriteName(const std::string& reward, int index, bool taken);
  bool isToday() const { return currentDayBg && currentDayBg->enabled(); }

  static void Describe(engine::TypeBuilder<NewPlayerDayItem>&) {}

 protected:
  void OnDestroy() override;

 private:
  void FindChildren();
  engine::TweenRef lightTween_;
};

class NewPlayerRewardsView : public Orvo::AnimateView {
 public:
  static constexpr const char* kVideoFrom = "sevenday_reward";

  std::vector<engine::Ref<NewPlayerDayItem>> dayItems;
  std::vector<std::string> rewardSprites;
  engine::Ref<engine::GameObject> dayContent, dayTemplate;
  engine::Ref<engine::GameObject> panelNewPlayer, panelGold, goldStartPos;
  engine::Ref<engine::GameObject> panelOneSprite, oneSpriteEndPos, mask;
  engine::Ref<engine::ui::Image> oneSpriteImage;
  engine::Ref<engine::ui::Text> oneSpriteDes;
  engine::Ref<engine::ui::Button> btnClaim, btnWatchVideo, btnClose;
  std::string videoFrom = kVideoFrom;
  int oriGold = 0;
  bool finished() const { return finished_; }

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr) override { SetActive(false); }
  void OnBtnClamClicked();
  void OnBtnWatchVideoClicked();
  void OnBtnCoinClicked();
  void OnVideoCompleted(const std::string& from);
  void OnVideoCloseed(const std::string& from);

  static void Describe(engine::TypeBuilder<NewPlayerRewardsView>& t);

 private:
  NewPlayerRewardsContext* Context() const;
  void Take(bool doubled);
  void ShrinkPanelThen(std::function<void()> then);
  void DialogExit();
  bool finished_ = false;
  bool taking_ = false;
};
