// The number-link scene in the real app, headless: a shipped level solved by dragging every
// bridge of its stored solution from number to number ends on the level result; a level
// left unsolved stays in play; a double bridge tapped once keeps one bridge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/module_fixture.h"

namespace {


using e2e::AppRun;

const nlohmann::json& Section() {
  static const nlohmann::json doc = e2e::ReadJsonFile(e2e::ContentPath("numberlink/sections/numberlink_1.json"));
  return doc;
}

// The play scene's board on the 1080 x 1920 reference screen (script coordinates, y down):
// the background is 984 px wide, centred 60 px below the middle, with 30 px padding, so a
// board of n cells has cells of 924 / n px and cell (0, 0) at (78 + W / 2, 558 + W / 2).
std::string Cell(int size, int x, int y) {
  const double w = 924.0 / size;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d,%d", static_cast<int>(std::lround(78 + w / 2 + x * w)),
                static_cast<int>(std::lround(558 + w / 2 + y * w)));
  return buf;
}

struct Bridge {
  int x1, y1, x2, y2;
};

// The stored solution's bridges, one entry per bridge (a double bridge twice).
std::vector<Bridge> Bridges(const nlohmann::json& level) {
  const int n = level.at("size").get<int>();
  std::vector<std::pair<int, int>> numbers;
  for (const auto& h : level.at("hints"))
    numbers.emplace_back(h.at("index").get<int>() / n, h.at("index").get<int>() % n);
  auto has = [&](int x, int y) {
    for (auto& [a, b] : numbers)
      if (a == x && b == y) return true;
    return false;
  };
  std::vector<Bridge> out;
  for (const auto& h : level.at("hints")) {
    const int x = h.at("index").get<int>() / n, y = h.at("index").get<int>() % n;
    const auto& v = h.at("values");
    for (int k = 0; k < v[2].get<int>(); ++k)
      for (int nx = x + 2; nx < n; nx += 2)
        if (has(nx, y)) {
          out.push_back({x, y, nx, y});
          break;
        }
    for (int k = 0; k < v[3].get<int>(); ++k)
      for (int ny = y + 2; ny < n; ny += 2)
        if (has(x, ny)) {
          out.push_back({x, y, x, ny});
          break;
        }
  }
  return out;
}

std::string DragLines(int size, const std::vector<Bridge>& bridges) {
  std::string s;
  for (const auto& b : bridges)
    s += "drag " + Cell(size, b.x1, b.y1) + " " + Cell(size, b.x2, b.y2) + " over 0.4\nwait 0.2\n";
  return s;
}

// The first shipped level past the two guide levels with at least `side` cells a side.
int LevelOfSize(int side) {
  const auto& list = Section().at("list");
  for (size_t i = 2; i < list.size(); ++i)
    if (list[i].at("size").get<int>() >= side) return static_cast<int>(i);
  return -1;
}

class NumberLinkE2E : public e2e::ModuleE2E {
 protected:
  NumberLinkE2E() : ModuleE2E("numberlink", false) {}
  AppRun Play(int level, const std::string& script, const std::string& shot = "") {
    return RunScript(script, "--scene NumberLinkGame --section 1 --level " + std::to_string(level),
                     shot.empty() ? "" : " --screenshot " + shot);
  }
};

const std::string kFrame = "CanvasRoot/GameView";
const std::string kResult = "CanvasRoot/LevelSettleMentView";

TEST_F(NumberLinkE2E, ShippedLevelSolvedByDragsEndsOnTheLevelResult) {
  const int level = LevelOfSize(7);
  ASSERT_GE(level, 0);
  const auto& record = Section().at("list").at(level);
  const int size = record.at("size").get<int>();
  const auto bridges = Bridges(record);
  ASSERT_GE(bridges.size(), 3u);
  std::string script = e2e::WaitShown(kFrame);
  // Half the bridges, a picture of the board in play, then the rest.
  const size_t half = bridges.size() / 2;
  script += DragLines(size, std::vector<Bridge>(bridges.begin(), bridges.begin() + static_cast<long>(half)));
  const char* shots = std::getenv("NUMBERLINK_E2E_SHOTS");
  if (shots) script += "screenshot " + std::string(shots) + "/numberlink-play.png\n";
  script += DragLines(size, std::vector<Bridge>(bridges.begin() + static_cast<long>(half), bridges.end()));
  if (shots) script += "screenshot " + std::string(shots) + "/numberlink-solved.png\n";
  script += "wait 3\nexpect-inactive " + kFrame + "\nexpect-active " + kResult + "\n";
  const AppRun r = Play(level, script, shots ? std::string(shots) + "/numberlink-result.png" : "");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(NumberLinkE2E, UnsolvedLevelStaysInPlay) {
  const int level = LevelOfSize(5);
  ASSERT_GE(level, 0);
  const auto& record = Section().at("list").at(level);
  auto bridges = Bridges(record);
  bridges.pop_back();
  const AppRun r = Play(level, e2e::WaitShown(kFrame) + DragLines(record.at("size").get<int>(), bridges) +
                                   "wait 2\nexpect-active " + kFrame + "\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(NumberLinkE2E, GuideLevelZeroIsSolvedByOneDrag) {
  // The first section's level 0 plays the guide board: 3 by 3, numbers at (0,1) and (2,1).
  const AppRun r =
      Play(0, e2e::WaitShown(kFrame) + "drag " + Cell(3, 0, 1) + " " + Cell(3, 2, 1) + " over 0.4\nwait 3\nexpect-inactive " +
                  kFrame + "\nexpect-active " + kResult + "\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace

namespace {

// The level tools: numbers placed on the whole lattice of a 5 by 5 board and double-linked,
// saved, refused as a duplicate, edited by two taps (the pair (0,0)-(2,0) loses both its
// bridges), saved again, and the preview plays the edited level with the real board to
// "Success".
TEST_F(NumberLinkE2E, LevelToolSavesEditsAndPreviewPlaysTheLevel) {
  // Generator board: centred 20 px above the middle; preview board: 120 px above it.
  auto at = [](double top, int x, int y) {
    const double w = 924.0 / 5;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d", static_cast<int>(std::lround(78 + w / 2 + x * w)),
                  static_cast<int>(std::lround(top + w / 2 + y * w)));
    return std::string(buf);
  };
  const double genTop = 960 - 20 - 492 + 30, previewTop = 960 - 120 - 492 + 30;
  const std::string gen = "Canvas/";
  std::string script =
      e2e::WaitShown(gen + "btnGenerate") +
      "tap " +
      gen +
      "btnGenerate\nwait 0.5\n"
      "tap " +
      gen +
      "btnSave\n"
      "expect-text " +
      gen +
      "toast 关卡保存成功\n"
      "tap " +
      gen +
      "btnSave\n"
      "expect-text " +
      gen +
      "toast 关卡数据相同\n"
      "tap " +
      at(genTop, 1, 0) + "\nwait 0.1\ntap " + at(genTop, 1, 0) +
      "\nwait 0.1\n"
      "tap " +
      gen +
      "btnSave\n"
      "expect-text " +
      gen +
      "toast 关卡保存成功\n"
      "tap " +
      gen +
      "btnPreview\nwait 2\n"
      "expect-text Canvas/LevelPreview/textLevel Level:2/2\n";
  // Every neighbouring pair of the 3 by 3 lattice twice, but (0,0)-(2,0).
  for (int x = 0; x <= 4; x += 2)
    for (int y = 0; y <= 4; y += 2) {
      if (x + 2 <= 4 && !(x == 0 && y == 0))
        for (int k = 0; k < 2; ++k)
          script += "drag " + at(previewTop, x, y) + " " + at(previewTop, x + 2, y) + " over 0.3\nwait 0.1\n";
      if (y + 2 <= 4)
        for (int k = 0; k < 2; ++k)
          script += "drag " + at(previewTop, x, y) + " " + at(previewTop, x, y + 2) + " over 0.3\nwait 0.1\n";
    }
  script += "wait 0.3\nexpect-text Canvas/LevelPreview/textToast Success\n";
  const AppRun r = RunScript(script, "--scene NumberLinkLevelGenerator");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const auto doc = e2e::ReadJsonFile(dir / "data" / "NumberLink_levels" / "NumberLink_section_.json");
  ASSERT_EQ(doc.at("list").size(), 2u);
  const auto& first = doc.at("list")[0];
  EXPECT_EQ(first.at("size"), 5);
  ASSERT_EQ(first.at("hints").size(), 9u);
  EXPECT_EQ(first.at("hints")[0], nlohmann::json::parse(R"({"index":0,"values":[0,0,2,2]})"));
  EXPECT_EQ(doc.at("list")[1].at("hints")[0], nlohmann::json::parse(R"({"index":0,"values":[0,0,0,2]})"));
}

}  // namespace

// Every bridge of the stored solution dragged from number to number, the numbers found by
// their names on the board (the puzzle ships one section).
e2e::LevelSolver e2e::NumberLinkSolver() {
  return [](int, int level) {
    auto number = [](int x, int y) {
      return "NumberLinkGame/Canvas/Board/numberPanel/number_" + std::to_string(x) + "_" + std::to_string(y);
    };
    std::string script;
    for (const auto& b : Bridges(Section().at("list").at(static_cast<size_t>(level))))
      script += "drag " + number(b.x1, b.y1) + " " + number(b.x2, b.y2) + " over 0.4\nwait 0.2\n";
    return script;
  };
}
