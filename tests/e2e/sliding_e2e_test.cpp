// The sliding-block puzzle in the real app, headless, opened with --scene: a shipped level
// solved by dragging its blocks along the solver's moves (tools/sliding_solve), the target
// dragged out through the exit, and the level result shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/module_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";
// The board's cells on the reference canvas (assets/scenes/UnblockMeGame.json): a 936 wide
// grid centred 20 below the middle, 6 cells of 156.
constexpr float kLeft = 72, kTop = 512, kCell = 156;

struct Block {
  bool horizontal;
  int row, col, length;
};

std::string LevelLine(int level) { return e2e::FileLine(e2e::ContentPath("sliding/sections/escape_1.json"), level); }

std::vector<Block> BlocksOf(const std::string& line) {
  std::vector<Block> out;
  std::stringstream fields(line);
  std::string field;
  std::getline(fields, field, ',');
  while (std::getline(fields, field, ',')) {
    int o, r, c, n;
    if (std::sscanf(field.c_str(), "%d|%d|%d|%d", &o, &r, &c, &n) == 4) out.push_back({o == 0, r, c, n});
  }
  return out;
}

std::string Point(float row, float col) {
  return std::to_string(static_cast<int>(kLeft + kCell * col + kCell / 2)) + "," +
         std::to_string(static_cast<int>(kTop + kCell * row + kCell / 2));
}

std::string Moves(const std::string& line) {
  const fs::path tool = fs::path(KIVORA_BINARY).parent_path().parent_path() / "tools" / "sliding_solve";
  const std::string cmd = "echo '" + line + "' | " + tool.string();
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

class SlidingE2E : public e2e::ModuleE2E {
 protected:
  SlidingE2E() : ModuleE2E("sliding", true, false) {}
  e2e::AppRun Play(const std::string& script, const std::string& flags) { return RunScript(script, flags); }
};

// The script lines that play a shipped level to its end along the solver's moves (`shot`,
// when given, is taken before the target leaves).
std::string SolveScript(int level, const std::string& shot = "") {
  const std::string line = LevelLine(level);
  EXPECT_FALSE(line.empty());
  std::vector<Block> blocks = BlocksOf(line);
  const std::string moves = Moves(line);
  EXPECT_FALSE(moves.empty()) << "tools/sliding_solve gave nothing for " << line;
  EXPECT_NE(moves, "none");
  std::string script = e2e::WaitShown("UnblockMeGame/Canvas/Board/blocks/target");
  std::stringstream items(moves);
  std::string item;
  while (items >> item) {
    int id = 0, steps = 0;
    if (std::sscanf(item.c_str(), "%d:%d", &id, &steps) != 2) break;
    Block& b = blocks.at(static_cast<size_t>(id - 1));
    const float r1 = static_cast<float>(b.row + (b.horizontal ? 0 : steps));
    const float c1 = static_cast<float>(b.col + (b.horizontal ? steps : 0));
    script += "drag " + Point(static_cast<float>(b.row), static_cast<float>(b.col)) + " " + Point(r1, c1) +
              " over 0.8\nwait 0.2\n";
    (b.horizontal ? b.col : b.row) += steps;
  }
  if (!shot.empty()) script += "screenshot " + shot + "\n";
  const Block& t = blocks.front();
  script += "drag " + Point(static_cast<float>(t.row), static_cast<float>(t.col)) + " " +
            Point(static_cast<float>(t.row), static_cast<float>(t.col) + 1.5f) + " over 0.3\n";
  return script;
}

// A middle level to its result, and Next to the following level.
TEST_F(SlidingE2E, ALevelsResultLeadsToTheFollowingLevel) {
  // The target slides out through the exit before the level completes.
  std::string script = SolveScript(20) + "wait 1\n";
  script += e2e::ResultOnceThenNextScript("", "Beginner - 22");
  script += "expect-active UnblockMeGame/Canvas/Board/blocks/target\n";
  const auto r = Play(script, "--scene UnblockMeGame --section 1 --level 20");
  EXPECT_EQ(r.exitCode, 0) << script << r.output;
}

// The section's last level is the module's last: the card shows Finish alone (no Next beside
// it, no world badge after it) and Finish goes home, not to the fill puzzle's world list.
TEST_F(SlidingE2E, TheLastLevelFinishesHome) {
  std::string script = SolveScript(39);
  script += "wait 3\nexpect-active " + kResult + "btnComplete\n";
  script += "expect-inactive " + kResult + "btnNext\n";
  script += "wait 2\nexpect-inactive CanvasRoot/LevelSettleMentView/bottomButtons/nextBtn\n";
  const std::string shot = (dir / "sliding-result.png").string();
  script += "screenshot " + shot + "\n";
  script += "tap " + kResult + "btnComplete\nwait 3\n";
  script += "expect-active CanvasRoot/HomeView\n";
  const auto r = Play(script, "--scene UnblockMeGame --section 1 --level 39");
  EXPECT_EQ(r.exitCode, 0) << script << r.output;
  EXPECT_EQ(r.output.find("SectionSelectView"), std::string::npos) << r.output;
  e2e::KeepScreen(shot, "sliding-result.png");
}

TEST_F(SlidingE2E, ShippedLevelSolvedByDraggingShowsTheResult) {
  const int level = 12;
  const std::string shot = (dir / "sliding.png").string();
  std::string script = SolveScript(level, shot);
  script += "wait 3\nexpect-active " + kResult + "btnNext\n";
  const auto r = Play(script, "--scene UnblockMeGame --section 1 --level " + std::to_string(level));
  EXPECT_EQ(r.exitCode, 0) << script << r.output;
  e2e::KeepScreen(shot, "sliding-play.png");
}

}  // namespace
