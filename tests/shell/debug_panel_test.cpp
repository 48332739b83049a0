// Test panels: the debug panel exists and acts only in a test client, drags keep their grip,
// the test information panel shows the versions and the log switch; the scale factor is
// computed once; the small event table drops emptied entries.
#include <gtest/gtest.h>

#include <string>

#include "data/config/ConfigVersion.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Template.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "engine/world/Camera.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/ViewComponents.h"
#include "game/Game.h"
#include "services/report/ReportError.h"
#include "shell/debug/DebugView.h"
#include "shell/debug/TestInfoView.h"
#include "shell/select/LevelSelectView.h"
#include "shell/settings/SettingsRegistration.h"

namespace {

// Takes the assets from the source tree, not from the copy in the build folder.
engine::testing::TestAppOptions SourceAssets() {
  engine::testing::TestAppOptions o;
  o.assetRoot = std::string(KIVORA_SOURCE_DIR) + "/assets";
  return o;
}

// Builds just enough for a panel to live in: registered components, the upward hooks and a UI
// root, without the game's start-up. Save data, reports, events and the open-levels switch are
// static, so they are reset before each test.
class DebugPanelTest : public ::testing::Test {
 protected:
  DebugPanelTest() : app(SourceAssets()) {
    // Registration comes before any template is made, since the templates are built from these
    // components.
    engine::ui::RegisterComponents();
    RegisterFrameworkViewComponents();
    RegisterShellSettingsComponents();
    game::InstallLayerHooks();  // the calls the lower layers make upward
    LogUtil::ResetForTests();
    GameData::ResetForTests();
    ReportError::Instance()->ClearForTests();
    OUIEventManager::Instance()->ResetForTests();
    DebugView::OpenAllLevels = false;
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
    root = engine::ui::CreateUiRoot();
  }
  // The managers are destroyed in the body, while the app member still exists.
  ~DebugPanelTest() override {
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    ClientVersion::SetIsTestClient(false);
    DebugView::OpenAllLevels = false;
    GameData::ResetForTests();
    engine::Log::SetCapture(false);
  }
  // The panel as the launcher makes it; empty once it has destroyed itself.
  engine::Ref<engine::GameObject> MakePanel() {
    // The reference becomes empty once its object is destroyed. It is checked before the frame, to
    // show that the template was found, and returned after it, when a panel in a release client
    // has removed itself.
    engine::Ref<engine::GameObject> go(engine::Template::Instantiate("View/DebugView"));
    EXPECT_TRUE(go);
    app.StepFrames(1);
    return go;
  }
  static engine::ui::Toggle* OpenLevelsToggle(DebugView* view) {
    return view->panel->Find("toggles/toggleOpenTestLevel")->GetComponent<engine::ui::Toggle>();
  }

  engine::testing::TestApp app;
  engine::ui::UiRoot root;
};

// Two lines of defence are checked: the panel does not outlive its first frame, and its actions
// test the client themselves, so one reached otherwise changes no levels, coins or reports.
TEST_F(DebugPanelTest, AReleaseClientNeverKeepsThePanelAndItsActionsDoNothing) {
  ClientVersion::SetIsTestClient(false);
  engine::Ref<engine::GameObject> go = MakePanel();
  EXPECT_FALSE(go);
  EXPECT_EQ(engine::Engine::Get().FindObjectOfType<DebugView>(true), nullptr);

  // Even a panel reached some other way refuses every action.
  auto* stray = engine::GameObject::Create("Stray");
  // Inactive first, so that attaching the component does not enable it and the actions can be
  // called on it directly.
  stray->SetActive(false);
  DebugView* view = stray->AddComponent<DebugView>();
  const int coins = GameData::GetPlayerData()->Coin();
  view->OnTestOpenLevelChanged(true);
  view->AddCoin();
  view->OnBtnUploadGameDataClicked();
  EXPECT_FALSE(DebugView::OpenAllLevels);
  EXPECT_FALSE(DebugView::OpenAllLevelsActive());
  // The hook is an optional function, so it is tested before the call. Unset counts as closed.
  EXPECT_FALSE((LevelSelectView::OpenAllLevels && LevelSelectView::OpenAllLevels()));
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins);
  EXPECT_TRUE(ReportError::Instance()->reports().empty());
}

// Drives the panel through its own controls, so the wiring from button to action is covered
// together with the effect.
TEST_F(DebugPanelTest, ATestClientsPanelOpensLevelsGrantsCoinsUploadsAndStoresTheBannerSize) {
  ClientVersion::SetIsTestClient(true);
  // Stored before the panel is made, because the dropdown is expected to open on the saved size.
  OPrefs::SetValue<int32_t>(DebugView::KEY_BANNER_SIZE, 2);
  engine::Ref<engine::GameObject> go = MakePanel();
  ASSERT_TRUE(go);
  DebugView* view = go->GetComponent<DebugView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->textVersion->text.rfind("版本号:", 0), 0u);
  EXPECT_EQ(view->inputFieldDid->text(), engine::Platform::deviceId());
  EXPECT_EQ(view->mDropdown->value(), 2);
  EXPECT_FALSE(OpenLevelsToggle(view)->isOn());

  OpenLevelsToggle(view)->SetIsOn(true);
  EXPECT_TRUE(DebugView::OpenAllLevelsActive());
  EXPECT_TRUE((LevelSelectView::OpenAllLevels && LevelSelectView::OpenAllLevels()));

  // The grant is measured against the coins already there, not against a fixed total.
  const int coins = GameData::GetPlayerData()->Coin();
  view->btnAddCoin->onClick.Invoke();
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + 1000);

  view->btnUpload->onClick.Invoke();
  ASSERT_EQ(ReportError::Instance()->reports().size(), 1u);
  EXPECT_EQ(ReportError::Instance()->reports()[0].rfind("UserGameData:{", 0), 0u);

  // The other direction of the banner size: changing the dropdown must write the choice back to
  // the preferences at once.
  view->mDropdown->SetValue(1);
  EXPECT_EQ(OPrefs::GetValue<int32_t>(DebugView::KEY_BANNER_SIZE), 1);

  view->SetTestServer(true);
  view->SetDevMode(false);
  EXPECT_EQ(view->textServer->text, "测试服:True");
  EXPECT_EQ(view->textDebug->text, "测试版:False");

  // The switch is a test client's only: a run that is no longer one ignores it.
  ClientVersion::SetIsTestClient(false);
  EXPECT_FALSE((LevelSelectView::OpenAllLevels && LevelSelectView::OpenAllLevels()));
  // Switched back on, so the closing below is tested on a test client's panel.
  ClientVersion::SetIsTestClient(true);

  // The click requests the destruction. The object is looked for after one more frame.
  view->btnClose->onClick.Invoke();
  app.StepFrames(1);
  EXPECT_TRUE(engine::Engine::Get().FindObjectOfType<DebugView>() == nullptr);
}

// The distance between pointer and panel is taken when the drag begins and kept during it. Without
// it the panel would jump to the pointer, here by 100 and 50, as soon as it was touched.
TEST_F(DebugPanelTest, ADraggedPanelKeepsTheGripItHadWhenTheDragBegan) {
  ClientVersion::SetIsTestClient(true);
  engine::Ref<engine::GameObject> go = MakePanel();
  ASSERT_TRUE(go);
  DebugView* view = go->GetComponent<DebugView>();
  engine::Transform& panel = view->panel->transform();
  const engine::Vec3 start = panel.position();

  engine::ui::PointerEventData e;
  e.pointerEnter = engine::Ref<engine::GameObject>(view->panel.get());
  e.position = {540 + 100, 960 + 50};  // screen pixels, off the panel's centre
  view->OnBeginDrag(e);
  EXPECT_NEAR(panel.position().x, start.x, 0.01f) << "beginning a drag does not move the panel";
  EXPECT_NEAR(panel.position().y, start.y, 0.01f);

  const engine::Vec3 before = panel.position();
  // 200 to the right and 300 down from the grip point, since y counts upwards. The panel must move
  // by the same amounts.
  e.position = {540 + 100 + 200, 960 + 50 - 300};
  view->OnDrag(e);
  const engine::Vec3 moved = panel.position();
  // The 1080x1920 screen shows the reference canvas 1:1, so pixels and world units agree.
  EXPECT_NEAR(moved.x - before.x, 200, 0.5f);
  EXPECT_NEAR(moved.y - before.y, -300, 0.5f);

  // A pointer over nothing with a rectangle leaves the panel where it is.
  e.pointerEnter.reset();
  // Far from the last position, so a panel that still followed the pointer would clearly move.
  e.position = {10, 10};
  view->OnDrag(e);
  EXPECT_NEAR(panel.position().x, moved.x, 0.01f);
  EXPECT_NEAR(panel.position().y, moved.y, 0.01f);
}

// Goes through the real view stack, unlike the other panel tests: the context is pushed, closed by
// its button and pushed again. The toggle has to follow the stored log switch and also change it.
TEST_F(DebugPanelTest, TheTestInformationPanelShowsVersionsAndSwitchesTheLog) {
  auto* cameraObject = engine::GameObject::Create("UICamera");
  cameraObject->SetTag("uiCamera");
  cameraObject->AddComponent<engine::Camera>();
  // The managers are made anew after the tagged camera, so it is there for them from the start.
  Orvo::UIManager::Destroy();
  Orvo::ContextManager::Destroy();
  Orvo::UIManager::Create();
  Orvo::ContextManager::Create();

  // A known start: the toggle must come up off, so that switching it on proves something.
  LogUtil::isLogOn(false);
  Orvo::ContextManager::Instance()->Push(std::make_shared<TestInfoContext>());
  app.StepSeconds(0.5);
  engine::GameObject* go = Orvo::UIManager::Instance()->GetSingleUI(Orvo::UIType::TestInfoView);
  ASSERT_NE(go, nullptr);
  auto* view = go->GetComponent<TestInfoView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(go->activeSelf());
  auto version = ConfigVersion::GetConfigVersion();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(view->levelVersion->text, "L-" + std::to_string(version->GameConfigVersion));
  EXPECT_EQ(view->dataVersion->text, "D-" + std::to_string(version->ServerConfigVersion));
  EXPECT_FALSE(view->log->isOn());

  view->log->SetIsOn(true);
  EXPECT_TRUE(LogUtil::isLogOn());
  view->btnClose->onClick.Invoke();
  app.StepSeconds(0.5);
  // Closing hides the view and empties the stack but keeps the object, which is why the pointer
  // taken above can be read again after the second push.
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(Orvo::ContextManager::Instance()->GetCount(), 0);

  Orvo::ContextManager::Instance()->Push(std::make_shared<TestInfoContext>());
  app.StepSeconds(0.5);
  EXPECT_TRUE(view->log->isOn()) << "the toggle shows the stored switch on every entry";
  // The switch belongs to the whole process, so it is left off.
  LogUtil::isLogOn(false);
}

// The first read stores 1. The field is then overwritten by hand: a getter that computed again
// would return 1, one that uses the stored value returns 2.5.
TEST(GameDefineTest, TheScaleFactorIsComputedOnTheFirstReadOnly) {
  GameDefine::ResetForTests();
  EXPECT_EQ(GameDefine::AppScaleFactor(), 1.0f);
  GameDefine::_AppScaleFactor = 2.5f;
  EXPECT_EQ(GameDefine::AppScaleFactor(), 2.5f);
  GameDefine::ResetForTests();
}

// Both enumerations have a One with the value 0, so a table keyed by the number alone would mix
// their events up.
enum class ModelA { One, Two };
enum class ModelB { One };

// Checks the rules of the table: a listener is held once per event, adding it again moves it to
// the end, and removing the last one removes the entry.
TEST(ModelBaseTest, ListenersAreHeldOnceMoveToTheEndAndEmptiedEntriesLeave) {
  ModelBase model;
  std::string calls;
  // Only the addresses matter: they identify the listeners, so both need to live as long as the
  // model uses them.
  int keyA = 0, keyB = 0;
  // The cast throws when the payload is not exactly an int, so events sent to this listener have
  // to carry one.
  auto a = ModelBase::Listener::Keyed(
      &keyA, 0, [&](const std::any& p) { calls += "a" + std::to_string(std::any_cast<int>(p)); });
  auto b = ModelBase::Listener::Keyed(&keyB, 0, [&](const std::any&) { calls += "b"; });
  model.AddListener(ModelA::One, a);
  model.AddListener(ModelA::One, b);
  // The order was a, b and becomes b, a, so the event with 7 writes \"b\" and then \"a7\". Held
  // twice, a would have written twice.
  model.AddListener(ModelA::One, a);  // held once, now last
  model.SendEvent(ModelA::One, 7);
  EXPECT_EQ(calls, "ba7");

  calls.clear();
  model.SendEvent(ModelB::One, 1);  // another enumeration's equal value is another entry
  model.SendEvent(ModelA::Two, 1);
  EXPECT_EQ(calls, "");

  model.RemoveListener(ModelA::One, a);
  model.RemoveListener(ModelA::One, b);
  EXPECT_FALSE(model.HasEvent(ModelA::One));
  model.SendEvent(ModelA::One, 1);
  EXPECT_EQ(calls, "");

  model.AddListener(ModelB::One, b);
  // Disposing drops entries that still have listeners, without removing them one by one.
  model.Dispose();
  EXPECT_FALSE(model.HasEvent(ModelB::One));
}

}  // namespace
