// The daily challenge and the missions as a player meets them, through the real app run
// headless at chosen wall-clock times: the daily levels of every mode played from the daily
// view, stars counted once and opening locked modes, the daily result's coins, a mission
// completed by play and claimed, the mission button's reward badge, restarts that keep all
// of it and a next day that draws again and resets the missions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Prefs.h"
#include "tests/e2e/daily_record.h"
#include "tests/e2e/run_app.h"
#include "tests/e2e/world_one.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kDaily = "CanvasRoot/DailyView/body/modeList/card";
const std::string kResult = "CanvasRoot/CompleteDailyMatchView/panel/";
const std::string kMissions = "CanvasRoot/MissionView/body/viewPort/content/";
const std::string kBadge = "CanvasRoot/HomeView/features/cellMission/btnMission/coin";
const std::string kDay1 = "2026-12-26T10:00:00+01:00";
const std::string kDay2 = "2026-12-27T09:00:00+01:00";

std::string ShotDir() {
  const char* dir = std::getenv("KIVORA_SCREENSHOT_DIR");
  return dir ? dir : "";
}

class DailyE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kivora_daily_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  AppRun Play(const std::string& script, const std::string& clock, const std::string& extra = "") {
    const std::string path = dir + "/script" + std::to_string(runs++) + ".txt";
    std::ofstream(path) << script;
    return RunApp("--headless --online --data-dir " + dir + " --clock " + clock + " --script " + path + " " + extra);
  }

  json DailyRecord() const { return ReadDailyRecord(dir); }

  // Sets the star total of the stored save (between two runs), for a player who has seen
  // the crossing and portal introductions already.
  void SetStars(int stars) {
    ASSERT_TRUE(engine::Prefs::Open(dir + "/prefs.sqlite"));
    json save = json::parse(engine::Prefs::GetString("KIVORA_GAMEDATA", "{}"));
    save["player"]["Star"] = stars;
    ASSERT_TRUE(engine::Prefs::SetString("KIVORA_GAMEDATA", save.dump()));
    ASSERT_TRUE(engine::Prefs::SetInt("KEY_GUIDE_SHOWN_FILL_CROSS", 1));
    ASSERT_TRUE(engine::Prefs::SetInt("KEY_GUIDE_SHOWN_FILL_HOE", 1));
    engine::Prefs::Close();
  }

  static std::string SolveId(int uId) { return SolveLevelId(uId); }

  // Plays the mode's level of the day from the daily view and returns to it.
  std::string PlayMode(int mode) {
    const int uId = DailyRecord().at("levelInfos").at(mode).at("levelId").get<int>();
    return "tap " + kDaily + std::to_string(mode) + "\n" + e2e::WaitShown("CanvasRoot/GameView") + SolveId(uId) +
           "wait 3\nexpect-active " + kResult + "btnClose\nwait 1.5\n";
  }
  static std::string Finish() {
    return "tap " + kResult + "btnClose\nwait 4\nexpect-active CanvasRoot/DailyView\n";
  }
  std::string Shot(const std::string& name) const {
    return ShotDir().empty() ? "" : "screenshot " + ShotDir() + "/" + name + "\n";
  }

  std::string dir;
  int runs = 0;
};

TEST_F(DailyE2E, EveryModeIsPlayedItsStarCountedOnceAndTheNextDayDrawsAgain) {
  // First start: the day's list is drawn and saved; EASY waits for its first stars.
  AppRun r = Play(e2e::kHomeShown, kDay1);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json first = DailyRecord();
  ASSERT_EQ(first.at("levelInfos").size(), 4u);
  SetStars(19);

  // EASY is open now (the unlock dialog says so once); NORMAL needs one star more.
  r = Play(e2e::WaitShown("CanvasRoot/UnLockDailyMatchView/panel/btnClose") +
           "tap CanvasRoot/UnLockDailyMatchView/panel/btnClose\n"
           "wait 1\n"
           "tap CanvasRoot/HomeView/features/cellDailyChallenge/btnDailyChallenge\n"
           "wait 1\n"
           "expect-inactive " + kDaily + "0/imgStarBg\n"
           "expect-active " + kDaily + "1/imgStarBg\n"
           "expect-text " + kDaily + "1/imgStarBg/txtStar 19/20\n"
           "expect-inactive " + kDaily + "0/imgStar\n" +
               Shot("daily-view.png") + PlayMode(0) +
               "expect-text " + kResult + "counters/stars/txtStar 19\n"
               "expect-text " + kResult + "counters/coins/txtGold 120\n" +
               Shot("daily-result.png") + Finish() +
               "expect-active " + kDaily + "0/imgStar\n"
               "expect-inactive " + kDaily + "1/imgStarBg\n"
               "expect-text CanvasRoot/HomeView/counters/stars/txtStar 20\n"
               // A finished mode only says so.
               "tap " + kDaily + "0\n"
               "wait 1\n"
               "expect-active CanvasRoot/DailyView\n"
               "expect-text CanvasRoot/HomeView/counters/stars/txtStar 20\n",
           kDay1);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json record = DailyRecord();
  EXPECT_EQ(record.at("levelInfos"), json(first.at("levelInfos")).patch(json::array(
                                         {{{"op", "replace"}, {"path", "/0/isComplete"}, {"value", true}},
                                          {{"op", "replace"}, {"path", "/0/isUnlock"}, {"value", true}},
                                          {{"op", "replace"}, {"path", "/1/isUnlock"}, {"value", true}}})));

  // A restart the same day keeps the draw and EASY's star; NORMAL's star opens HARD and HELL.
  SetStars(119);
  r = Play(e2e::kHomeShown +
           "tap CanvasRoot/HomeView/features/cellDailyChallenge/btnDailyChallenge\n"
           "wait 1\n"
           "expect-active " + kDaily + "0/imgStar\n"
           "expect-active " + kDaily + "3/imgStarBg\n" +
               PlayMode(1) + Finish() +
               "expect-inactive " + kDaily + "2/imgStarBg\n"
               "expect-inactive " + kDaily + "3/imgStarBg\n" +
               PlayMode(2) + Finish() + PlayMode(3) + Finish() +
               "expect-active " + kDaily + "3/imgStar\n"
               "expect-text CanvasRoot/HomeView/counters/stars/txtStar 122\n"
               "expect-text CanvasRoot/HomeView/counters/coins/txtGold 180\n",
           kDay1);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  record = DailyRecord();
  for (int mode = 0; mode < 4; ++mode) {
    EXPECT_TRUE(record["levelInfos"][mode]["isComplete"].get<bool>()) << mode;
    EXPECT_EQ(record["levelInfos"][mode]["levelId"], first["levelInfos"][mode]["levelId"]) << mode;
  }

  // The next day: a new list, nothing done yet.
  r = Play(e2e::kHomeShown +
           "tap CanvasRoot/HomeView/features/cellDailyChallenge/btnDailyChallenge\n"
           "wait 1\n"
           "expect-inactive " + kDaily + "0/imgStar\n"
           "expect-inactive " + kDaily + "3/imgStar\n"
           "expect-inactive " + kDaily + "3/imgStarBg\n",
           kDay2);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  record = DailyRecord();
  EXPECT_EQ(record["lastCreateTime"].get<int64_t>(), first["lastCreateTime"].get<int64_t>() + 86'400'000);
  for (int mode = 0; mode < 4; ++mode) EXPECT_FALSE(record["levelInfos"][mode]["isComplete"].get<bool>()) << mode;
  EXPECT_TRUE(record["isShowUnlockHint"].get<bool>());
}

TEST_F(DailyE2E, AMissionIsCompletedByPlayClaimedAndResetTheNextDay) {
  const std::string frame = "CanvasRoot/GameView/";
  const std::string result = "CanvasRoot/LevelSettleMentView/contObj/";
  // A new player's reward for the open fill game waits: the button shows its badge.
  std::string script = e2e::kHomeShown +
                       "expect-active " + kBadge + "\n"
                       "tap CanvasRoot/HomeView/features/cellMission/btnMission\n"
                       "wait 1.5\n" +
                       Shot("mission-day.png") +
                       "tap " + kMissions + "unlock_FILL/panelAction/claim\n"
                       "wait 2\n"
                       "expect-text CanvasRoot/MissionView/header/counters/coins/txtGold 200\n"
                       "expect-active " + kMissions + "unlock_FILL/panelFinish\n"
                       "tap CanvasRoot/MissionView/header/btnBack\n"
                       "wait 1\n"
                       "expect-inactive " + kBadge + "\n"
                       "tap CanvasRoot/HomeView/btnStart\n" +
                       e2e::WaitBoard(WorldOne()[0]);
  for (int i = 0; i < 3; ++i) {
    script += Solve(WorldOne()[static_cast<size_t>(i)]) + "wait 3\nexpect-active " + result + "btnNext\n";
    if (i < 2) script += "tap " + result + "btnNext\nwait 3\nexpect-active " + frame + "\n";
  }
  AppRun r = Play(script, kDay1);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  // After a restart three levels of today wait to be claimed: badge, claim, coin flight.
  r = Play(e2e::WaitShown("CanvasRoot/UnLockDailyMatchView/panel/btnClose") +
           "tap CanvasRoot/UnLockDailyMatchView/panel/btnClose\n"
           "wait 1\n"
           "expect-active " + kBadge + "\n"
           "tap CanvasRoot/HomeView/features/cellMission/btnMission\n"
           "wait 1.5\n"
           "expect-text " + kMissions + "MissionItemDailyLevelComplete/bar/progress 3/3\n"
           "expect-active " + kMissions + "unlock_FILL/panelFinish\n"
           "tap " + kMissions + "MissionItemDailyLevelComplete/panelAction/claim\n"
           "wait 0.3\n"
           "expect-active CanvasRoot/MissionView/interceptTouch\n"
           "wait 2\n"
           "expect-inactive CanvasRoot/MissionView/interceptTouch\n"
           "expect-text " + kMissions + "MissionItemDailyLevelComplete/bar/progress 0/3\n"
           "expect-active " + kMissions + "MissionItemDailyLevelComplete/panelAction/goNow\n"
           "expect-text CanvasRoot/MissionView/header/counters/coins/txtGold 290\n"
           "tap CanvasRoot/MissionView/header/btnBack\n"
           "wait 1\n"
           "expect-inactive " + kBadge + "\n"
           "expect-text CanvasRoot/HomeView/counters/coins/txtGold 290\n",
           kDay1);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  // The next day the daily missions start again; the claimed unlock reward stays claimed.
  r = Play(e2e::kHomeShown +
           "tap CanvasRoot/HomeView/features/cellMission/btnMission\n"
           "wait 1.5\n"
           "expect-text " + kMissions + "MissionItemDailyLevelComplete/bar/progress 0/3\n"
           "expect-text " + kMissions + "MissionItemDailyHint/bar/progress 0/3\n"
           "expect-active " + kMissions + "unlock_FILL/panelFinish\n" +
               Shot("mission-night.png"),
           kDay2);
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

// A daily record that cannot be written is a failed save: the run says so and a headless run
// ends with exit status 3, as when the store cannot be written.
TEST_F(DailyE2E, ADailyRecordThatCannotBeWrittenFailsTheRunsSave) {
  AppRun r = Play(e2e::kHomeShown, kDay1);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  fs::remove(dir + "/DailyManager");
  fs::create_directories(dir + "/DailyManager/blocked");  // a folder where the record goes
  r = Play(e2e::kHomeShown, kDay1);
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_NE(r.output.find("the daily record could not be saved"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace e2e
