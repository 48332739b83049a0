// The start-up chain opening another scene than "Home" (the app's --scene): the position is
// set before the scene starts, nothing of the home screen is pushed, and a scene that does
// not load is reported.
#include <gtest/gtest.h>

#include "data/flow/LevelManager.h"
#include "engine/scene/Resources.h"
#include "game/Game.h"
#include "puzzles/fill/FillLevelManager.h"
#include "tests/shell/road_fixture.h"

namespace {

class StartScene : public road::App {
 protected:
  // The launcher keeps these in static members, which outlast the fixture. Without the reset, a
  // later test in the same process would begin with this test's scene and callbacks.
  ~StartScene() override {
    Orvo::GameLauncher::startScene.clear();
    Orvo::GameLauncher::beforeStartScene = nullptr;
    Orvo::GameLauncher::startSceneOpened = nullptr;
    Orvo::GameLauncher::startSceneFailed = nullptr;
  }
  // HasInstance() is asked first, so this can be polled from the first frame on, before the
  // launcher exists.
  bool Launched() {
    return Orvo::GameLauncher::HasInstance() && Orvo::GameLauncher::Instance()->homeHandedOver();
  }
};

TEST_F(StartScene, OpensTheNamedSceneWithThePositionSetFirst) {
  game::SetStartScene("FillGame", 2, 3);
  engine::SceneManager::LoadScene(game::FirstSceneName());
  ASSERT_TRUE(StepUntil([&] { return Launched(); }));
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "FillGame");
  EXPECT_EQ(LevelManager::currentSection, 2);
  EXPECT_EQ(LevelManager::currentLevel, 3);
  EXPECT_EQ(FillLevelManager::gameInfo, (GameInfo{2, 3, GameInfo::MODE::Normal}));
  LauncherView* launcher = LauncherView::Instance();
  // The launcher view may be destroyed or merely inactive by now; both count as gone.
  EXPECT_TRUE(!launcher || !launcher->gameObject()->activeInHierarchy());
  EXPECT_EQ(game::StartSceneError(), "");
}

TEST_F(StartScene, LeavesThePositionAsItIsWhenNotGiven) {
  // Set by hand so that a start-up which wrote a position of its own would be noticed below.
  LevelManager::currentSection = 1;
  LevelManager::currentLevel = 4;
  game::SetStartScene("FillGen", std::nullopt, std::nullopt);
  engine::SceneManager::LoadScene(game::FirstSceneName());
  ASSERT_TRUE(StepUntil([&] { return Launched(); }));
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "FillGen");
  EXPECT_EQ(LevelManager::currentSection, 1);
  EXPECT_EQ(LevelManager::currentLevel, 4);
  EXPECT_FALSE(Orvo::ContextManager::Instance()->IsTargetContext<HomeContext>());
}

TEST_F(StartScene, ASceneThatDoesNotLoadIsReportedAndQuits) {
  // The object and the array are opened but not closed, so this scene text cannot parse.
  engine::Resources::Override("scenes/Broken", "{\"roots\": [");
  game::SetStartScene("Broken", std::nullopt, std::nullopt);
  engine::SceneManager::LoadScene(game::FirstSceneName());
  // Waits for the error text instead of Launched(), which must stay false here.
  ASSERT_TRUE(StepUntil([] { return !game::StartSceneError().empty(); }));
  EXPECT_TRUE(app.engine().quitRequested());
  EXPECT_FALSE(Launched());
  engine::Resources::ClearOverride("scenes/Broken");
}

}  // namespace
