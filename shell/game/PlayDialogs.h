// The small views of the play screen: the pause dialog, the free-coins (free-hint) dialog
// and the solving overlay.
//
// Contract:
// - PauseView (plain view): on entry the sound toggle is on exactly while the sound is muted,
//   the sound label names what the switch does next ("str_SoundOn" while muted,
//   "str_SoundOff" while it plays) and its icon is shown while the sound plays (the template's SoundMarks shows the
//   speaker or the mute mark, never both). A toggle change stores the mute switch and
//   redraws both. Resume/close pop the dialog; home pops everything and loads "Home" after
//   0.5 s with the home view; the level and section lists first switch the frame's buttons
//   off, pop everything and push their list once "Home" has loaded (the section list also
//   clears its red dot); ask-a-friend clears its red dot (announcing UI_PAUSE_RED_DOT), closes
//   and shares a screenshot 0.025 s after the exit. IsNeedRedDot() is true while either red
//   dot ("KEY_PAUSE_SECTION", "KEY_PAUSE_ASK_FRIEND") is due.
// - FreeHintView: shows "+" and the amount of its video reward (20 coins, the amount the
//   reward grants); its video button is interactable while a rewarded video is ready. OK
//   without a video shows the "str_Videoisloadi" toast; a watched video closes the dialog and
//   grants the coins (kind video, coin event 0.5 s later).
// - SolvingView: shown while entered.
// Main thread only.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimateView.h"
#include "framework/ui/BaseView.h"

class PauseContext : public Orvo::BaseContext {
 public:
  PauseContext() : Orvo::BaseContext(Orvo::UIType::PauseView) {}
};

class FreeHintContext : public Orvo::BaseContext {
 public:
  FreeHintContext() : Orvo::BaseContext(Orvo::UIType::FreeHintView) {}
};

class SolvingContext : public Orvo::BaseContext {
 public:
  SolvingContext() : Orvo::BaseContext(Orvo::UIType::SolvingView) {}
};

class PauseView : public Orvo::BaseView {
 public:
  static constexpr const char* KEY_PAUSE_SECTION = "KEY_PAUSE_SECTION";
  static constexpr const char* KEY_PAUSE_ASK_FRIEND = "KEY_PAUSE_ASK_FRIEND";

  engine::Ref<engine::ui::Text> txtSound;
  engine::Ref<engine::ui::Toggle> soundToggle;
  engine::Ref<engine::ui::Image> soundImg;
  engine::Ref<engine::ui::Button> btnResume;
  engine::Ref<engine::ui::Button> btnClose;
  engine::Ref<engine::ui::Button> btnHome;
  engine::Ref<engine::ui::Button> btnLevelSelect;
  engine::Ref<engine::ui::Button> btnSectionSelect;
  engine::Ref<engine::ui::Button> btnAskFriends;
  engine::Ref<engine::GameObject> sectionRedDot;
  engine::Ref<engine::GameObject> askFriendRedDot;
  bool hasAskFriendClick = false;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void InitUI();
  static bool IsNeedRedDot();

  void OnToggleSoundValueChanged(bool value);
  void OnBtnResumeClicked();
  void OnBtnCloseClicked();
  void OnBtnHome();
  void OnBtnLevelSelectClicked();
  void OnSectionSelect();
  void OnAskFriends();

  static void Describe(engine::TypeBuilder<PauseView>& t);

 protected:
  void Awake() override;

 private:
  void ShowRedDots();
  bool leaving_ = false;
};

class FreeHintView : public Orvo::AnimateView {
 public:
  // The coins of the free-coins video, shown and granted.
  static constexpr int kRewardCoins = 20;

  engine::Ref<engine::ui::Text> content;
  engine::Ref<engine::ui::Button> btnAd;
  engine::Ref<engine::ui::Button> btnClose;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void InitUi();
  void onOkClicked();
  void OnReward();

  static void Describe(engine::TypeBuilder<FreeHintView>& t);
};

class SolvingView : public Orvo::BaseView {
 public:
  void OnEnter(Orvo::ContextPtr context) override { SetActive(true); }
  void OnExit(Orvo::ContextPtr context) override { SetActive(false); }
};
