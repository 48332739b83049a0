/*
 * Keeps the settings screen in step with stored state and turns its controls into calls on other
 * services. Awake binds the handlers, OnEnter fills the controls and subscribes to language
 * changes, and OnExit hides the view and unsubscribes. Stored states are put into the toggles
 * without notification, so opening the screen writes nothing back and counts no tap. Two hidden
 * doors keep separate progress: clickedCount for the log viewer and orderIndex for the test panel.
 * The viewer object sits in a static reference, so every instance of this view shares it.
 */
#include "shell/settings/SettingView.h"

#include <memory>

#include "data/config/GlobalGameConfig.h"
#include "data/flow/GamePlayTimeLogic.h"
#include "data/prefs/OPrefs.h"
#include "engine/core/GameObject.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Template.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/skin/SkinManager.h"
#include "framework/text/Localization.h"
#include "framework/ui/ContextManager.h"
#include "services/share/ShareManager.h"
#include "shell/debug/TestInfoView.h"
#include "shell/dialogs/DialogLogic.h"
#include "shell/settings/Reporter.h"
#include "shell/settings/SettingsClipboard.h"

using Orvo::ContextPtr;
using Orvo::UIType;

namespace {
template <class V>
void BindClick(const engine::Ref<engine::ui::Button>& button, V* view, void (V::*action)()) {
  // A control the template leaves unset is skipped. The listener holds a bare view pointer, so it
  // must not fire once the view is gone.
  if (button) button->onClick.AddListener([view, action] { (view->*action)(); });
}
template <class V>
void BindToggle(const engine::Ref<engine::ui::Toggle>& toggle, V* view, void (V::*action)(bool)) {
  if (toggle) toggle->onValueChanged.AddListener([view, action](bool on) { (view->*action)(on); });
}
}  // namespace

void SettingView::Describe(engine::TypeBuilder<SettingView>& t) {
  t.Field("toggleBackground", &SettingView::toggleBackground)
      .Field("toggleSound", &SettingView::toggleSound)
      .Field("toggleNotification", &SettingView::toggleNotification)
      .Field("toggleNightMode", &SettingView::toggleNightMode)
      .Field("txtLanguageType", &SettingView::txtLanguageType)
      .Field("deviceID", &SettingView::deviceID)
      .Field("version", &SettingView::version)
      .Field("btnBack", &SettingView::btnBack)
      .Field("btnLanguage", &SettingView::btnLanguage)
      .Field("btnRateus", &SettingView::btnRateus)
      .Field("btnFeedback", &SettingView::btnFeedback)
      .Field("btnFacebook", &SettingView::btnFacebook)
      .Field("btnInvite", &SettingView::btnInvite)
      .Field("btnCopy", &SettingView::btnCopy)
      .Field("btnReporter", &SettingView::btnReporter)
      .Field("testAreas", &SettingView::testAreas)
      .Custom(
          "testOrder",
          [](SettingView& v, const nlohmann::json& j, engine::LoadContext&) {
            // The whole array is checked before anything is written, so a bad entry cannot leave a
            // half-replaced order. Once ok is false the loop stops, which also keeps a non-array
            // value from being indexed.
            bool ok = j.is_array() && j.size() == v.testOrder.size();
            for (size_t i = 0; ok && i < j.size(); ++i)
              ok = j[i].is_number_integer() && j[i] >= 0 && j[i] <= 3;
            if (!ok) {
              LogUtil::LogError(
                  "SettingView: testOrder must be eight taps of 0..3; the built-in order is kept");
              return;
            }
            for (size_t i = 0; i < j.size(); ++i) v.testOrder[i] = j[i].get<int>();
          },
          [](const SettingView& v, engine::SaveContext&) { return nlohmann::json(v.testOrder); });
}

void SettingView::Awake() {
  BindClick(btnBack, this, &SettingView::OnBtnBackClicked);
  BindToggle(toggleSound, this, &SettingView::OnSoundToggleChanged);
  BindToggle(toggleNotification, this, &SettingView::OnNotificationToggleChanged);
  BindToggle(toggleNightMode, this, &SettingView::OnNightModeToggleChanged);
  BindClick(btnLanguage, this, &SettingView::OnBtnLanguageClicked);
  BindClick(btnRateus, this, &SettingView::OnBtnRateusClicked);
  BindClick(btnFeedback, this, &SettingView::OnBtnSendFeedbackClicked);
  BindClick(btnFacebook, this, &SettingView::OnLikeFacebookFanPageClicked);
  BindClick(btnInvite, this, &SettingView::OnBtnInviteFriendClicked);
  BindClick(btnCopy, this, &SettingView::OnBtnCopyClicked);
  BindClick(btnReporter, this, &SettingView::OnBtnReporter);
  // The index is captured by value and becomes the tap's order, so the sequence of testAreas in
  // the template decides which digit each area enters.
  for (size_t i = 0; i < testAreas.size(); ++i)
    if (testAreas[i]) testAreas[i]->onClick.AddListener([this, i] { onOpenTest(static_cast<int>(i)); });
}

// Covers a view destroyed while still entered, whose handler would otherwise stay registered with
// a dangling this. After a normal OnExit it does nothing.
void SettingView::OnDestroy() { Subscribe(false); }

// ---- lifecycle ----

void SettingView::ShowStoredToggles() {
  // Inverted, because the toggle means "sound on" while the stored state means "muted". A
  // notifying set would run OnSoundToggleChanged and count a tap toward the log viewer.
  if (toggleSound) toggleSound->SetIsOnWithoutNotify(!AudioManager::IsMuted());
  if (toggleNotification)
    toggleNotification->SetIsOnWithoutNotify(OPrefs::GetValue<bool>(OPrefs::KEY_NOTIFICATION_SWITCH, true));
}

void SettingView::OnEnter(ContextPtr context) {
  SetActive(true);
  ShowStoredToggles();
  if (toggleNightMode) toggleNightMode->SetIsOnWithoutNotify(SkinManager::isNightMode());
  RefreshLanguageText();
  Subscribe(true);
  clickedCount = 0;
  if (deviceID)
    deviceID->text = engine::Platform::initialized() ? engine::Platform::deviceId() : std::string();
  if (version) version->text = std::string(kProductName) + " V" + NewFeaturesLogic::kAppVersion;
}

void SettingView::OnResume(ContextPtr context) {
  Orvo::BaseView::OnResume(context);
  ShowStoredToggles();
}

void SettingView::OnExit(ContextPtr context) {
  SetActive(false);
  Subscribe(false);
}

// Registering and unregistering each build a new handler, and lambdas cannot be compared, so the
// key (this view and 0) has to stay the same in both for them to match.
LanguagesManager::ChangeHandler SettingView::LanguageHandler() {
  return LanguagesManager::ChangeHandler::Keyed(this, 0,
                                                [this](enLanguage, enLanguage) { RefreshLanguageText(); });
}

void SettingView::Subscribe(bool on) {
  // Makes repeated calls harmless: entering twice registers one handler, and OnExit followed by
  // OnDestroy unregisters once.
  if (on == subscribed_) return;
  subscribed_ = on;
  if (on)
    LanguagesManager::RegisterEvent(LanguageHandler());
  else
    LanguagesManager::UnRegisterEvent(LanguageHandler());
}

void SettingView::RefreshLanguageText() {
  if (!txtLanguageType) return;
  LanguagesManager* m = LanguagesManager::Instance();
  // Without a language manager the system language is shown instead.
  const enLanguage current =
      m ? m->GetLanguageType(m->LanguageType()) : Localization::GetSystemLocalization();
  txtLanguageType->text = Localization::GetLoacalDisplayName(current);
}

// ---- handlers ----

void SettingView::OnBtnBackClicked() { UIPopSelf(UIType::SettingView); }

void SettingView::OnSoundToggleChanged(bool value) {
  // IsMuted with an argument sets the state, without one it reads it. The toggle is then set from
  // the value read back, so it shows what the audio manager really holds, and without
  // notification, so this handler does not run again.
  AudioManager::IsMuted(!value);
  if (toggleSound) toggleSound->SetIsOnWithoutNotify(!AudioManager::IsMuted());
  CountReporterTap();
}

void SettingView::OnNotificationToggleChanged(bool value) {
  OPrefs::SetValue(OPrefs::KEY_NOTIFICATION_SWITCH, value);
  // The value is read back after storing, so the notification hook acts on what the preferences
  // now hold rather than on the raw toggle value.
  const bool stored = OPrefs::GetValue<bool>(OPrefs::KEY_NOTIFICATION_SWITCH, true);
  if (UpdateNotification)
    UpdateNotification(stored);
  else
    LogUtil::LogError("SettingView: no notification service to reschedule the notifications");
}

void SettingView::OnNightModeToggleChanged(bool value) {
  if (SkinManager* skin = SkinManager::Instance()) skin->changeNightMode(value);
}

void SettingView::OnBtnLanguageClicked() {
  Orvo::ContextManager::Instance()->Push(std::make_shared<LanguageSettingContext>());
}

void SettingView::OnBtnRateusClicked() {
  if (GamePlayTimeLogic* logic = GamePlayTimeLogic::Instance()) logic->DoRateUs();
}

void SettingView::OnBtnSendFeedbackClicked() {
  // Both hooks are needed, and calling an empty std::function throws, so they are tested together
  // before either is used.
  if (!ContactUs || !DefaultMailContent) {
    LogUtil::LogError("SettingView: no support mail service");
    return;
  }
  ContactUs(DefaultMailContent());
}

void SettingView::OnLikeFacebookFanPageClicked() {
  const std::string url = LocalGlobalSetting::FACEBOOK_URL();
  // The check comes before the hook, so OpenUrl receives only addresses that passed it.
  if (!engine::LinkOpener::IsWebAddress(url)) {
    LogUtil::Log("SettingView: no social page address that may be opened");
    return;
  }
  if (OpenUrl)
    OpenUrl(url);
  else
    LogUtil::LogError("SettingView: no link opener for " + url);
}

void SettingView::OnBtnInviteFriendClicked() {
  ShareManager::ShareResourceImage(ShareManager::GetShareText(enShareType::setting), enShareType::setting);
}

void SettingView::OnBtnCopyClicked() {
  if (deviceID) SettingsClipboard::SetText(deviceID->text);
}

void SettingView::OnBtnReporter() { CountReporterTap(); }

void SettingView::CountReporterTap() {
  ++clickedCount;
  // The comparison is strict: with kReporterTaps at 6, the seventh tap opens the door. Sound
  // changes and reporter taps share the count, so four of one and three of the other also reach
  // it.
  if (clickedCount > kReporterTaps) {
    CreateReporter();
    clickedCount = 0;
  }
}

void SettingView::CreateReporter() {
  int code = 0;
  // A viewer made earlier is only flipped, so the next full round of taps hides it if it is
  // showing, or brings it back if its close button hid it.
  if (reporterObj) {
    reporterObj->SetActive(!reporterObj->activeSelf());
    code = 2;
  } else {
    engine::InstantiateOptions options;
    options.name = kReporterName;
    engine::GameObject* go = engine::Template::Instantiate(kReporterTemplate, nullptr, options);
    if (!go) {
      LogUtil::LogError(std::string("SettingView: the log viewer ") + kReporterTemplate +
                        " could not be made");
      return;
    }
    // The reference is static and reused later, so the object has to survive scene changes.
    engine::GameObject::DontDestroyOnLoad(go);
    reporterObj = engine::Ref<engine::GameObject>(go);
    code = 1;
  }
  // The log is read again each time the viewer becomes visible, so it shows recent lines; a viewer
  // just hidden is not refilled.
  if (reporterObj->activeSelf())
    if (auto* reporter = reporterObj->GetComponent<Reporter>()) reporter->doShow();
  LogUtil::LogError("report:" + std::to_string(code));
}

void SettingView::onOpenTest(int order) {
  if (order == testOrder[static_cast<size_t>(orderIndex)]) {
    ++orderIndex;
    if (orderIndex >= static_cast<int>(testOrder.size())) {
      // Reset before the push, so orderIndex is a valid index into testOrder again for the next
      // tap.
      orderIndex = 0;
      Orvo::ContextManager::Instance()->Push(std::make_shared<TestInfoContext>());
    }
  } else {
    // A wrong tap may itself begin a new attempt. With the built-in order 3, 1, 2, ..., the taps
    // 3, 1, 3 fail at the third tap but leave orderIndex at 1, so the next expected tap is 1.
    orderIndex = order == testOrder[0] ? 1 : 0;
  }
}
