// The colour-ordering puzzle in the real app, headless, opened with --scene: a shipped level
// with two colours to place solved by drags (chip to cell, chip to cell, then the two cells
// swapped, which the app ignores once the first two drags already won), and the level result
// shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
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
  std::string script = e2e::WaitShown(kChip + "2") + "expect-active " + a + "\n";
  script += "drag " + kChip + "1 " + a + " over 0.5\nwait 0.5\nscreenshot " + shot + "\n";
  script += "drag " + kChip + "2 " + b + " over 0.5\nwait 0.5\n";
  script += "drag " + a + " " + b + " over 0.5\n";
  script += "wait 3\nexpect-active " + kResult + "btnNext\n";
  // One level of the section's 200 is done: the ring shows it, not "0%".
  script += "expect-text " + kResult + "badge/textProgress 1%\n";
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
    const auto r = Play(e2e::WaitShown(kChip + "5") + "screenshot " + shot + "\n",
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
      e2e::WaitShown("CanvasRoot/BlendokuGuide/panel/okBtn") + "expect-text "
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

namespace {

// The seed of the section runs' app, which lays the tray out the same in every run of it.
constexpr int kTraySeed = 7;

// A chip's colour found in a picture: where its pixels' middle is.
struct Spot {
  double x = 0, y = 0;
  int pixels = 0;
};

// Every pixel of exactly `rgb` (as "RRGGBB") in the picture, and their middle.
Spot FindColour(const engine::Image& image, const std::string& rgb) {
  const uint32_t want = static_cast<uint32_t>(std::stoul(rgb, nullptr, 16));
  Spot s;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.At(x, y) >> 8 == want) {
        s.x += x;
        s.y += y;
        ++s.pixels;
      }
  if (s.pixels) s.x /= s.pixels, s.y /= s.pixels;
  return s;
}

// The bands the values fall in, lowest first: a value within `near` of a band's first value is
// in that band. BandOf gives a value's band, -1 for none.
std::vector<double> Bands(std::vector<double> values, double near) {
  std::sort(values.begin(), values.end());
  std::vector<double> bands;
  for (double v : values)
    if (bands.empty() || v - bands.back() > near) bands.push_back(v);
  return bands;
}
int BandOf(const std::vector<double>& bands, double v, double near) {
  for (size_t i = 0; i < bands.size(); ++i)
    if (std::abs(v - bands[i]) <= near) return static_cast<int>(i);
  return -1;
}

// Drags that put every tray chip of a level on its cell, read off `shot`, a picture of the
// level as it opened: each cell to place has its colour on one chip, and the chips fill the
// tray row by row in the order of their names (the trap's decoy chips, whose colours no cell
// has, take their places among them and stay).
std::string TrayDrags(const std::string& line, const std::string& shot) {
  const auto image = engine::Image::LoadPng(shot);
  EXPECT_TRUE(image) << shot;
  if (!image) return {};
  struct Chip {
    int cell;
    Spot spot;
  };
  std::vector<Chip> chips;
  std::stringstream cells(line.substr(line.find('|', 2) + 1));
  std::string cell;
  for (int id = 1; std::getline(cells, cell, ';'); ++id) {
    if (cell.empty() || cell.back() != '0') continue;
    const std::string rgb = cell.substr(cell.rfind(',', cell.size() - 3) + 1, 6);
    const Spot spot = FindColour(*image, rgb);
    EXPECT_GT(spot.pixels, 20) << "a tray chip of colour " << rgb << " in " << shot;
    if (spot.pixels > 20) chips.push_back({id, spot});
  }
  const double near = image->width() / 60.0;
  std::vector<double> xs, ys;
  for (const Chip& c : chips) xs.push_back(c.spot.x), ys.push_back(c.spot.y);
  const std::vector<double> columns = Bands(xs, near), rows = Bands(ys, near);
  std::string script;
  for (const Chip& c : chips) {
    const int slot = BandOf(rows, c.spot.y, near) * static_cast<int>(columns.size()) + BandOf(columns, c.spot.x, near);
    script += "drag " + kChip + std::to_string(slot + 1) + " " + kAnswer + std::to_string(c.cell) +
              " over 0.4\nwait 0.3\n";
  }
  return script;
}

// A picture of the level as a section run opens it (the same seed, a fresh start, the rules of
// a new level type closed): the app run once more in a folder of its own, kept after a failure.
fs::path OpeningPicture(int section, int level, const std::string& closeRules) {
  const fs::path dir = fs::temp_directory_path() /
                       ("kivora-colour-tray-" + std::to_string(::getpid()) + "-" + std::to_string(level));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path shot = dir / "tray.png";
  std::ofstream(dir / "script.txt") << e2e::WaitShown(e2e::kGameFrame + "header/txtLevel") << closeRules << "screenshot " << shot.string() << "\n";
  const e2e::AppRun r = e2e::RunApp("--headless --size 540x960 --lang en --online --seed " + std::to_string(kTraySeed) +
                                    " --data-dir " + (dir / "data").string() + " --scene BlendokuGame --section " +
                                    std::to_string(section) + " --level " + std::to_string(level) + " --script " +
                                    (dir / "script.txt").string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return shot;
}

}  // namespace

std::string e2e::SectionRunFlags() { return "--seed " + std::to_string(kTraySeed); }

// A level's rules page closed when its type is new to the run. A default-type level with two
// cells to place: the tray's two chips onto them, then the two cells swapped, which wins
// whichever way the tray lay (a swap after the win is ignored). Another level with a tray, the
// first of its run: every chip onto its cell, the tray read off a picture of the level opened
// as the run opens it.
e2e::LevelSolver e2e::ColourSolver() {
  auto types = std::make_shared<std::string>(",0,");  // the level types whose rules the run showed
  auto first = std::make_shared<bool>(true);
  return [types, first](int section, int level) {
    const std::string line = e2e::FileLine(e2e::ContentPath("colour/sections/blendoku_1.json"), level);
    const std::string type = "," + line.substr(0, line.find('|')) + ",";
    // The tray is laid out after the frame shows, its chips growing into place.
    std::string closeRules = "wait-active " + kChip + "1 20\nwait 1.1\n";
    if (types->find(type) == std::string::npos) {
      *types += type.substr(1);
      closeRules += "wait-active CanvasRoot/BlendokuGuide/panel/okBtn 3\ntap CanvasRoot/BlendokuGuide/panel/okBtn\nwait 1\n";
    }
    const bool opening = *first;
    *first = false;
    const std::vector<int> open = OpenCells(line);
    if (type == ",0," && open.size() == 2) {
      const std::string a = kAnswer + std::to_string(open[0]), b = kAnswer + std::to_string(open[1]);
      return closeRules + "drag " + kChip + "1 " + a + " over 0.5\nwait 0.5\ndrag " + kChip + "2 " + b +
             " over 0.5\nwait 0.5\ndrag " + a + " " + b + " over 0.5\n";
    }
    EXPECT_TRUE(opening && type != ",3,") << "colour level " << level
                                          << ": the solver reads a tray off the level a run opens on";
    if (!opening || type == ",3,") return std::string();
    const fs::path shot = OpeningPicture(section, level, closeRules);
    const std::string drags = TrayDrags(line, shot.string());
    if (!::testing::Test::HasFailure()) fs::remove_all(shot.parent_path());
    return closeRules + drags;
  };
}
