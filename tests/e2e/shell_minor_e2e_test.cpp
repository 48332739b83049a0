// What a player sees around the level result and the world list, through the real app: the
// new star reaches the result's counter without Next; world 1 finished shows its completion
// badge over the world list, and once the badge closes the world's fireworks play and the
// next world unlocks in sight; a replayed level's ring shows the world's progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/e2e/run_app.h"
#include "tests/e2e/world_one.h"

namespace {

namespace fs = std::filesystem;
using e2e::AppRun;
using e2e::RunApp;

const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";
const std::string kList = "CanvasRoot/SectionSelectView/";
const std::string kRegular = kList + "body/trans/content/2/";

class ShellMinor : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-minor-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  AppRun Play(const std::string& script, const std::string& extra = "") {
    const fs::path path = dir / "script.txt";
    std::ofstream(path) << script;
    return RunApp("--headless --size 540x960 --lang en --online --data-dir " + (dir / "data").string() +
                  " --script " + path.string() + " " + extra);
  }
  std::string Shot(const std::string& name) const { return (dir / (name + ".png")).string(); }
  fs::path dir;
};

// A pixel of the pink "Classic" tab of the world list (dimmed by a dialog's backdrop): pink,
// not the flat grey of an empty screen.
bool Pinkish(uint32_t rgba) {
  const int r = static_cast<int>(rgba >> 24), g = static_cast<int>((rgba >> 16) & 0xFF),
            b = static_cast<int>((rgba >> 8) & 0xFF);
  return r > g + 30 && b > g + 10;
}

TEST_F(ShellMinor, WorldOneFinishedShowsItsBadgeOverTheListThenFireworksAndTheNextUnlock) {
  const std::vector<int> levelUps = e2e::LevelUpsInWorldOne();
  const auto& levels = e2e::WorldOne();
  ASSERT_EQ(levels.size(), 20u);
  std::string script = e2e::kHomeShown + "tap CanvasRoot/HomeView/btnStart\n" + e2e::WaitBoard(levels[0]);
  for (size_t i = 0; i < levels.size(); ++i) {
    script += e2e::Solve(levels[i]) + "wait 3.5\n";
    // The star of a first completion has reached the counter before anything is tapped.
    script += "expect-text " + kResult + "counters/stars/txtStar " + std::to_string(i + 1) + "\n";
    const bool levelUp = std::find(levelUps.begin(), levelUps.end(), static_cast<int>(i + 1)) != levelUps.end();
    if (levelUp)
      script += "tap " + kResult + "rewardPanel/box/btnOk\nwait 3\n";
    else if (i + 1 < levels.size())
      script += "tap " + kResult + "btnNext\nwait 3\n";
  }
  script += "expect-text " + kResult + "badge/textProgress 100%\n"
            "tap " + kResult + "btnComplete\n"
            "wait 4\n"
            "expect-active CanvasRoot/CompleteBadgeView\n"
            "screenshot " + Shot("badge") + "\n"
            // The next world has not unlocked unseen beneath the badge, nor fireworks played.
            "expect-active " + kRegular + "lock\n"
            "expect-inactive " + kList + "p1\n"
            "tap CanvasRoot/CompleteBadgeView/panel/btnComplete\n"
            "wait 0.2\n"
            "expect-inactive CanvasRoot/CompleteBadgeView\n"
            "expect-active " + kList + "p1\n"
            "wait 0.3\n"
            "screenshot " + Shot("fireworks") + "\n"
            "expect-active " + kList + "p2\n"
            "expect-active " + kRegular + "lock\n"
            "wait 2\n"
            "expect-inactive " + kRegular + "lock\n"
            "expect-active " + kRegular + "current\n";
  AppRun r = Play(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  auto badge = engine::Image::LoadPng(Shot("badge"));
  ASSERT_TRUE(badge);
  ASSERT_EQ(badge->width(), 540);
  EXPECT_TRUE(Pinkish(badge->At(205, 125))) << std::hex << badge->At(205, 125) << ": the list is not behind the badge";

  // A replay of the first level of the finished world: the ring shows the world (100 %), not
  // the level's place in it (5 %), and the star counter stays at the total.
  r = Play(e2e::WaitBoard(levels[0]) + e2e::Solve(levels[0]) +
               "wait 3\n"
               "expect-text " + kResult + "badge/textProgress 100%\n"
               "expect-text " + kResult + "counters/stars/txtStar 20\n",
           "--scene FillGame --section 1 --level 0");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
