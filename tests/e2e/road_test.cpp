// The road of a player through the real app, headless, with the shipped assets: start-up to
// home, the first levels solved by dragging through their cells, the result, Next, the
// pause dialog, replays, world and level selection, and a second start on the same data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/run_app.h"
#include "tests/e2e/world_one.h"

namespace {

namespace fs = std::filesystem;

using e2e::AppRun;
using e2e::Level;
using e2e::LevelUpsInWorldOne;
using e2e::RunApp;
using e2e::Solve;
using e2e::WaitBoard;
using e2e::WaitShown;
using e2e::WorldOne;

const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";
const std::string kFrame = "CanvasRoot/GameView/";

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-road-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(WorldOne().size(), 20u);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  // Runs a script on this test's data directory; the script's failure text is in the output.
  AppRun Play(const std::string& script, const std::string& flags = "--online") {
    const fs::path path = dir / ("script" + std::to_string(++runs) + ".txt");
    std::ofstream(path) << script;
    return RunApp("--headless --size 1080x1920 --lang en --data-dir " + (dir / "data").string() + " " + flags +
                  " --script " + path.string());
  }
  fs::path dir;
  int runs = 0;
};

// Start-up, the guided first level, the result and Next.
const std::string kStart = e2e::kHomeShown +
                           "expect-text CanvasRoot/HomeView/counters/coins/txtGold 100\n"
                           "tap CanvasRoot/HomeView/btnStart\n" +
                           WaitBoard(WorldOne()[0]) + "expect-text " + kFrame + "header/txtLevel Beginner - 1\n";

TEST_F(Road, ANewPlayerIsLedIntoTheFirstLevelAndItsResultPaysAndMovesOn) {
  std::string script = kStart + Solve(WorldOne()[0]) +
                       // The frame closes when the board fills; the result follows 0.4 s later.
                       "wait 0.3\n"
                       "expect-inactive " + kFrame + "\n"
                       "wait 2.5\n"
                       "expect-active " + kResult + "btnNext\n"
                       "expect-text " + kResult + "reward/textAddGold +20\n"
                       "tap " + kResult + "btnNext\n"
                       "wait 3\n"
                       "expect-text " + kFrame + "header/txtLevel Beginner - 2\n"
                       "expect-text " + kFrame + "header/coins/txtGold 120\n";
  const AppRun r = Play(script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(Road, OfflineNextOpensTheNoNetworkDialog) {
  std::string script = kStart + Solve(WorldOne()[0]) +
                       "wait 3\n"
                       "tap " + kResult + "btnNext\n"
                       "wait 1\n"
                       "expect-active CanvasRoot/NetworkErrorView\n";
  const AppRun r = Play(script, "--offline");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(Road, WorldOneLevelByLevelThenHomeAndASecondStartResumes) {
  const std::vector<int> levelUps = LevelUpsInWorldOne();
  ASSERT_FALSE(levelUps.empty());
  std::string script = kStart;
  for (size_t i = 0; i < WorldOne().size(); ++i) {
    script += "expect-text " + kFrame + "header/txtLevel Beginner - " + std::to_string(i + 1) + "\n";
    script += Solve(WorldOne()[i]) + "wait 3.5\n";
    const bool levelUp = std::find(levelUps.begin(), levelUps.end(), static_cast<int>(i + 1)) != levelUps.end();
    // Claiming the level-up reward moves on by itself.
    if (levelUp)
      script += "expect-active " + kResult + "rewardPanel\n"
                "tap " + kResult + "rewardPanel/box/btnOk\n"
                "wait 3\n";
    else if (i + 1 < WorldOne().size())
      script += "tap " + kResult + "btnNext\nwait 3\n";
  }
  // The last level of the world completes it and leads on to the world list.
  script += "expect-active " + kResult + "btnComplete\n"
            "tap " + kResult + "btnComplete\n"
            "wait 4\n"
            // The world's completion badge comes first, over the world list.
            "expect-active CanvasRoot/CompleteBadgeView\n"
            "tap CanvasRoot/CompleteBadgeView/panel/btnComplete\n"
            "wait 2\n"
            "expect-active CanvasRoot/SectionSelectView\n"
            "tap CanvasRoot/SectionSelectView/header/btnBack\n"
            "wait 3\n"
            "expect-active CanvasRoot/HomeView\n"
            "expect-text CanvasRoot/HomeView/counters/stars/txtStar 20\n";
  AppRun r = Play(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  // A second start on the same data: the progress and the coins are kept.
  r = Play(e2e::kHomeShown + "expect-text CanvasRoot/HomeView/counters/stars/txtStar 20\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(Road, APausedLevelGoesHomeAndAReplayPaysCoinsWithoutAStar) {
  // Finish level 1, then come back to it from the pause dialog's level list.
  std::string script = kStart + Solve(WorldOne()[0]) +
                       "wait 3\n"
                       "tap " + kResult + "btnNext\n"
                       "wait 3\n"
                       "tap " + kFrame + "bottom/btnPause\n"
                       "wait 1\n"
                       "expect-active CanvasRoot/PauseView\n"
                       "tap CanvasRoot/PauseView/panel/btnHome\n"
                       "wait 3\n"
                       "expect-active CanvasRoot/HomeView\n"
                       "expect-text CanvasRoot/HomeView/counters/stars/txtStar 1\n"
                       "expect-text CanvasRoot/HomeView/counters/coins/txtGold 120\n";
  AppRun r = Play(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  // Level 1 again, from the level grid of the pause dialog: the replay pays the coins but
  // no second star.
  script = e2e::kHomeShown +
           "tap CanvasRoot/HomeView/btnStart\n"  // past the guide: the world list
           "wait 3\n"
           "tap CanvasRoot/SectionSelectView/body/trans/content/1\n" +  // the current world's next level
           WaitShown(kFrame + "bottom/btnPause") +
           "tap " + kFrame + "bottom/btnPause\n"
           "wait 1.5\n"
           "tap CanvasRoot/PauseView/panel/btnLevelSelect\n"
           "wait 4\n"
           "tap CanvasRoot/LevelSelectView/scroll/content/1\n"
           "wait 3\n"
           "expect-text " + kFrame + "header/txtLevel Beginner - 1\n" +
           Solve(WorldOne()[0]) +
           "wait 3\n"
           "expect-text " + kResult + "reward/textAddGold +20\n"
           "expect-text " + kResult + "counters/stars/txtStar 1\n"
           "expect-text " + kResult + "counters/coins/txtGold 140\n";
  r = Play(script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
