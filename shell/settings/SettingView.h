// The settings screen (view type SettingView) and its context.
//
// Contract:
// - OnEnter shows the view and fills it from the stored states without notifying the
//   toggles' handlers: sound on = not muted, night mode on = SkinManager::isNightMode(),
//   notifications on = "KIVORA_NOTIFICATION_SWITCH" (true when absent); txtLanguageType =
//   the display name of the effective current language, kept up to date through the
//   language-changed event while the view is entered; clickedCount = 0; deviceID = the
//   device id; version = kProductName + " V" + the app version. OnResume re-reads the sound
//   and notification toggles; OnExit hides the view and drops the language handler.
// - Handlers (bound to the template's controls when the view wakes): back pops the view;
//   sound sets mute = not value, shows the stored mute state again and counts one tap
//   toward the log viewer; notifications store the value and hand the value read back to
//   UpdateNotification; night mode calls SkinManager::changeNightMode; language pushes
//   LanguageSettingContext; rate calls GamePlayTimeLogic::DoRateUs; feedback hands
//   DefaultMailContent() to ContactUs; the social page opens LocalGlobalSetting::FACEBOOK_URL
//   through OpenUrl only when it is an http or https address; invite shares the `setting`
//   share text; copy puts deviceID's text on the clipboard (SettingsClipboard); the four
//   hidden tap areas call onOpenTest(0..3); btnReporter counts one tap.
// - Log viewer door: each counted tap adds 1 to clickedCount; when it exceeds
//   kReporterTaps, CreateReporter() runs and the count restarts at 0. CreateReporter flips
//   the viewer's visibility when it exists (code 2), else makes it from kReporterTemplate
//   as a root object named "Reporter", kept across scenes in reporterObj (code 1); a
//   visible viewer is told to show itself; "report:" + code is logged at error level.
// - Test panel door: onOpenTest(order) compares the taps one by one with testOrder (eight
//   entries 0..3): a match advances orderIndex and the eighth match pushes TestInfoContext
//   and restarts at 0; a mismatch restarts at 1 when the tap equals testOrder[0], else 0.
//   A template testOrder that is not eight entries of 0..3 is logged and the built-in one
//   is kept.
// - Outside services not reached through a header of their own are hooks (static
//   functions, null by default; a null hook is logged and does nothing): ContactUs and
//   DefaultMailContent (support mail), UpdateNotification (rescheduling local
//   notifications), OpenUrl (the platform's link opener).
// Main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/text/LanguagesManager.h"
#include "framework/ui/BaseContext.h"
#include "framework/ui/BaseView.h"

class SettingContext : public Orvo::BaseContext {
 public:
  SettingContext() : Orvo::BaseContext(Orvo::UIType::SettingView) {}
};

class LanguageSettingContext : public Orvo::BaseContext {
 public:
  LanguageSettingContext() : Orvo::BaseContext(Orvo::UIType::LanguageSettingView) {}
};

class SettingView : public Orvo::BaseView {
 public:
  static constexpr const char* kProductName = "Kivora";
  static constexpr const char* kReporterTemplate = "View/Reporter";
  static constexpr const char* kReporterName = "Reporter";
  // Taps (sound changes and reporter taps) beyond which the log viewer door opens.
  static constexpr int kReporterTaps = 6;
  static constexpr std::array<int, 8> kDefaultTestOrder{3, 1, 2, 0, 0, 2, 1, 3};

  engine::Ref<engine::ui::Image> toggleBackground;
  engine::Ref<engine::ui::Toggle> toggleSound;
  engine::Ref<engine::ui::Toggle> toggleNotification;
  engine::Ref<engine::ui::Toggle> toggleNightMode;
  engine::Ref<engine::ui::Text> txtLanguageType;
  engine::Ref<engine::ui::Text> deviceID;
  engine::Ref<engine::ui::Text> version;
  engine::Ref<engine::ui::Button> btnBack;
  engine::Ref<engine::ui::Button> btnLanguage;
  engine::Ref<engine::ui::Button> btnRateus;
  engine::Ref<engine::ui::Button> btnFeedback;
  engine::Ref<engine::ui::Button> btnFacebook;
  engine::Ref<engine::ui::Button> btnInvite;
  engine::Ref<engine::ui::Button> btnCopy;
  engine::Ref<engine::ui::Button> btnReporter;
  std::vector<engine::Ref<engine::ui::Button>> testAreas;  // orders 0..3

  int clickedCount = 0;
  static inline engine::Ref<engine::GameObject> reporterObj;
  std::array<int, 8> testOrder = kDefaultTestOrder;
  int orderIndex = 0;

  static inline std::function<void(const std::string&)> ContactUs;
  static inline std::function<std::string()> DefaultMailContent;
  static inline std::function<void(bool)> UpdateNotification;
  static inline std::function<void(const std::string&)> OpenUrl;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnResume(Orvo::ContextPtr context) override;

  void OnBtnBackClicked();
  void OnSoundToggleChanged(bool value);
  void OnNotificationToggleChanged(bool value);
  void OnNightModeToggleChanged(bool value);
  void OnBtnLanguageClicked();
  void OnBtnRateusClicked();
  void OnBtnSendFeedbackClicked();
  void OnLikeFacebookFanPageClicked();
  void OnBtnInviteFriendClicked();
  void OnBtnCopyClicked();
  void OnBtnReporter();
  void onOpenTest(int order);
  void CreateReporter();
  void RefreshLanguageText();

  static void Describe(engine::TypeBuilder<SettingView>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void CountReporterTap();
  void ShowStoredToggles();
  LanguagesManager::ChangeHandler LanguageHandler();
  void Subscribe(bool on);
  bool subscribed_ = false;
};
