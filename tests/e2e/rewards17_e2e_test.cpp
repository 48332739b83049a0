// The timed reward, the slot machine, the honours view and a world trial that runs out, through
// the real app headless (scripts in tests/e2e/scripts/rewards17_*.txt).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/Prefs.h"
#include "tests/e2e/run_app.h"
#include "tests/e2e/world_one.h"

namespace {

namespace fs = std::filesystem;

class Rewards17 : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-rewards17-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // KIVORA_SCREENS names a folder that receives the screenshots (the README's pictures).
    const char* screens = std::getenv("KIVORA_SCREENS");
    out = screens && *screens ? fs::path(screens) : dir;
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  // A script of tests/e2e/scripts with @OUT@ replaced by the screenshot folder, after `prefix`.
  std::string Script(const std::string& name, const std::string& prefix = "") {
    std::ifstream in(std::string(KIVORA_E2E_SCRIPTS) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = prefix + text.str();
    for (size_t at; (at = s.find("@OUT@")) != std::string::npos;) s.replace(at, 5, out.string());
    return s;
  }
  e2e::AppRun Play(const std::string& script, const std::string& flags = "") {
    const fs::path path = dir / ("script" + std::to_string(++runs) + ".txt");
    std::ofstream(path) << script;
    return e2e::RunApp("--headless --size 1080x1920 --lang en --online --data-dir " + (dir / "data").string() + " " +
                       flags + " --script " + path.string());
  }
  fs::path dir, out;
  int runs = 0;
};

// Local wall-clock text of `from` plus `minutes`, for --clock.
std::string ClockAt(std::time_t from, int minutes) {
  const std::time_t t = from + minutes * 60;
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

TEST_F(Rewards17, TheSlotMachinePaysWhatItShowsAndItsTimedRewardComesBack) {
  // The machine opens a few seconds after this (the clock of the next timed reward).
  const std::time_t started = std::time(nullptr);
  e2e::AppRun r = Play(Script("rewards17_slot.txt"), "--seed 1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(out / "slot-before.png"));
  EXPECT_TRUE(fs::exists(out / "slot-after.png"));
  // One minute short of the interval (240 minutes) the countdown still runs.
  r = Play(e2e::kHomeShown + "expect-active CanvasRoot/HomeView/features/cellTimeReward/txtTimeObject\n", "--clock " + ClockAt(started, 239));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  r = Play(Script("rewards17_ready_again.txt"), "--clock " + ClockAt(started, 241));
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(Rewards17, TheSlotMachinesExtraSpinVideoShowsTheAdPanel) {
  // The README's ad-panel picture comes from this script.
  e2e::AppRun r = Play(Script("ads_panel.txt"), "--seed 1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(out / "ads-panel.png"));
}

TEST_F(Rewards17, TheHonoursViewShowsTheTierAndEachGamesProgress) {
  const std::string start = e2e::kHomeShown + "tap CanvasRoot/HomeView/btnStart\n" + e2e::WaitBoard(e2e::WorldOne()[0]) +
                            e2e::Solve(e2e::WorldOne()[0]) + "wait 3\n";
  const e2e::AppRun r = Play(Script("rewards17_honor.txt", start));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(out / "honours.png"));
}

// A player two experience points short of level 3 (the second honour tier) finishes a level:
// the level-up's reward is taken without its video, the next level's frame comes in, and its
// honour button celebrates the tier crossed since home showed the first one.
TEST_F(Rewards17, TheInGameHonourButtonCelebratesATierCrossedDuringPlay) {
  ASSERT_EQ(Play(e2e::kHomeShown).exitCode, 0);
  ASSERT_TRUE(engine::Prefs::Open((dir / "data" / "prefs.sqlite").string()));
  nlohmann::json save = nlohmann::json::parse(engine::Prefs::GetString("KIVORA_GAMEDATA", "{}"));
  save["player"]["Level"] = 2;
  save["player"]["Exp"] = 98;  // level 3 costs 100; a beginner level pays 10
  ASSERT_TRUE(engine::Prefs::SetString("KIVORA_GAMEDATA", save.dump()));
  engine::Prefs::Close();
  const std::string result = "CanvasRoot/LevelSettleMentView/contObj/";
  const std::string honour = "CanvasRoot/GameView/extras/btnHonor/";
  const std::string play = e2e::kHomeShown + "tap CanvasRoot/HomeView/btnStart\n" + e2e::WaitBoard(e2e::WorldOne()[0]) +
                           "expect-inactive " + honour + "honorChangeParticle\n" + e2e::Solve(e2e::WorldOne()[0]) +
                           e2e::WaitShown(result + "rewardPanel/box/btnNoThanks") + "tap " + result +
                           "rewardPanel/box/btnNoThanks\n" + e2e::WaitBoard(e2e::WorldOne()[1]) +
                           // Once the frame's entry has ended (the result gone first).
                           "wait-active " + honour + "honorChangeParticle 5\n"
                           "wait 1.5\nscreenshot " + (out / "honour-change.png").string() + "\n";
  const e2e::AppRun r = Play(play);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The level and the tier shown are kept: the next entry celebrates nothing.
  const e2e::AppRun again = Play(e2e::kHomeShown + "tap CanvasRoot/HomeView/btnStart\nwait 3\n"
                                 "tap CanvasRoot/SectionSelectView/body/trans/content/1\n" +
                                 e2e::WaitShown("CanvasRoot/GameView/extras/btnHonor") + "wait 1.5\n"
                                 "expect-inactive " + honour + "honorChangeParticle\n");
  EXPECT_EQ(again.exitCode, 0) << again.output;
}

TEST_F(Rewards17, AWorldTrialRunsOutInsideTheGame) {
  // A first start makes the store; then world 1 is put on trial as an earlier install left it.
  ASSERT_EQ(Play(e2e::kHomeShown).exitCode, 0);
  ASSERT_TRUE(engine::Prefs::Open((dir / "data" / "prefs.sqlite").string()));
  ASSERT_TRUE(engine::Prefs::SetString("KEY_GAME_TEMP_UNLOCK_SECTION_DATA", R"(["1"])"));
  engine::Prefs::Close();
  const e2e::AppRun r = Play(Script("rewards17_trial.txt"), "--scene FillGame --section 1 --level 3");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(out / "unlock-section.png"));
}

}  // namespace
