// The start-up chain over the real assets: first scene, "Loading", the launcher's stages and
// callbacks, the hand-over to "Home"; the launcher settings file; the upgrade migration.
#include <gtest/gtest.h>

#include <string>

#include "data/config/GameConfig.h"
#include "data/flow/GamePlayTimeLogic.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "rewards/newplayer/NewPlayerRewardLogic.h"
#include "rewards/unlock/UnlockContexts.h"
#include "shell/dialogs/CommonDialogs.h"
#include "shell/dialogs/DialogLogic.h"
#include "tests/shell/road_fixture.h"

namespace {

using road::App;

class StartupChain : public App {};

TEST_F(StartupChain, FirstSceneReachesHomeWithTheRealAssets) {
  ASSERT_TRUE(StartToHome());
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "Home");
  EXPECT_EQ(engine::Time::targetFrameRate(), 30);
  // The launcher view is gone once the home scene is up; the home view shows the fill card.
  EXPECT_EQ(LauncherView::Instance(), nullptr);
  HomeView* home = View<HomeView>(Orvo::UIType::HomeView);
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->gameObject()->activeInHierarchy());
  ASSERT_GE(home->cards().size(), 2u);
  EXPECT_EQ(home->cards().front()->name(), "FILL");
  EXPECT_EQ(home->cards().back()->name(), "Coming soon");
  // The chain initialised what the home screen and the road need.
  EXPECT_TRUE(Orvo::GameConfig::IsInitialized());
  EXPECT_TRUE(GameData::GetGameUnLockData()->IsUnlock("FILL"));
  EXPECT_EQ(Orvo::GameLauncher::Instance()->stage(), 5);
  // Exactly one home context: the launcher pushed it, the scene manager did not.
  EXPECT_EQ(Orvo::ContextManager::Instance()->GetCount(), 1);
}

TEST_F(StartupChain, AutoDialogQueueIsRegisteredInItsPriorityOrder) {
  ASSERT_TRUE(StartToHome());
  DialogLogic* queue = DialogLogic::Instance();
  ASSERT_TRUE(queue->initialized());
  const auto& d = queue->dialogs();
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0], static_cast<IDiaplayDialog*>(NewFeaturesLogic::Instance()));
  EXPECT_EQ(d[1], static_cast<IDiaplayDialog*>(UnlockGameLogic::Instance()));
  EXPECT_EQ(d[2], static_cast<IDiaplayDialog*>(NewPlayerRewardLogic::Instance()));
  EXPECT_EQ(d[3], static_cast<IDiaplayDialog*>(DialogAdapter::For<GamePlayTimeLogic>()));
  EXPECT_EQ(d[4], static_cast<IDiaplayDialog*>(UnlockDailyMatchLogic::Instance()));
  // The play-time logic exists (its counting runs from the start-up on).
  EXPECT_TRUE(GamePlayTimeLogic::HasInstance());
}

TEST_F(StartupChain, FirstSceneWaitsOneFrameBelowNinetyPercent) {
  engine::SceneManager::LoadScene(game::FirstSceneName());
  auto* starter = app.engine().FindObjectOfType<FirstScene>();
  ASSERT_NE(starter, nullptr);
  app.StepFrames(2);
  // The load was requested in the starter's first frame, when nothing was read yet.
  EXPECT_LT(starter ? starter->readProgress : 1.f, 0.9f);
  EXPECT_TRUE(starter->waitedFrame);
  ASSERT_TRUE(StepUntil([] { return engine::SceneManager::activeSceneName() == "Loading"; }, 2));
}

struct ClientCase {
  const char* name;
  const char* settings;  // null: no settings override (the shipped file)
  bool isTest;
  bool devMode;
};

class LauncherClient : public App, public ::testing::WithParamInterface<ClientCase> {};

TEST_P(LauncherClient, ChoosesTheClientFromTheSettingsFile) {
  const ClientCase& c = GetParam();
  if (c.settings) engine::Resources::Override("Config/launcher", c.settings);
  ASSERT_TRUE(StartToHome());
  Orvo::GameLauncher* launcher = Orvo::GameLauncher::Instance();
  EXPECT_EQ(ClientVersion::IsTestClient(), c.isTest);
  EXPECT_EQ(launcher->clientConfig.isTest, c.isTest);
  EXPECT_EQ(launcher->clientConfig.devMode, c.devMode);
  EXPECT_EQ(ReportError::Instance()->isTest(), c.isTest);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LauncherClient,
    ::testing::Values(
        ClientCase{"ShippedFileIsARelease", nullptr, false, false},
        ClientCase{"TestClientChosenInTheFile",
                   R"({"gameLauncherConfig": {"isTest": true, "devMode": true},
                       "launcher": {"key": "kivora-section-text-key", "iv": "kvsecIV8"}})",
                   true, true},
        ClientCase{"MissingMembersKeepReleaseDefaults", R"({"launcher": {"key": "kivora-section-text-key", "iv": "kvsecIV8"}})",
                   false, false},
        ClientCase{"UnreadableFileIsARelease", "{ not json", false, false}),
    [](const ::testing::TestParamInfo<ClientCase>& i) { return std::string(i.param.name); });

TEST(GameLauncherConfig, DefaultsAreAReleaseClient) {
  const GameLauncherConfig c;
  EXPECT_FALSE(c.isTest);
  EXPECT_FALSE(c.devMode);
  EXPECT_EQ(c.httpTimeOut, 3);
  EXPECT_EQ(c.maxDownloads, 3);
  EXPECT_EQ(c.maxErrorDownloads, 3);
  EXPECT_EQ(c.gameChannel, enGameChannel::Official);
  LauncherSettings broken;
  broken.httpTimeOut = 0;
  broken.maxDownloads = -1;
  broken.gameChannel = "AC";
  const GameLauncherConfig fromFile = GameLauncherConfig::FromSettings(broken);
  EXPECT_EQ(fromFile.httpTimeOut, 3);
  EXPECT_EQ(fromFile.maxDownloads, 3);
  EXPECT_EQ(fromFile.gameChannel, enGameChannel::AC);
}

class UpgradeMigration : public App {};

TEST_F(UpgradeMigration, SwapsTheTwoGamesOnceAndOnlyFromTheOldVersions) {
  ASSERT_TRUE(StartToHome());
  Orvo::GameLauncher* launcher = Orvo::GameLauncher::Instance();
  // Completed levels of section 1, whether or not the shipped catalogue lists that game.
  auto done = [](GameType type) { return GameData::GetGameLevelData()->GetSectionCompletedCount(type, 1); };
  GameData::GetGameLevelData()->SetLevelCompleted(GameType::NUMBERLINK, 1, 4);
  ASSERT_EQ(done(GameType::NUMBERLINK), 5);

  launcher->onAfterApplicationUpgrage("1.2.9", "2.0.0");
  EXPECT_EQ(done(GameType::NUMBERLINK), 5);
  EXPECT_FALSE(Orvo::GameLauncher::UpgradeMigrated("1.2.9"));

  launcher->onAfterApplicationUpgrage("1.3.1", "2.0.0");
  EXPECT_EQ(done(GameType::NUMBERLINK), 0);
  EXPECT_EQ(done(GameType::SUDOKU), 5);
  EXPECT_TRUE(Orvo::GameLauncher::UpgradeMigrated("1.3.1"));

  // A second start (or a second call) leaves the swapped progress as it is.
  launcher->onAfterApplicationUpgrage("1.3.1", "2.0.0");
  EXPECT_EQ(done(GameType::SUDOKU), 5);
  EXPECT_EQ(done(GameType::NUMBERLINK), 0);
}

TEST_F(UpgradeMigration, RunsDuringStartUpWhenTheSettingsAskForIt) {
  engine::Resources::Override("Config/launcher", R"({"launcher": {"key": "kivora-section-text-key", "iv": "kvsecIV8",
      "isUpgradeVersion": true, "fromVersion": "1.3.0", "toVersion": "2.0.0"}})");
  ASSERT_TRUE(StartToHome());
  EXPECT_TRUE(Orvo::GameLauncher::UpgradeMigrated("1.3.0"));
}

class BackKey : public App {};

TEST_F(BackKey, OpensOneQuitDialogAtATime) {
  ASSERT_TRUE(StartToHome());
  auto press = [&] {
    engine::Input::FeedKeyDown(engine::Key::Escape);
    app.StepFrames(1);
    engine::Input::FeedKeyUp(engine::Key::Escape);
    app.StepFrames(1);
  };
  press();
  press();
  auto* stack = Orvo::ContextManager::Instance();
  int dialogs = 0;
  for (auto& c : stack->_contextStack)
    if (dynamic_cast<GameDialogContext*>(c.get())) ++dialogs;
  EXPECT_EQ(dialogs, 1);
  GameDialogView* view = View<GameDialogView>(Orvo::UIType::GameDialogView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->txtTitle->text, "退出游戏");
  // Cancel: the app goes on and the next press asks again.
  app.StepSeconds(0.5);
  view->OnCenterClick();
  app.StepSeconds(0.5);
  EXPECT_FALSE(Orvo::GameLauncher::Instance()->isExit);
  EXPECT_FALSE(app.engine().quitRequested());
  press();
  EXPECT_TRUE(Orvo::GameLauncher::Instance()->isExit);
  app.StepSeconds(0.5);
  view->OnOkClick();
  app.StepSeconds(0.5);
  EXPECT_TRUE(app.engine().quitRequested());
}

}  // namespace
