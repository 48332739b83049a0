// The settings and language screens over the real templates, after the real start-up: stored
// switches, the two hidden doors, the language choice changing every shown text, night mode,
// the copy button and the outside links. With KIVORA_SCREENSHOT_DIR set, pictures of both
// screens (day and night) are written there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/config/GlobalGameConfig.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Platform.h"
#include "framework/audio/AudioManager.h"
#include "framework/skin/SkinManager.h"
#include "framework/text/LanguagesManager.h"
#include "framework/text/Localization.h"
#include "framework/util/ColorUtil.h"
#include "services/share/ShareManager.h"
#include "shell/debug/TestInfoView.h"
#include "shell/dialogs/DialogLogic.h"
#include "shell/settings/LanguageSettingView.h"
#include "shell/settings/Reporter.h"
#include "shell/settings/SettingView.h"
#include "shell/settings/SettingsClipboard.h"
#include "shell/settings/SettingsRegistration.h"
#include "tests/shell/road_fixture.h"

namespace {

// Runs the real start-up to the home screen for each test and gives helpers to open the two
// screens. Much of what the tests touch is static, so whatever a test changes there has to be put
// back by TearDown or by the test itself.
class Settings : public road::App {
 protected:
  // The components are registered before start-up so that the screen templates can find them. The
  // notification hook is also in place by then, so a call made while a screen opens is recorded
  // too.
  void SetUp() override {
    RegisterShellSettingsComponents();
    SettingsClipboard::ResetForTests();
    SettingView::UpdateNotification = [this](bool on) { notified.push_back(on); };
    ASSERT_TRUE(StartToHome());
  }
  // The hook captures this fixture and has to go before the fixture does. The log viewer is held
  // by a static reference that outlives the test, so its object is destroyed first and the
  // reference dropped after.
  void TearDown() override {
    SettingView::UpdateNotification = nullptr;
    if (SettingView::reporterObj) engine::GameObject::Destroy(SettingView::reporterObj.get());
    SettingView::reporterObj.reset();
  }
  // Pushes a new context on every call and steps half a second so that the screen is up before its
  // view is looked up.
  SettingView* Open() {
    Orvo::ContextManager::Instance()->Push(std::make_shared<SettingContext>());
    app.StepSeconds(0.5);
    return View<SettingView>(Orvo::UIType::SettingView);
  }
  LanguageSettingView* OpenLanguages(SettingView* settings) {
    settings->btnLanguage->onClick.Invoke();
    app.StepSeconds(0.5);
    return View<LanguageSettingView>(Orvo::UIType::LanguageSettingView);
  }
  // Passes over copies that are empty or already destroyed, and those without a toggle, so the
  // result holds only live language rows in list order.
  static std::vector<engine::ui::Toggle*> LanguageToggles(LanguageSettingView* view) {
    std::vector<engine::ui::Toggle*> out;
    for (auto& ref : view->mCaches)
      if (ref && !ref->IsDestroyed())
        if (auto* t = ref->GetComponent<engine::ui::Toggle>()) out.push_back(t);
    return out;
  }
  static std::string TitleText(SettingView* v) {
    return v->gameObject()->Find("header/title")->GetComponent<engine::ui::Text>()->text;
  }
  // Feeds the taps straight to the handler, without the tap areas of the template.
  void Taps(SettingView* v, std::initializer_list<int> orders) {
    for (int o : orders) v->onOpenTest(o);
  }
  static bool TestInfoOnTop() { return dynamic_cast<TestInfoContext*>(Top()) != nullptr; }

  // Every value passed to the notification hook, in order; its length shows how often the hook
  // ran.
  std::vector<bool> notified;
};

TEST_F(Settings, TheTogglesShowTheStoredSwitchesAndTheNotificationSwitchReschedules) {
  // Both values are stored before the screen opens, because the toggles take their state from the
  // store at that moment.
  OPrefs::SetValue(OPrefs::KEY_NOTIFICATION_SWITCH, false);
  AudioManager::IsMuted(true);
  SettingView* v = Open();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->gameObject()->activeSelf());
  EXPECT_FALSE(v->toggleNotification->isOn());
  EXPECT_FALSE(v->toggleSound->isOn());
  EXPECT_FALSE(v->toggleNightMode->isOn());
  EXPECT_TRUE(notified.empty()) << "showing the stored state notifies nothing";
  EXPECT_EQ(v->deviceID->text, engine::Platform::deviceId());
  EXPECT_EQ(v->version->text, std::string("Kivora V") + NewFeaturesLogic::kAppVersion);
  EXPECT_EQ(v->txtLanguageType->text, "English");

  v->toggleNotification->SetIsOn(true);
  EXPECT_TRUE(OPrefs::GetValue<bool>(OPrefs::KEY_NOTIFICATION_SWITCH));
  // Comparing the whole list proves that one change led to exactly one call.
  EXPECT_EQ(notified, std::vector<bool>({true}));
  v->toggleSound->SetIsOn(true);
  EXPECT_FALSE(AudioManager::IsMuted());

  v->btnBack->onClick.Invoke();
  app.StepSeconds(0.5);
  EXPECT_TRUE(HomeOnTop());
  // The store is changed while the screen is closed, so a toggle that kept its earlier state would
  // still be on.
  OPrefs::SetValue(OPrefs::KEY_NOTIFICATION_SWITCH, false);
  v = Open();
  EXPECT_FALSE(v->toggleNotification->isOn()) << "reopening re-reads the store";
}

// The handler keeps orderIndex, the number of correct taps so far, and the eighth correct tap
// opens the panel and sets it back to 0.
TEST_F(Settings, TheHiddenTapSequenceOpensTheTestPanelAndRestartsOnAWrongTap) {
  SettingView* v = Open();
  ASSERT_NE(v, nullptr);
  const auto& order = v->testOrder;
  ASSERT_EQ(order[0], 3);
  // A wrong tap that is the first entry restarts the attempt with that tap counted.
  Taps(v, {order[0], order[1], order[0]});
  EXPECT_EQ(v->orderIndex, 1);
  // One tap is already counted, so these six bring the index to 7, one short of the full sequence.
  Taps(v, {order[1], order[2], order[3], order[4], order[5], order[6]});
  EXPECT_FALSE(TestInfoOnTop());
  v->onOpenTest(order[7]);
  app.StepSeconds(0.5);
  EXPECT_TRUE(TestInfoOnTop());
  EXPECT_EQ(v->orderIndex, 0);
  // A wrong tap that is not the first entry starts over from nothing.
  v->onOpenTest(order[0]);
  EXPECT_EQ(v->orderIndex, 1);
  // Picks an area that differs from the first entry; with order[0] at 3 this is area 0.
  v->onOpenTest(order[0] == 0 ? 1 : 0);
  EXPECT_EQ(v->orderIndex, 0);
  // Tapping through the areas of the template works the same way.
  Orvo::ContextManager::Instance()->Pop(Orvo::UIType::TestInfoView);
  app.StepSeconds(0.5);
  ASSERT_EQ(v->testAreas.size(), 4u);
  // The entries double as indices into the four tap areas, so each must lie between 0 and 3.
  for (int o : order) v->testAreas[static_cast<size_t>(o)]->onClick.Invoke();
  app.StepSeconds(0.5);
  EXPECT_TRUE(TestInfoOnTop());
}

TEST_F(Settings, EnoughSoundChangesOpenTheLogViewerAndTheNextRunHidesIt) {
  ClientVersion::SetIsTestClient(true);  // the result lines go through the switched log
  SettingView* v = Open();
  // Each step sets the opposite of the current state, so every call is a real change and counts
  // towards the threshold.
  for (int i = 0; i < SettingView::kReporterTaps; ++i) v->toggleSound->SetIsOn(!v->toggleSound->isOn());
  EXPECT_FALSE(SettingView::reporterObj) << "the door opens only beyond the threshold";
  v->toggleSound->SetIsOn(!v->toggleSound->isOn());
  ASSERT_TRUE(SettingView::reporterObj);
  EXPECT_TRUE(SettingView::reporterObj->activeSelf());
  EXPECT_EQ(SettingView::reporterObj->name(), "Reporter");
  EXPECT_FALSE(SettingView::reporterObj->GetComponent<Reporter>()->txtLog->text.empty());
  EXPECT_TRUE(app.LogContains("report:1"));
  // The count starts again once the viewer opens, so hiding it takes a full new run.
  EXPECT_EQ(v->clickedCount, 0);

  // The bound is inclusive on purpose: this makes kReporterTaps + 1 presses, the same number that
  // opened the viewer.
  for (int i = 0; i <= SettingView::kReporterTaps; ++i) v->btnReporter->onClick.Invoke();
  EXPECT_FALSE(SettingView::reporterObj->activeSelf());
  EXPECT_TRUE(app.LogContains("report:2"));
}

TEST_F(Settings, TheLanguageListHasOneToggleOnAndChoosingChangesEveryShownText) {
  SettingView* v = Open();
  const std::string englishTitle = TitleText(v);
  LanguageSettingView* lang = OpenLanguages(v);
  ASSERT_NE(lang, nullptr);
  auto toggles = LanguageToggles(lang);
  // Every configured language has a row except the system entry, hence one less than the
  // configurations.
  ASSERT_EQ(toggles.size(), Localization::configs().size() - 1);
  int on = 0;
  for (auto* t : toggles) {
    EXPECT_NE(t->gameObject()->name(), "system");
    if (t->isOn()) {
      ++on;
      EXPECT_EQ(t->gameObject()->name(), "en");
    }
  }
  EXPECT_EQ(on, 1);
  // The English toggle is on because English is in effect, yet the stored choice remains system.
  // Setting the toggles while the list is built must not count as the player's choice.
  EXPECT_EQ(LanguagesManager::Instance()->LanguageType(), enLanguage::system)
      << "opening the list chooses nothing";

  engine::ui::Toggle* german = nullptr;
  for (auto* t : toggles)
    if (t->gameObject()->name() == "de") german = t;
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(german->gameObject()->Find("Label")->GetComponent<engine::ui::Text>()->text, "Deutsch");
  // Switching the toggle on is the whole choice; the texts below are checked without stepping a
  // frame, so they have to change within this call.
  german->SetIsOn(true);
  EXPECT_EQ(LanguagesManager::Instance()->LanguageType(), enLanguage::de);
  EXPECT_EQ(v->txtLanguageType->text, "Deutsch") << "the settings screen below follows at once";
  EXPECT_EQ(TitleText(v), "Einstellungen");
  EXPECT_NE(TitleText(v), englishTitle);

  lang->btnBack->onClick.Invoke();
  app.StepSeconds(0.5);
  EXPECT_FALSE(lang->gameObject()->activeSelf());
  EXPECT_TRUE(lang->mCaches.empty()) << "the copies go with the screen";
  // The choice is put back so that German does not carry over into later tests.
  LanguagesManager::Instance()->ChangeLanguage(enLanguage::system);
}

TEST_F(Settings, NightModeRecoloursTheOpenScreenAndIsStored) {
  SettingView* v = Open();
  // The same image is read after each switch, so the open screen itself must be recoloured,
  // without being opened again.
  auto* bg = v->gameObject()->GetComponent<engine::ui::Image>();
  EXPECT_EQ(bg->color, ColorUtil::HexToColor("F6F6F6FF"));
  v->toggleNightMode->SetIsOn(true);
  EXPECT_TRUE(SkinManager::isNightMode());
  EXPECT_EQ(bg->color, ColorUtil::HexToColor("26304bff"));
  v->toggleNightMode->SetIsOn(false);
  EXPECT_FALSE(SkinManager::isNightMode());
  EXPECT_EQ(bg->color, ColorUtil::HexToColor("F6F6F6FF"));
}

TEST_F(Settings, CopyInviteAndTheLinksUseTheirServices) {
  SettingView* v = Open();
  v->btnCopy->onClick.Invoke();
  EXPECT_EQ(SettingsClipboard::lastText(), engine::Platform::deviceId());

  // The counter is a running total, so only its growth by one is checked.
  const int shares = ShareManager::shareCount;
  v->btnInvite->onClick.Invoke();
  EXPECT_EQ(ShareManager::shareCount, shares + 1);

  int opened = 0;
  // This hook and the mail hook below capture locals by reference, so each is cleared before the
  // test returns.
  SettingView::OpenUrl = [&](const std::string&) { ++opened; };
  v->btnFacebook->onClick.Invoke();  // no social page is configured: nothing is opened
  EXPECT_EQ(opened, 0);
  SettingView::OpenUrl = nullptr;

  std::string mailed;
  SettingView::ContactUs = [&](const std::string& body) { mailed = body; };
  // The mail body comes from this second hook and is handed on to ContactUs, so the text seen
  // there shows that the two are joined.
  SettingView::DefaultMailContent = [] { return std::string("report"); };
  v->btnFeedback->onClick.Invoke();
  EXPECT_EQ(mailed, "report");
  SettingView::ContactUs = nullptr;
  SettingView::DefaultMailContent = nullptr;
}

TEST_F(Settings, RatingAndTheSocialPageOpenThroughTheLinkOpener) {
  SettingView* v = Open();
  // Here OpenUrl is left unset, so the buttons go through to the link opener, which keeps a list.
  // Clearing it first makes the comparison exact.
  engine::LinkOpener::ClearRecorded();
  LocalGlobalSetting::facebookUrl = "https://social.example/kivora";
  LocalGlobalSetting::rateUsUrl = "https://store.example/kivora?rate=1";
  v->btnFacebook->onClick.Invoke();
  v->btnRateus->onClick.Invoke();
  EXPECT_EQ(engine::LinkOpener::recorded(),
            std::vector<std::string>({"https://social.example/kivora", "https://store.example/kivora?rate=1"}));
  EXPECT_TRUE(GameData::IsRateus());

  // Only web addresses are handed to the opener.
  engine::LinkOpener::ClearRecorded();
  // The cases are a script, a local file, an app's own scheme and a web address with a space in
  // its host; none may reach the opener.
  for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "fb://page/1", "https://a b"}) {
    LocalGlobalSetting::facebookUrl = url;
    v->btnFacebook->onClick.Invoke();
  }
  EXPECT_TRUE(engine::LinkOpener::recorded().empty());
  // Both addresses are static, and another test relies on no social page being configured.
  LocalGlobalSetting::facebookUrl.clear();
  LocalGlobalSetting::rateUsUrl.clear();
}

// Takes pictures for a person to look at and compares no pixels; a test fails only if a screen
// does not open or a picture cannot be written.
class SettingsScreenshots : public Settings {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("KIVORA_SCREENSHOT_DIR");
    // The skip returns before the costly start-up. GoogleTest then leaves out the test body but
    // still calls TearDown, which copes with a viewer that was never made.
    if (!dir || !*dir) GTEST_SKIP() << "KIVORA_SCREENSHOT_DIR not set";
    outDir = dir;
    Settings::SetUp();
  }
  bool Shot(const std::string& name) { return app.driver().Screenshot(outDir + "/" + name); }
  std::string outDir;
};

TEST_F(SettingsScreenshots, BothScreensDayAndNight) {
  SettingView* v = Open();
  app.StepSeconds(0.5);
  EXPECT_TRUE(Shot("settings_day.png"));
  LanguageSettingView* lang = OpenLanguages(v);
  ASSERT_NE(lang, nullptr);
  app.StepSeconds(0.5);
  EXPECT_TRUE(Shot("language_day.png"));
  // The language screen is closed first because the night switch sits on the settings screen below
  // it.
  lang->btnBack->onClick.Invoke();
  app.StepSeconds(0.5);
  v->toggleNightMode->SetIsOn(true);
  app.StepSeconds(0.5);
  EXPECT_TRUE(Shot("settings_night.png"));
  OpenLanguages(v);
  app.StepSeconds(0.5);
  EXPECT_TRUE(Shot("language_night.png"));
  Orvo::ContextManager::Instance()->Push(std::make_shared<TestInfoContext>());
  app.StepSeconds(0.6);
  EXPECT_TRUE(Shot("testinfo_night.png"));
}

}  // namespace
