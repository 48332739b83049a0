// The dot-line scene in the real app, headless: shipped levels of each mode solved by
// dragging lines by their middle onto dots (double taps for the layer switches), one with an
// undo on the way; each ends on the level result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/module_fixture.h"

namespace {


using e2e::AppRun;

const nlohmann::json& Section() {
  static const nlohmann::json doc = e2e::ReadJsonFile(e2e::ContentPath("dotline/sections/dotline_1.json"));
  return doc;
}

// The play scene's board on the 1080 x 1920 reference screen: 5 by 5 dots, 179.76 px apart,
// dot (0, 0) at (180.48, 776.48) (the scene's board: 0.86 of the width, padding 15 px,
// centred 176 px below the middle).
constexpr double kStep = 179.76, kLeft = 540 - 2 * kStep, kTop = 1136 - 2 * kStep;

std::string At(double dx, double dy) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d,%d", static_cast<int>(std::lround(kLeft + dx * kStep)),
                static_cast<int>(std::lround(kTop + dy * kStep)));
  return buf;
}

struct Dot {
  int x, y;
};
Dot DotOfCode(int code) { return {(code >> 8) & 0xFF, code & 0xFF}; }
Dot DotOfIndex(int index) { return {index / 5, index % 5}; }

// Script lines playing one stored step.
std::string PlayStep(const nlohmann::json& hint) {
  const int p = hint.at("p").get<int>(), k = hint.at("k").get<int>();
  if (p == 0 && k == 0) {
    // A double tap on the top-left cell's corner, off every dot and line.
    const std::string spot = At(-0.45, -0.45);
    return "tap " + spot + "\ntap " + spot + "\nwait 0.4\n";
  }
  const Dot a = DotOfIndex((k >> 8) & 0xFF), b = DotOfIndex(k & 0xFF), to = DotOfCode(p);
  // The middle of the line, or a little off it when the middle is a dot.
  double t = 0.5;
  if ((a.x + b.x) % 2 == 0 && (a.y + b.y) % 2 == 0) t = 0.37;
  const double mx = a.x + (b.x - a.x) * t, my = a.y + (b.y - a.y) * t;
  return "drag " + At(mx, my) + " " + At(to.x, to.y) + " over 0.6\nwait 0.3\n";
}

// The stored steps oldest first.
std::vector<nlohmann::json> Steps(int level) {
  const auto& hints = Section().at("list").at(level).at("hints");
  return std::vector<nlohmann::json>(hints.rbegin(), hints.rend());
}

class DotLineE2E : public e2e::ModuleE2E {
 protected:
  DotLineE2E() : ModuleE2E("dotline", false) {}
  AppRun Play(int level, const std::string& script, const std::string& shot = "") {
    return RunScript(script, "--scene DotLineGame --section 1 --level " + std::to_string(level),
                     shot.empty() ? "" : " --screenshot " + shot);
  }
  // The first shipped level of a mode that is not that mode's guide level and has at least
  // `steps` solution steps.
  static int LevelOfMode(int mode, size_t steps = 1) {
    const auto& list = Section().at("list");
    bool seen = false;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].at("m").get<int>() != mode) continue;
      if (seen && list[i].at("hints").size() >= steps) return static_cast<int>(i);
      seen = true;
    }
    return -1;
  }
};

const std::string kFrame = "CanvasRoot/GameView";
const std::string kResult = "CanvasRoot/LevelSettleMentView";

std::string Solve(int level, bool undoFirstStep) {
  std::string script = e2e::WaitShown(kFrame);
  const auto steps = Steps(level);
  if (undoFirstStep) {
    script += PlayStep(steps.front());
    script += "tap " + kFrame + "/bottom/buttons/goUndoButton/btnUndo\nwait 1.2\n";
  }
  for (const auto& s : steps) script += PlayStep(s);
  script += "wait 3\nexpect-inactive " + kFrame + "\nexpect-active " + kResult + "\n";
  return script;
}

TEST_F(DotLineE2E, ClassicLevelSolvedByDrags) {
  const int level = LevelOfMode(0);
  ASSERT_GE(level, 0);
  const AppRun r = Play(level, Solve(level, false));
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(DotLineE2E, MirrorLevelSolvedWithAnUndoOnTheWay) {
  const int level = LevelOfMode(1);
  ASSERT_GE(level, 0);
  const AppRun r = Play(level, Solve(level, true));
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(DotLineE2E, PuzzleLevelSolvedWithDoubleTaps) {
  const int level = LevelOfMode(2);
  ASSERT_GE(level, 0);
  const AppRun r = Play(level, Solve(level, false));
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(DotLineE2E, UnsolvedLevelStaysInPlay) {
  const int level = LevelOfMode(0, 2);
  ASSERT_GE(level, 0);
  const auto steps = Steps(level);
  ASSERT_GE(steps.size(), 2u);
  const AppRun r = Play(level, e2e::WaitShown(kFrame) + PlayStep(steps.front()) + "wait 3\nexpect-active " + kFrame + "\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace

namespace {

// The level tool: two taps draw the starting line, the starting lines are stored, one drag
// records the solution, the level is saved to the authoring file, and the preview plays it
// with the real game to "Success".
TEST_F(DotLineE2E, LevelToolRecordsAndPreviewPlaysTheLevel) {
  // Generator board: dots 188.4 px apart, dot (0, 0) at (163.2, 603.2).
  // Preview board: dots 149.5 px apart, dot (0, 0) at (241, 621).
  const std::string gen = "DotLineLevelGenerator/Canvas/";
  const std::string script = e2e::WaitShown(gen + "btnDraw") +
                             "tap " + gen + "btnDraw\n"
                             "tap 163,603\nwait 0.1\ntap 917,603\nwait 0.1\n"
                             "tap " + gen + "btnDraw\n"
                             "tap " + gen + "btnSaveLevel\n"
                             "expect-text " + gen + "toast 没有点线数据\n"
                             "tap " + gen + "btnSaveDotLine\n"
                             "tap " + gen + "btnSaveLevel\n"
                             "expect-text " + gen + "toast 没有提示数据\n"
                             "drag 540,603 540,980 over 0.6\nwait 0.5\n"
                             "tap " + gen + "btnSaveLevel\n"
                             "expect-text " + gen + "toast 保存成功\n"
                             "tap " + gen + "btnPreview\nwait 2\n"
                             "expect-text Canvas/LevelPreview/textLevel Level:1/1\n"
                             "drag 540,621 540,920 over 0.6\nwait 2\n"
                             "expect-text Canvas/LevelPreview/textToast Success\n";
  const AppRun r = RunScript(script, "--scene DotLineLevelGenerator");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const auto doc = e2e::ReadJsonFile(dir / "data" / "DotLine_levels" / "DotLine_section_.json");
  ASSERT_EQ(doc.at("list").size(), 1u);
  const auto& level = doc.at("list")[0];
  EXPECT_EQ(level.at("lines"), nlohmann::json::parse("[20]"));  // dots 0 and 20: (0,0)-(4,0)
  EXPECT_EQ(level.at("hints"), nlohmann::json::parse("[{\"p\":514,\"k\":20}]"));  // onto (2,2)
  EXPECT_EQ(level.at("m"), 0);
}

}  // namespace

// The stored steps played oldest first (the puzzle ships one section).
e2e::LevelSolver e2e::DotLineSolver() {
  return [](int, int level) {
    std::string script;
    for (const auto& step : Steps(level)) script += PlayStep(step);
    return script;
  };
}
