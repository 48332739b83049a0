// Ads end to end: the real app headless with the real assets over the stand-in ad network.
// The level result's video pays once when watched, nothing when closed early, and the
// result stays usable when the show fails; home's free-coins panel asks for no video; a return
// from a pause of 5 s after four levels shows an interstitial; the run's events file holds
// the ad events; the drawn ad panel (over the slot machine's extra-spin video) counts down
// and then offers its close button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/run_app.h"
#include "tests/e2e/world_one.h"

namespace {

namespace fs = std::filesystem;
using e2e::AppRun;
using e2e::Solve;
using e2e::WorldOne;

const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";
const std::string kHome = "CanvasRoot/HomeView/";

class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-ads-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ToHome();
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  AppRun Run(const std::string& script, const fs::path& data) {
    const fs::path path = dir / ("script" + std::to_string(++runs) + ".txt");
    std::ofstream(path) << script;
    return e2e::RunApp("--headless --lang en --online --data-dir " + data.string() + " --script " +
                       path.string());
  }
  AppRun Play(const std::string& script) { return Run(home + script, dir / "data"); }

  // A new player's start, with whatever dialogs the start-up opens over home closed (found
  // in a first run on data of its own: the app starts the same way every time).
  void ToHome() {
    const fs::path dump = dir / "start.txt";
    const AppRun r = Run(e2e::kHomeShown + "dump " + dump.string() + "\n", dir / "probe");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dump);
    std::vector<std::string> path;
    home = e2e::kHomeShown;
    for (std::string line; std::getline(in, line);) {
      const size_t depth = line.find_first_not_of(' ') / 2;
      if (line.size() < depth * 2 + 2) continue;
      const bool active = line[depth * 2] == '+';
      std::string name = line.substr(depth * 2 + 2);
      name = name.substr(0, name.find(' '));
      path.resize(depth);
      path.push_back(active ? name : "");
      // An active dialog on the canvas root other than home: tap its first close button.
      if (depth >= 2 && path[0] == "CanvasRoot" && !path[1].empty() && path[1] != "HomeView" &&
          name == "btnClose" && std::find(path.begin(), path.end(), "") == path.end()) {
        std::string target;
        for (const auto& p : path) target += (target.empty() ? "" : "/") + p;
        if (home.find(path[1] + "/") == std::string::npos) home += "tap " + target + "\nwait 1\n";
      }
    }
    home += "expect-active " + kHome + "btnStart\n";
  }
  std::vector<nlohmann::json> EventsFile() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / "data" / "analytics_events.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  fs::path dir;
  std::string home;
  int runs = 0;
};

TEST_F(Ads, TheResultVideoPaysOnceWhenWatchedNothingWhenClosedEarlyAndTheResultStaysUsable) {
  const std::string script = "tap " + kHome + "btnStart\n" + e2e::WaitBoard(WorldOne()[0]) + Solve(WorldOne()[0]) +
                             "wait 3\n"
                             "expect-text " +
                             kResult +
                             "counters/coins/txtGold 120\n"
                             "ad watched\n"
                             "tap " +
                             kResult +
                             "contAd/btnAd\n"
                             "wait 3\n"
                             "expect-text " +
                             kResult +
                             "counters/coins/txtGold 140\n"
                             "ad closed-early\n"
                             "tap " +
                             kResult +
                             "contAd/btnAd\n"
                             "wait 3\n"
                             "expect-text " +
                             kResult +
                             "counters/coins/txtGold 140\n"
                             "ad show-failed\n"
                             "tap " +
                             kResult +
                             "contAd/btnAd\n"
                             "wait 3\n"
                             "expect-text " +
                             kResult +
                             "counters/coins/txtGold 140\n"
                             // The video is loaded again and the result moves on.
                             "ad watched\n"
                             "tap " +
                             kResult +
                             "contAd/btnAd\n"
                             "wait 3\n"
                             "expect-text " +
                             kResult +
                             "counters/coins/txtGold 160\n"
                             "tap " +
                             kResult +
                             "btnNext\n"
                             "wait 3\n"
                             "expect-text CanvasRoot/GameView/header/txtLevel Beginner - 2\n";
  const AppRun r = Play(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  int rewarded = 0;
  for (const auto& e : EventsFile()) rewarded += e["event"] == "AD_ShowREWARD";
  EXPECT_EQ(rewarded, 3) << "watched, closed early, watched (the failed show never started)";
}

TEST_F(Ads, TheFreeCoinsPanelOnHomeAsksForNoVideo) {
  // Home's free-coins panel only tells that no video is ready: no video plays under it, so no
  // video can pay under it and another screen's source at once.
  const std::string script = "expect-text " + kHome +
                             "counters/coins/txtGold 100\n"
                             "tap " +
                             kHome +
                             "features/cellEarnGold/btnEarnGold\n"
                             "wait 1\n"
                             "expect-active VideoView/panel\n"
                             "tap VideoView/panel/btnWatch\n"
                             "wait 3\n"
                             "expect-text " +
                             kHome +
                             "counters/coins/txtGold 100\n"
                             "tap VideoView/panel/btnClose\n"
                             "wait 1\n"
                             "expect-inactive CanvasRoot/VideoView\n";
  const AppRun r = Play(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const auto& e : EventsFile()) EXPECT_NE(e["event"], "AD_ShowREWARD");
}

TEST_F(Ads, AReturnAfterFiveSecondsWithFourLevelsShowsAnInterstitialAndTheEventsFileHoldsTheRun) {
  const std::vector<int> ups = e2e::LevelUpsInWorldOne();
  std::string script = "tap " + kHome + "btnStart\n" + e2e::WaitBoard(WorldOne()[0]);
  for (int i = 0; i < 4; ++i) {
    script += Solve(WorldOne()[static_cast<size_t>(i)]) + "wait 3.5\n";
    if (i == 3) break;
    if (std::find(ups.begin(), ups.end(), i + 1) != ups.end())
      script += "tap " + kResult + "rewardPanel/box/btnOk\nwait 3\n";
    else
      script += "tap " + kResult + "btnNext\nwait 3\n";
  }
  // A short pause first: nothing; then one of 6 s.
  script += "wait 4\nbackground 2\nwait 1\nbackground 6\nwait 1\n";
  const AppRun r = Play(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto events = EventsFile();
  // The resume interstitial is the one show asked for without a position ("null").
  int resumeShows = 0;
  std::vector<std::string> names;
  for (const auto& e : events) {
    names.push_back(e["event"]);
    if (e["event"] == "AD_Require" && e["params"]["source"] == "null") ++resumeShows;
  }
  EXPECT_EQ(resumeShows, 1);
  for (const char* name :
       {"AD_Request", "AD_Response", "AD_Require", "AD_ShowINT_NORMAL", "GameStart", "GameFinish"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(Ads, TheDrawnPanelCountsDownThenOffersItsClose) {
  // The slot machine's extra-spin video (the timed reward is ready for a new player).
  const fs::path shot = dir / "ads-panel.png";
  const std::string script =
      "ad panel\n"
      "tap " +
      kHome +
      "features/cellTimeReward/btnTimeReward\n"
      "wait 1\n"
      "tap CanvasRoot/SlotView/panel/panelNewPlayer/btnSpin\n"
      // The drawn reward is not seeded, and rewards take their own time to show.
      "wait-active CanvasRoot/SlotView/panel/panelDouble 40\n"
      "wait 1\n"  // the offer grows in before its button takes a tap
      "tap CanvasRoot/SlotView/panel/panelDouble/btnWatchVideo\n"
      "wait 2\n"
      "expect-active AdPanel/countdown\n"
      "expect-inactive AdPanel/btnClose\n"
      "expect-text AdPanel/page/txtTitle Ad\n"
      "screenshot " +
      shot.string() +
      "\n"
      "wait 4\n"
      "expect-active AdPanel/btnClose\n"
      "tap AdPanel/btnClose\n"
      "wait 3\n"
      // Watched to its end: the machine is back for the extra spin.
      "expect-active CanvasRoot/SlotView/panel/panelNewPlayer\n"
      "expect-inactive CanvasRoot/SlotView/panel/panelDouble\n";
  const AppRun r = Play(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_GT(fs::file_size(shot), 1000u);
}

}  // namespace

namespace {

TEST(AdsScript, AnUnknownAdOutcomeStopsTheScriptNamingTheLine) {
  const fs::path dir = fs::temp_directory_path() / ("kivora-ads-script-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "bad.txt") << "wait 1\nad sometimes\n";
  const AppRun r = e2e::RunApp("--headless --data-dir " + (dir / "data").string() + " --script " +
                               (dir / "bad.txt").string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("line 2: ad sometimes: unknown ad outcome 'sometimes'"), std::string::npos)
      << r.output;
  const AppRun help = e2e::RunApp("--help");
  EXPECT_NE(help.output.find("ad OUTCOME"), std::string::npos);
  EXPECT_NE(help.output.find("background SECONDS"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
