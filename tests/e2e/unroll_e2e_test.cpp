// The unroll-ball scene in the real app, headless: a shipped level opened with
// --scene UnrollBallGame --section 1 --level L and solved by dragging tiles into the empty
// cells (the recorded solving slides), the ball's run ending on the level result; the
// guide level of the first section played through its two demonstrated slides; and a level
// left unsolved staying in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/module_fixture.h"
#include "tests/puzzles/unroll/unroll_solutions.h"

namespace {

namespace fs = std::filesystem;

using e2e::AppRun;

const nlohmann::json& Section() {
  static const nlohmann::json doc = e2e::ReadJsonFile(e2e::ContentPath("unroll/sections/unroll_1.json"));
  return doc;
}

std::vector<std::vector<std::pair<int, int>>> Solutions() { return unrolltest::ShippedSolutions(); }

int SizeOf(int level) {
  const size_t cells = Section().at("list").at(level).at("items").size();
  int n = 1;
  while (static_cast<size_t>(n * n) < cells) ++n;
  return n;
}

// The board's marker of a cell, placed at the cell's centre.
std::string Cell(int index, int n) {
  return "UnrollBallGame/Board/cells/cell_" + std::to_string(index / n) + "_" + std::to_string(index % n);
}

std::string Slides(const std::vector<std::pair<int, int>>& slides, int n) {
  std::string s;
  for (const auto& [from, to] : slides)
    s += "drag " + Cell(from, n) + " " + Cell(to, n) + " over 0.2\nwait 0.15\n";
  return s;
}

const std::string kFrame = "CanvasRoot/GameView";
const std::string kResult = "CanvasRoot/LevelSettleMentView";

class UnrollE2E : public e2e::ModuleE2E {
 protected:
  UnrollE2E() : ModuleE2E("unroll", false) {}
  AppRun Play(int level, const std::string& script) {
    return RunScript(script, "--scene UnrollBallGame --section 1 --level " + std::to_string(level));
  }
  // The 4 x 4 shipped level (not the guide's) with the fewest solving slides.
  static int ShortLevel() {
    const auto solutions = Solutions();
    int best = -1;
    for (size_t i = 1; i < solutions.size(); ++i)
      if (SizeOf(static_cast<int>(i)) == 4 &&
          (best < 0 || solutions[i].size() < solutions[static_cast<size_t>(best)].size()))
        best = static_cast<int>(i);
    return best;
  }
};

TEST_F(UnrollE2E, ShippedLevelSolvedBySlides) {
  const int level = ShortLevel();
  ASSERT_GT(level, 0);
  const auto slides = Solutions().at(static_cast<size_t>(level));
  const std::string shots =
      std::getenv("KIVORA_UNROLL_SHOTS") ? std::getenv("KIVORA_UNROLL_SHOTS") : dir.string();
  std::string script = e2e::WaitShown(kFrame) + "screenshot " + shots + "/unroll-start.png\n";
  script += Slides(slides, 4);
  script += "wait 0.6\nscreenshot " + shots + "/unroll-rolling.png\n";
  script += "wait 3\nexpect-inactive " + kFrame + "\nexpect-active " + kResult + "\nscreenshot " + shots +
            "/unroll-result.png\n";
  const AppRun r = Play(level, script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(fs::path(shots) / "unroll-result.png"));
}

TEST_F(UnrollE2E, GuideLevelPlayedThroughItsTwoSlides) {
  // Cells 9 -> 8, then 10 -> 14 of the 4 x 4 guide level.
  std::string script = e2e::WaitShown(kFrame);
  script += Slides({{9, 8}}, 4) + "wait 0.3\n" + Slides({{10, 14}}, 4);
  script += "wait 3.5\nexpect-inactive " + kFrame + "\nexpect-active " + kResult + "\n";
  const AppRun r = Play(0, script);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(UnrollE2E, UnsolvedLevelStaysInPlay) {
  const int level = ShortLevel();
  ASSERT_GT(level, 0);
  auto slides = Solutions().at(static_cast<size_t>(level));
  slides.resize(1);  // one slide of the many the level needs
  const AppRun r = Play(level, e2e::WaitShown(kFrame) + Slides(slides, 4) + "wait 3\nexpect-active " + kFrame + "\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace

namespace {

// The level tools: the generator refuses steps out of order, makes a level (start, track,
// fill, shuffle), saves it once (a second save is refused as a repeat), and the preview
// shows it from the authoring file.
TEST_F(UnrollE2E, LevelToolMakesSavesAndPreviewsALevel) {
  const std::string gen = "UnrollBallLevelGenerator/Canvas/";
  const std::string script =
      e2e::WaitShown(gen + "btnFill") +
      "tap " +
      gen + "btnFill\nexpect-text " + gen +
      "toast 请先生成点\n"
      "tap " +
      gen +
      "btnGenerate\n"
      "tap " +
      gen + "btnFill\nexpect-text " + gen +
      "toast 请先寻路\n"
      "tap " +
      gen +
      "btnFindPath\n"
      "tap " +
      gen + "btnShuffle\nexpect-text " + gen +
      "toast 请先填充\n"
      "tap " +
      gen +
      "btnFill\n"
      "tap " +
      gen +
      "btnShuffle\nwait 4\n"
      "tap " +
      gen + "btnFill\nexpect-text " + gen +
      "toast 打乱之后不能填充\n"
      "tap " +
      gen + "btnSave\nexpect-text " + gen +
      "toast 保存成功\n"
      "tap " +
      gen + "btnSave\nexpect-text " + gen +
      "toast 关卡数据重复\n"
      "tap " +
      gen +
      "btnPreview\n" +
      e2e::WaitShown("UnrollBallLevelPreview/Canvas/textLevel") +
      "expect-text UnrollBallLevelPreview/Canvas/textLevel Level:1/1\n"
      "tap UnrollBallLevelPreview/Canvas/btnHint\nwait 0.5\n";
  const AppRun r =
      RunScript(script, "--scene UnrollBallLevelGenerator", " --screenshot " + (dir / "preview.png").string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const auto doc = e2e::ReadJsonFile(dir / "data" / "UnrollBall_levels" / "UnrollBall_section_.json");
  ASSERT_EQ(doc.at("list").size(), 1u);
  const auto& level = doc.at("list")[0];
  EXPECT_EQ(level.at("items").size(), 16u);
  EXPECT_EQ(level.at("hints").size(), 16u);
  // Two cells stay empty after the fill; the shuffle only moves tiles around.
  int empty = 0;
  for (const auto& v : level.at("items")) empty += v.get<int>() == 0 ? 1 : 0;
  EXPECT_EQ(empty, 2);
  const auto& locked = level.at("locked");
  EXPECT_NE(std::find(locked.begin(), locked.end(), level.at("start")), locked.end());
  EXPECT_NE(std::find(locked.begin(), locked.end(), level.at("end")), locked.end());
  // The start and end tiles never moved.
  EXPECT_EQ(level.at("items")[level.at("start").get<int>()], level.at("hints")[level.at("start").get<int>()]);
  EXPECT_EQ(level.at("items")[level.at("end").get<int>()], level.at("hints")[level.at("end").get<int>()]);
}

}  // namespace

// The recorded solving slides (the puzzle ships one section).
e2e::LevelSolver e2e::UnrollSolver() {
  return [](int, int level) {
    const auto solutions = Solutions();
    EXPECT_LT(static_cast<size_t>(level), solutions.size()) << "unroll level " << level;
    if (static_cast<size_t>(level) >= solutions.size()) return std::string();
    return Slides(solutions[static_cast<size_t>(level)], SizeOf(level));
  };
}
