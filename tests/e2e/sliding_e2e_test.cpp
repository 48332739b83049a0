// The sliding-block puzzle in the real app, headless, opened with --scene: a shipped level
// solved by dragging its blocks along the solver's moves (tools/sliding_solve), the target
// dragged out through the exit, and the level result shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_app.h"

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

std::string LevelLine(int level) {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/sliding/sections/escape_1.json");
  std::string line;
  for (int i = 0; std::getline(in, line); ++i)
    if (i == level) return line;
  return {};
}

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

class SlidingE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-sliding-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  e2e::AppRun Play(const std::string& script, const std::string& flags) {
    const fs::path path = dir / "script.txt";
    std::ofstream(path) << script;
    return e2e::RunApp("--headless --size 1080x1920 --lang en --online --data-dir " + (dir / "data").string() + " " +
                       flags + " --script " + path.string());
  }
  fs::path dir;
};

TEST_F(SlidingE2E, ShippedLevelSolvedByDraggingShowsTheResult) {
  const int level = 12;
  const std::string line = LevelLine(level);
  ASSERT_FALSE(line.empty());
  std::vector<Block> blocks = BlocksOf(line);
  const std::string moves = Moves(line);
  ASSERT_FALSE(moves.empty()) << "tools/sliding_solve gave nothing for " << line;
  ASSERT_NE(moves, "none");
  std::string script = "wait 2\nexpect-active UnblockMeGame/Canvas/Board/blocks/target\n";
  std::stringstream items(moves);
  std::string item;
  while (items >> item) {
    int id = 0, steps = 0;
    ASSERT_EQ(std::sscanf(item.c_str(), "%d:%d", &id, &steps), 2) << item;
    Block& b = blocks.at(static_cast<size_t>(id - 1));
    const float r1 = static_cast<float>(b.row + (b.horizontal ? 0 : steps));
    const float c1 = static_cast<float>(b.col + (b.horizontal ? steps : 0));
    script += "drag " + Point(static_cast<float>(b.row), static_cast<float>(b.col)) + " " + Point(r1, c1) +
              " over 0.8\nwait 0.2\n";
    (b.horizontal ? b.col : b.row) += steps;
  }
  const std::string shot = (dir / "sliding.png").string();
  script += "screenshot " + shot + "\n";
  const Block& t = blocks.front();
  script += "drag " + Point(static_cast<float>(t.row), static_cast<float>(t.col)) + " " +
            Point(static_cast<float>(t.row), static_cast<float>(t.col) + 1.5f) + " over 0.3\n";
  script += "wait 3\nexpect-active " + kResult + "btnNext\n";
  const auto r = Play(script, "--scene UnblockMeGame --section 1 --level " + std::to_string(level));
  EXPECT_EQ(r.exitCode, 0) << moves << "\n" << script << r.output;
  EXPECT_TRUE(fs::exists(shot));
  if (const char* keep = std::getenv("KIVORA_SCREENS"))
    fs::copy_file(shot, fs::path(keep) / "sliding-play.png", fs::copy_options::overwrite_existing);
}

}  // namespace
