/*
 * Runs the pause dialog and the free-coins dialog of the play screen, from button wiring to the
 * navigation, sharing or coin grant that a tap leads to. Buttons are wired once when a view wakes,
 * and each entry then redraws the view from the stored mute switch, red-dot flags and video
 * availability. Pause actions either pop just the dialog or clear the whole view stack and load
 * the home scene after a delay. Work that must outlast a view is handed on: the share request
 * waits in a flag until exit, and the video reward arrives through a callback.
 */
#include "shell/game/PlayDialogs.h"

#include "data/save/GameData.h"
#include "engine/time/Timers.h"
#include "framework/audio/AudioManager.h"
#include "framework/events/UIEvent.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/text/MultiText.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "services/ads/AdTool.h"
#include "services/share/ShareManager.h"
#include "shell/game/ShellSettings.h"
#include "shell/select/SectionSelectContext.h"
#include "shell/toast/Toast.h"

using Orvo::ContextPtr;
using Orvo::UIType;

namespace {
// A null button is skipped, so a template may leave one out. The listener keeps the raw view
// pointer, so the view must live as long as its button can be clicked.
template <class V>
void Bind(const engine::Ref<engine::ui::Button>& button, V* view, void (V::*action)()) {
  if (button) button->onClick.AddListener([view, action] { (view->*action)(); });
}
}  // namespace

// ---- PauseView ----

void PauseView::Describe(engine::TypeBuilder<PauseView>& t) {
  t.Field("txtSound", &PauseView::txtSound)
      .Field("soundToggle", &PauseView::soundToggle)
      .Field("soundImg", &PauseView::soundImg)
      .Field("btnResume", &PauseView::btnResume)
      .Field("btnClose", &PauseView::btnClose)
      .Field("btnHome", &PauseView::btnHome)
      .Field("btnLevelSelect", &PauseView::btnLevelSelect)
      .Field("btnSectionSelect", &PauseView::btnSectionSelect)
      .Field("btnAskFriends", &PauseView::btnAskFriends)
      .Field("sectionRedDot", &PauseView::sectionRedDot)
      .Field("askFriendRedDot", &PauseView::askFriendRedDot);
}

// Listeners are added here and not in OnEnter, because each further entry would add them again and
// one tap would then run its action several times.
void PauseView::Awake() {
  Bind(btnResume, this, &PauseView::OnBtnResumeClicked);
  Bind(btnClose, this, &PauseView::OnBtnCloseClicked);
  Bind(btnHome, this, &PauseView::OnBtnHome);
  Bind(btnLevelSelect, this, &PauseView::OnBtnLevelSelectClicked);
  Bind(btnSectionSelect, this, &PauseView::OnSectionSelect);
  Bind(btnAskFriends, this, &PauseView::OnAskFriends);
  if (soundToggle) soundToggle->onValueChanged.AddListener([this](bool on) { OnToggleSoundValueChanged(on); });
}

bool PauseView::IsNeedRedDot() {
  return GameData::IsNeedRedDot(KEY_PAUSE_SECTION) || GameData::IsNeedRedDot(KEY_PAUSE_ASK_FRIEND);
}

void PauseView::ShowRedDots() {
  if (sectionRedDot) sectionRedDot->SetActive(GameData::IsNeedRedDot(KEY_PAUSE_SECTION));
  if (askFriendRedDot) askFriendRedDot->SetActive(GameData::IsNeedRedDot(KEY_PAUSE_ASK_FRIEND));
}

void PauseView::OnEnter(ContextPtr) {
  SetActive(true);
  // Re-arms the three leaving buttons; left true from an earlier exit, it would make them ignore
  // every tap.
  leaving_ = false;
  InitUI();
  // Set without notifying, so that opening the dialog does not run the toggle handler and write
  // the mute switch back.
  if (soundToggle) soundToggle->SetIsOnWithoutNotify(AudioManager::IsMuted());
  ShowRedDots();
}

void PauseView::InitUI() {
  const bool muted = AudioManager::IsMuted();
  if (txtSound)
    // The label names what the switch does next: turn the sound on while it is muted, off
    // while it plays; the icon beside it shows the state the player hears.
    if (auto* label = txtSound->gameObject()->GetComponent<MultiText>()) label->SetKey(muted ? "str_SoundOn" : "str_SoundOff");
  if (soundImg) soundImg->SetEnabled(!muted);
}

void PauseView::OnExit(ContextPtr) {
  SetActive(false);
  // Cleared before the share is scheduled, so a later exit through Resume does not share again.
  // The timer callback captures nothing and does not need this view.
  if (hasAskFriendClick) {
    hasAskFriendClick = false;
    engine::Timers::After(0.025, [] {
      ShareManager::ShareImage(ShareManager::GetShareText(enShareType::askfriend), enShareType::askfriend);
    });
  }
}

void PauseView::OnToggleSoundValueChanged(bool value) {
  // With an argument IsMuted stores the switch; this must come before InitUI, which reads it back.
  AudioManager::IsMuted(value);
  InitUI();
}

void PauseView::OnBtnResumeClicked() { Orvo::ContextManager::Instance()->Pop(UIType::PauseView, true); }

void PauseView::OnBtnCloseClicked() { Orvo::ContextManager::Instance()->Pop(UIType::PauseView, true); }

void PauseView::OnBtnHome() {
  // One flag guards home and both lists: during the 0.5 s before the load, a second tap on any of
  // them would otherwise queue another load.
  if (leaving_) return;
  leaving_ = true;
  Orvo::ContextManager::Instance()->PopAll();
  OrvoSceneManager::DelayLoadToHome(0.5f, true, nullptr);
}

void PauseView::OnBtnLevelSelectClicked() {
  if (leaving_) return;
  leaving_ = true;
  OUIEventHelper::DisableGameViewButtons();
  Orvo::ContextManager::Instance()->PopAll();
  OrvoSceneManager::DelayLoadToHome(0.5f, false,
                                    [] { Orvo::ContextManager::Instance()->Push(std::make_shared<LevelSelectContext>()); });
}

void PauseView::OnSectionSelect() {
  if (leaving_) return;
  leaving_ = true;
  OUIEventHelper::DisableGameViewButtons();
  Orvo::ContextManager::Instance()->PopAll();
  OrvoSceneManager::DelayLoadToHome(
      0.5f, false, [] { Orvo::ContextManager::Instance()->Push(std::make_shared<SectionSelectContext>(-1, false)); });
  if (GameData::IsNeedRedDot(KEY_PAUSE_SECTION)) GameData::SetNeedRedDot(KEY_PAUSE_SECTION, false);
}

void PauseView::OnAskFriends() {
  // Must be set before the Pop below, since OnExit reads it to decide whether to share.
  hasAskFriendClick = true;
  if (GameData::IsNeedRedDot(KEY_PAUSE_ASK_FRIEND)) {
    GameData::SetNeedRedDot(KEY_PAUSE_ASK_FRIEND, false);
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_PAUSE_RED_DOT);
  }
  Orvo::ContextManager::Instance()->Pop(UIType::PauseView, true);
}

// ---- FreeHintView ----

void FreeHintView::Describe(engine::TypeBuilder<FreeHintView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("content", &FreeHintView::content).Field("btnAd", &FreeHintView::btnAd).Field("btnClose", &FreeHintView::btnClose);
}

void FreeHintView::OnAwake() {
  Bind(btnAd, this, &FreeHintView::onOkClicked);
  if (btnClose) btnClose->onClick.AddListener([this] { UIPopSelf(UIType::FreeHintView); });
}

void FreeHintView::OnEnter(ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  InitUi();
}

void FreeHintView::InitUi() {
  if (content) content->text = "+" + std::to_string(kRewardCoins);
  // Availability is sampled only on entry and after a reward, so onOkClicked asks again at the
  // moment of the tap.
  if (btnAd) btnAd->SetInteractable(AdTool::inst().IsRewardAvaiable());
}

void FreeHintView::onOkClicked() {
  if (!AdTool::inst().IsRewardAvaiable()) {
    Toast::showToast(MultiUtils::GetString("str_Videoisloadi"));
    return;
  }
  // The callback runs later, so it holds a Ref and tests it before touching the view.
  engine::Ref<FreeHintView> self(this);
  AdTool::inst().ShowVideo("FreeHintView", [self] {
    if (self) self->OnReward();
  });
}

void FreeHintView::OnReward() {
  UIPopSelf(UIType::FreeHintView);
  GameData::GetPlayerData()->AddCoin(kRewardCoins, enCoinChangeType::video, true, kVideoCoinDelay);
  if (btnAd) btnAd->SetInteractable(AdTool::inst().IsRewardAvaiable());
}

void FreeHintView::OnExit(ContextPtr context) { Orvo::AnimateView::OnExit(context); }

// The object stays active until the exit animation has ended; deactivating it in OnExit would hide
// it before the animation could be seen.
void FreeHintView::OnExitAnimateEnd(ContextPtr) { SetActive(false); }
