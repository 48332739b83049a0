// The flow puzzle in the real app, headless, opened with --scene: a shipped level solved by
// drawing its stored answer paths through the cells, and the level result shown.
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
  const std::string script = "wait 2\nexpect-active " + kCells + "0\n" + DrawScript(paths, paths.size() - 1) +
                             "screenshot " + shot + "\n" + DrawScript({paths.back()}, 1) +
                             "wait 3\nexpect-active " + kResult + "btnNext\n";
  const auto r = Play(script, "--scene FlowGamePlay --section 1 --level 4");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  e2e::KeepScreen(shot, "flow-play.png");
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
