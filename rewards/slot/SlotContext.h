// SlotContext / SlotView: the three-reel slot machine of the timed reward (view type SlotView).
//
// Contract:
// - SlotContext takes, when it is made, the reward list of the server settings' timed-reward
//   section (empty when the settings or the section are missing or were refused).
// - Entering (not the re-entry after the extra-spin video) takes now as the last timed
//   reward (GameData::LastGotReward) and listens to the rewarded-video events; the first
//   opening ever shows the guide ("is_open_slot"). The time is stored in one store group
//   with the spin's reward, or when the dialog closes without one (or draws a reward that
//   does not parse), so a run that ends between the opening and the payment keeps neither.
// - OnBtnSpinClicked: once per entry; draws a reward by weight (timedReward::GetLuckReward,
//   its random source seeded by tests; nothing happens when nothing can be drawn) and runs
//   the reels: reel 1 at once, reels 2 and 3 0.1 s apart, each leaving full speed only after
//   the reel before it stopped; all three stop on the drawn reward.
// - When reel 3 stops the reward is granted at once (kind chest, its coin event 2.28 s
//   later), named in the title, then shown (coin flight, or the big icon for other kinds);
//   then, when a rewarded video is ready and this was not the extra spin, one more spin is
//   offered, else the dialog closes. The coin counter's icon pulses when the flight's first
//   coin arrives. A reward string that does not parse grants nothing and
//   the dialog closes.
// - Extra spin: the video ("slotmachine_pop") that earned its reward re-enters the dialog
//   (no new handlers, the timed-reward clock kept) for a second spin that offers no third;
//   a video closed early closes the dialog (the first reward stays); a video that cannot be
//   shown leaves the offer up with a toast ("str_Loadingfaile").
// - A started spin pays exactly once: closing the dialog while the reels turn grants the
//   drawn reward at once (no presentation) and stops the reels, which start at rest on the
//   next opening.
// - The spin button plays its "onSpin" state and the lever its "bar" state; a win shows the
//   light and plays the win particles (either may be missing from the template).
// - The dialog closes by filling its mask in 0.1 s (DialogMask), then popping itself.
// - The coin counter's button pushes the coin shop (ShopContext, from "other").
// - Closing stops the spin and the listening.
// SlotView is registered as "SlotView". Main thread only.
#pragma once

#include <string>
#include <vector>

#include "data/config/ServerDataSections.h"
#include "engine/anim/Animator.h"
#include "engine/time/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/world/ParticleSystem2D.h"
#include "framework/core/DateTime.h"
#include "framework/ui/BaseContext.h"
#include "rewards/common/ClosableView.h"
#include "rewards/slot/SlotComponent.h"
#include "shell/game/PlayerCounters.h"

class SlotContext : public Orvo::BaseContext {
 public:
  SlotContext();
  std::vector<TimeRewardItem> rewards;
  bool secondTime = false;
  bool watchBtnClicked = false;
};

class SlotView : public ClosableView {
 public:
  static constexpr const char* kVideoFrom = "slotmachine_pop";
  static constexpr const char* KEY_IS_OPEN_SLOT = "is_open_slot";
  static constexpr float kGrantEventDelay = 2.28f;

  engine::Ref<SlotComponent> s1, s2, s3;
  engine::Ref<engine::GameObject> goLight;
  // The lever (state "bar"), the spin button's press (state "onSpin") and the optional win
  // particles.
  engine::Ref<engine::Animator> animatorBar;
  engine::Ref<engine::Animator> btnSpinAnimator;
  engine::Ref<engine::ParticleSystem2D> particleSystem;
  engine::Ref<engine::ui::Text> txtRewardTit;
  engine::Ref<engine::GameObject> rewardTitPanel, rewardTitStartPos, rewardTitEndPos;
  engine::Ref<engine::GameObject> goGuide;
  engine::Ref<engine::GameObject> mask;
  engine::Ref<engine::GameObject> panelNewPlayer;
  engine::Ref<engine::GameObject> panelGold, goldStartPos;
  engine::Ref<engine::GameObject> panelDouble, knifeLight;
  engine::Ref<engine::ui::Text> txtDoubleSpin;
  engine::Ref<engine::GameObject> panelOneSprite, oneSpriteEndPos;
  engine::Ref<engine::ui::Image> oneSpriteImage;
  engine::Ref<engine::ui::Text> oneSpriteDes;
  engine::Ref<engine::ui::Button> btnSpin, btnWatchVideo, btnNo;
  // The coin counter (its button opens the coin shop; its icon pulses when the first coin of
  // a coin reward arrives).
  engine::Ref<engine::ui::Button> btnCoin;
  engine::Ref<GoldInfoUI> goldInfoUI;
  engine::Ref<engine::ui::Text> txtGold;

  std::vector<TimeRewardItem> rewards;
  std::string videoFrom = kVideoFrom;
  int oriGold = 0;
  int addCoin = 0;
  bool isSpainning = false;
  // The index drawn by the last spin (-1 before one) and how the spin ended (tests).
  int lastIndex = -1;
  bool offerShown() const { return panelDouble && panelDouble->activeSelf(); }
  // True once the running spin's reward was granted (a spin pays once).
  bool spinPaid() const { return spinPaid_; }
  bool finished() const { return finished_; }

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnPause(Orvo::ContextPtr) override {}
  void OnResume(Orvo::ContextPtr) override {}

  void OnBtnSpinClicked();
  void OnBtnWatchVideoClicked();
  void OnBtnNoClicked();
  void OnBtnCoinClicked();
  void OnVideoCompleted(const std::string& from);
  void OnVideoCloseed(const std::string& from);
  void OnSpinFinished(int index);

  static void Describe(engine::TypeBuilder<SlotView>& t);

 private:
  SlotContext* Context() const;
  engine::Routine SpinTask(int index);
  void ShowCoinFlight();
  void ShowBigIcon(const std::string& rewardStr);
  void EndTest();
  void ShowDoubleOffer();
  void DialogExit();
  void RefreshGold(int value);
  // Grants the reward of `index` once per spin; false when it was granted already.
  bool PayOnce(int index, float eventDelay);
  // Stores the opening's time as the last timed reward, once per opening.
  void StoreOpening();
  engine::RoutineHandle spinTask_;
  engine::SequenceRef shine_;
  engine::SequenceRef bigIcon_;
  bool spinPaid_ = false;
  bool finished_ = false;
  DateTime openedAt_;
  bool openingPending_ = false;
};
