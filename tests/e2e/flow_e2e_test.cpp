// The flow puzzle in the real app, headless, opened with --scene: a shipped level solved by
// drawing its stored answer paths through the cells, and the level result shown; the guide of
// the first level, followed, strayed from and skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/module_fixture.h"

namespace {

namespace fs = std::filesystem;

// The answer paths of a shipped level, as cell numbers.
std::vector<std::vector<int>> PathsOf(int level) {
  const std::string line = e2e::FileLine(e2e::ContentPath("flow/sections/flow_1.json"), level);
  if (line.empty()) return {};
  std::vector<std::vector<int>> out;
  std::stringstream paths(line.substr(line.find(',') + 1));
  std::string path;
  while (std::getline(paths, path, '|')) {
    out.emplace_back();
    std::stringstream cells(path);
    std::string cell;
    while (std::getline(cells, cell, '&')) out.back().push_back(std::stoi(cell));
  }
  return out;
}

const std::string kCells = "FlowGamePlay/Canvas/Board/UIGroup/";
const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";

std::string DrawScript(const std::vector<std::vector<int>>& paths, size_t count) {
  std::string script;
  for (size_t p = 0; p < count && p < paths.size(); ++p) {
    script += "drag";
    for (int cell : paths[p]) script += " " + kCells + std::to_string(cell);
    script += " over " + std::to_string(0.12 * static_cast<double>(paths[p].size())) + "\nwait 0.3\n";
  }
  return script;
}

class FlowE2E : public e2e::ModuleE2E {
 protected:
  FlowE2E() : ModuleE2E("flow", true, false) {}
  e2e::AppRun Play(const std::string& script, const std::string& flags) { return RunScript(script, flags); }
};

TEST_F(FlowE2E, ShippedLevelSolvedByDrawingShowsTheResult) {
  const auto paths = PathsOf(4);
  ASSERT_FALSE(paths.empty());
  const std::string shot = (dir / "flow.png").string();
  const std::string script = e2e::WaitShown(kCells + "0") + DrawScript(paths, paths.size() - 1) +
                             "screenshot " + shot + "\n" + DrawScript({paths.back()}, 1) +
                             "wait 3\nexpect-active " + kResult + "btnNext\n";
  const auto r = Play(script, "--scene FlowGamePlay --section 1 --level 4");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  e2e::KeepScreen(shot, "flow-play.png");
}


// The first level of the first section runs the guide: the frame offers Skip instead of its
// play buttons, the hand shows one answer path at a time, only a line drawn exactly along it
// stays, and the last path ends the level; the next level plays without the guide.
TEST_F(FlowE2E, TheGuideKeepsOnlyItsPathsAndEndsWithTheLevel) {
  const auto paths = PathsOf(0);
  ASSERT_GE(paths.size(), 2u);
  const std::vector<int>& first = paths[0];
  ASSERT_GE(first.size(), 3u);
  const std::string start = (dir / "guide-start.png").string(), second = (dir / "guide-second.png").string();
  auto cover = [](int cell) { return kCells + std::to_string(cell) + "/Cover"; };
  std::string script = e2e::WaitShown(e2e::kGameFrame + "bottom/btnSkip") +
                       "expect-inactive " + e2e::kGameFrame + "bottom/buttons\n"
                       "screenshot " + start + "\n";
  // From the guide's first cell, but not along its path: taken back at the release.
  script += "drag " + kCells + std::to_string(first[0]) + " " + kCells + std::to_string(first[1]) + " over 0.3\n"
            "wait 0.3\nexpect-inactive " + cover(first[1]) + "\n";
  // A line of another pair, away from the guide's first cell: nothing is drawn.
  script += DrawScript({paths[1]}, 1) + "expect-inactive " + cover(paths[1][1]) + "\n";
  // The guide path: it stays, and the hand moves on to the next one.
  script += DrawScript(paths, 1) + "expect-active " + cover(first[1]) + "\nwait 1.2\nscreenshot " + second + "\n";
  script += DrawScript(std::vector<std::vector<int>>(paths.begin() + 1, paths.end()), paths.size() - 1);
  script += "wait 3\nexpect-active " + kResult + "btnNext\n"
            "tap " + kResult + "btnNext\nwait 3\n"
            "expect-inactive " + e2e::kGameFrame + "bottom/btnSkip\n"
            "expect-active " + e2e::kGameFrame + "bottom/buttons\n";
  // The second level draws freely from any endpoint.
  const auto next = PathsOf(1);
  ASSERT_GE(next.size(), 2u);
  script += DrawScript({next[1]}, 1) + "expect-active " + cover(next[1][1]) + "\n";
  const auto r = Play(script, "--scene FlowGamePlay --section 1 --level 0");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(start));
  EXPECT_TRUE(fs::exists(second));
}

TEST_F(FlowE2E, SkippingTheGuideBringsThePlayButtonsAndFreeDrawing) {
  const auto paths = PathsOf(0);
  ASSERT_GE(paths.size(), 2u);
  const std::string shot = (dir / "guide-skipped.png").string();
  const std::string script = e2e::WaitShown(e2e::kGameFrame + "bottom/btnSkip") +
                             "tap " + e2e::kGameFrame + "bottom/btnSkip\nwait 1\n"
                             "expect-inactive " + e2e::kGameFrame + "bottom/btnSkip\n"
                             "expect-active " + e2e::kGameFrame + "bottom/buttons\n" +
                             DrawScript({paths[1]}, 1) + "expect-active " + kCells + std::to_string(paths[1][1]) +
                             "/Cover\nwait 2\nscreenshot " + shot + "\n";
  const auto r = Play(script, "--scene FlowGamePlay --section 1 --level 0");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(shot));
}

}  // namespace

// Every answer path drawn through its cells (the flow puzzle ships one section).
e2e::LevelSolver e2e::FlowSolver() {
  return [](int, int level) {
    const auto paths = PathsOf(level);
    EXPECT_FALSE(paths.empty()) << "flow level " << level;
    return DrawScript(paths, paths.size());
  };
}
