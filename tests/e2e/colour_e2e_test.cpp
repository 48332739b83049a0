// The colour-ordering puzzle in the real app, headless, opened with --scene: a shipped level
// with two colours to place solved by drags (chip to cell, chip to cell, then the two cells
// swapped, which the app ignores once the first two drags already won), and the level result
// shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/module_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";
const std::string kAnswer = "BlendokuGame/Canvas/root/content/answerArea/item";
const std::string kChip = "BlendokuGame/Canvas/root/content/selectArea/item";

// The tile ids (1-based, cell order) of a level line's cells to place.
std::vector<int> OpenCells(const std::string& line) {
  std::vector<int> ids;
  std::stringstream cells(line.substr(line.find('|', 2) + 1));
  std::string cell;
  for (int id = 1; std::getline(cells, cell, ';'); ++id)
    if (!cell.empty() && cell.back() == '0') ids.push_back(id);
  return ids;
}

// The first default-type level after the guide level with exactly two cells to place; its
// index and the tile ids of those two cells.
bool FindLevel(int& level, std::vector<int>& open) {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/colour/sections/blendoku_1.json");
  std::string line;
  for (int i = 0; std::getline(in, line); ++i) {
    if (i == 0 || line.rfind("0|", 0) != 0) continue;
    if (std::vector<int> ids = OpenCells(line); ids.size() == 2) {
      level = i;
      open = ids;
      return true;
    }
  }
  return false;
}

class ColourE2E : public e2e::ModuleE2E {
 protected:
  ColourE2E() : ModuleE2E("colour", true, false) {}
  e2e::AppRun Play(const std::string& script, const std::string& flags) { return RunScript(script, flags); }
};

TEST_F(ColourE2E, ShippedLevelSolvedByDragsShowsTheResult) {
  int level = -1;
  std::vector<int> open;
  ASSERT_TRUE(FindLevel(level, open));
  const std::string a = kAnswer + std::to_string(open[0]), b = kAnswer + std::to_string(open[1]);
  const std::string shot = (dir / "colour.png").string();
  std::string script = "wait 2.5\nexpect-active " + a + "\nexpect-active " + kChip + "2\n";
  script += "drag " + kChip + "1 " + a + " over 0.5\nwait 0.5\nscreenshot " + shot + "\n";
  script += "drag " + kChip + "2 " + b + " over 0.5\nwait 0.5\n";
  script += "drag " + a + " " + b + " over 0.5\n";
  script += "wait 3\nexpect-active " + kResult + "btnNext\n";
  const auto r = Play(script, "--scene BlendokuGame --section 1 --level " + std::to_string(level));
  EXPECT_EQ(r.exitCode, 0) << script << r.output;
  e2e::KeepScreen(shot, "colour-play.png");
}

// The tray is shuffled from the app's --seed: the same seed lays the same tray out (the same
// picture), another seed another one, so a script can find a chip where it was last time.
TEST_F(ColourE2E, TheSeedLaysTheTrayOut) {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/colour/sections/blendoku_1.json");
  std::string line;
  int level = -1;
  for (int i = 0; level < 0 && std::getline(in, line); ++i) {
    if (i == 0 || line.rfind("0|", 0) != 0) continue;
    int open = 0;
    std::stringstream cells(line.substr(line.find('|', 2) + 1));
    std::string cell;
    while (std::getline(cells, cell, ';')) open += !cell.empty() && cell.back() == '0';
    if (open >= 5) level = i;
  }
  ASSERT_GE(level, 0) << "a level with five chips in the tray";
  auto tray = [&](int seed, const std::string& name) {
    const std::string shot = (dir / (name + ".png")).string();
    const auto r = Play("wait 2.5\nexpect-active " + kChip + "5\nscreenshot " + shot + "\n",
                        "--scene BlendokuGame --section 1 --level " + std::to_string(level) + " --seed " +
                            std::to_string(seed));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return e2e::ReadFileText(shot);
  };
  const std::string first = tray(7, "seven"), again = tray(7, "seven-again"), other = tray(8, "eight");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == again) << "the same seed, the same tray";
  EXPECT_FALSE(first == other) << "another seed, another tray";
}

TEST_F(ColourE2E, RulesViewOfANewLevelTypeOpensOverTheBoardAndCloses) {
  const std::string shot = (dir / "rules.png").string();
  const std::string script =
      "wait 2.5\nexpect-active CanvasRoot/BlendokuGuide/panel/okBtn\nexpect-text "
      "CanvasRoot/BlendokuGuide/panel/title "
      "New rule\nscreenshot " +
      shot +
      "\ntap CanvasRoot/BlendokuGuide/panel/okBtn\nwait 1\n"
      "expect-inactive CanvasRoot/BlendokuGuide\n";
  // Level 3 is the section's first chaos level.
  const auto r = Play(script, "--scene BlendokuGame --section 1 --level 3");
  EXPECT_EQ(r.exitCode, 0) << script << r.output;
  if (const char* keep = std::getenv("KIVORA_SCREENS"))
    fs::copy_file(shot, fs::path(keep) / "colour-rules.png", fs::copy_options::overwrite_existing);
}

TEST_F(ColourE2E, EditorMakesAndSavesALevelInTheWorkingDirectory) {
  const std::string text = e2e::ReadFileText(std::string(KIVORA_E2E_SCRIPTS) + "/colour_editor_make_level.txt");
  const std::string shot = (dir / "editor.png").string();
  const fs::path before = fs::current_path();
  fs::current_path(dir);  // the editor keeps leveldata.txt in the working directory
  const auto r = Play(text + "screenshot " + shot + "\n", "--scene BlendokuGenerator");
  fs::current_path(before);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream saved(dir / "leveldata.txt");
  std::string line;
  ASSERT_TRUE(std::getline(saved, line));
  // The row's ends and the column's far end were chosen and start shown; the rest is filled.
  EXPECT_EQ(line.rfind("0|5|2,2,0,-1,", 0), 0u) << line;
  EXPECT_NE(line.find(";6,1,1,-1,FF0909,1;"), std::string::npos) << line;
  EXPECT_NE(line.find(";9,4,1,-1,0933FF,1;"), std::string::npos) << line;
  EXPECT_NE(line.find(";22,2,4,-1,5EFF09,1"), std::string::npos) << line;
  EXPECT_FALSE(std::getline(saved, line));
  if (const char* keep = std::getenv("KIVORA_SCREENS"))
    fs::copy_file(shot, fs::path(keep) / "colour-editor.png", fs::copy_options::overwrite_existing);
}

}  // namespace

// A default-type level with two cells to place: the tray's two chips onto them, then the two
// cells swapped, which wins whichever way the tray lay (a swap after the win is ignored).
e2e::LevelSolver e2e::ColourSolver() {
  return [](int, int level) {
    const std::string line = e2e::FileLine(e2e::ContentPath("colour/sections/blendoku_1.json"), level);
    const std::vector<int> open = OpenCells(line);
    EXPECT_TRUE(line.rfind("0|", 0) == 0 && open.size() == 2) << "colour level " << level << " has two chips to place";
    if (open.size() != 2) return std::string();
    const std::string a = kAnswer + std::to_string(open[0]), b = kAnswer + std::to_string(open[1]);
    return "drag " + kChip + "1 " + a + " over 0.5\nwait 0.5\ndrag " + kChip + "2 " + b +
           " over 0.5\nwait 0.5\ndrag " + a + " " + b + " over 0.5\n";
  };
}
