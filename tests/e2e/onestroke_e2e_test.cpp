// The one-stroke puzzle in the real app, headless, opened with --scene: shipped levels with
// each feature (plain strokes, lines to pass twice, one-way lines, wormholes, triggers) solved
// by dragging along their stored solutions, one with an undo on the way; each ends on the
// level result.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "module_fixture.h"
#include "run_app.h"

namespace {

namespace fs = std::filesystem;

const std::string kNodes = "OneStrokeLevelLoader/Canvas/PlayArea/Nodes/node";
const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";
const std::string kFrame = "CanvasRoot/GameView";

struct Level {
  nlohmann::json nodes;
  std::vector<int> steps;
  int features = 0;       // intro pages due on a fresh install
  unsigned featureSet = 0;  // which: lines to pass twice 1, one-way lines 2, wormholes 4, triggers 8
};

Level LoadLevel(int chapter, int index) {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/onestroke/sections/onestroke_" + std::to_string(chapter) +
                   ".json");
  std::stringstream text;
  text << in.rdbuf();
  const auto j = nlohmann::json::parse(text.str());
  for (const auto& l : j["2"])
    if (l["3"] == index) {
      Level out{l["1"], l["2"].get<std::vector<int>>(), 0};
      bool more = false, oneWay = false, hole = false, trigger = false;
      for (auto it = out.nodes.begin(); it != out.nodes.end(); ++it) {
        const auto& n = it.value();
        if (n.value("4", -1) >= 0) hole = true;
        if (n.value("5", false)) trigger = true;
        for (const char* k : {"2", "3"})
          if (n.contains(k) && n[k].is_array()) {
            std::vector<int> v = n[k].get<std::vector<int>>();
            if (std::string(k) == "3" && !v.empty()) oneWay = true;
            for (int x : v)
              if (std::count(v.begin(), v.end(), x) > 1) more = true;
          }
      }
      out.features = more + oneWay + hole + trigger;
      out.featureSet = (more ? 1u : 0u) | (oneWay ? 2u : 0u) | (hole ? 4u : 0u) | (trigger ? 8u : 0u);
      return out;
    }
  return {};
}

int Partner(const Level& l, int node) { return l.nodes[std::to_string(node)].value("4", -1); }

// Drag segments along the solution: a wormhole entered ends a segment, the next one starts at
// the partner the path came out at. With undoAt > 0, the move undoAt is made, undone with the
// frame's button and made again.
std::string Solve(const Level& l, int undoAt = 0) {
  std::vector<std::vector<int>> segments{{l.steps[0]}};
  for (size_t i = 1; i < l.steps.size(); ++i) {
    const int p = Partner(l, l.steps[i]);
    const int entered = p >= 0 ? p : l.steps[i];
    segments.back().push_back(entered);
    if (static_cast<int>(i) == undoAt) {
      segments.push_back({-1});
      segments.push_back({l.steps[i - 1], entered});
    }
    if (entered != l.steps[i]) segments.push_back({l.steps[i]});
  }
  std::string script;
  for (const auto& s : segments) {
    if (s.size() == 1 && s[0] == -1) {
      script += "tap " + kFrame + "/bottom/buttons/goUndoButton/btnUndo\nwait 0.5\n";
      continue;  // the path stands on the node before again: the next drag starts there
    }
    if (s.size() < 2) continue;
    script += "drag";
    for (int n : s) script += " " + kNodes + std::to_string(n);
    script += " over " + std::to_string(0.3 * static_cast<double>(s.size())) + "\nwait 0.3\n";
  }
  return script;
}

class OneStrokeE2E : public e2e::ModuleE2E {
 protected:
  OneStrokeE2E() : ModuleE2E("onestroke", false, false) {}
  // The editor keeps its chapter files in the working directory; the app runs in "data".
  void SetUp() override {
    ModuleE2E::SetUp();
    WorkInDataFolder();
  }
  e2e::AppRun Play(int chapter, int index, int undoAt, const std::string& shotName) {
    const Level l = LoadLevel(chapter, index);
    EXPECT_FALSE(l.steps.empty());
    const std::string close = "CanvasRoot/OnestrokeUserGuideView/panel/btnClose";
    std::string script = e2e::WaitShown(kNodes + std::to_string(l.steps[0]));
    for (int i = 0; i < l.features; ++i) script += "wait-active " + close + " 3\ntap " + close + "\nwait 0.8\n";
    std::string body = Solve(l, undoAt);
    if (!shotName.empty()) {
      // The picture is taken just before the last drag.
      const size_t last = body.rfind("drag");
      body.insert(last, "screenshot " + (dir / (shotName + ".png")).string() + "\n");
    }
    script += body + "wait 3\nexpect-active " + kResult + "btnNext\n";
    const fs::path path = dir / "script.txt";
    std::ofstream(path) << script;
    auto r = e2e::RunApp("--headless --size 1080x1920 --lang en --online --data-dir " + (dir / "data").string() +
                         " --scene OneStrokeLevelLoader --section " + std::to_string(chapter) + " --level " +
                         std::to_string(index) + " --script " + path.string());
    r.output = script + "\n" + r.output;
    if (const char* keep = std::getenv("KIVORA_SCREENS"); keep && !shotName.empty() && fs::exists(dir / (shotName + ".png")))
      fs::copy_file(dir / (shotName + ".png"), fs::path(keep) / ("onestroke-" + shotName + ".png"),
                    fs::copy_options::overwrite_existing);
    return r;
  }
  // Plays `script` on level `index` of chapter `chapter`, on a 540 x 960 screen.
  e2e::AppRun PlayScript(const std::string& script, int chapter, int index) {
    const fs::path path = dir / "script.txt";
    std::ofstream(path) << script;
    return e2e::RunApp("--headless --size 540x960 --lang en --online --data-dir " + (dir / "data").string() +
                       " --scene OneStrokeLevelLoader --section " + std::to_string(chapter) + " --level " +
                       std::to_string(index) + " --script " + path.string());
  }
};

TEST_F(OneStrokeE2E, GuideLevelOfPlainStrokes) {
  const auto r = Play(1, 0, 0, "");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(OneStrokeE2E, LinesToPassTwiceWithAnUndo) {
  const auto r = Play(1, 5, 2, "play");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(OneStrokeE2E, OneWayLines) {
  const auto r = Play(1, 9, 0, "");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(OneStrokeE2E, Wormholes) {
  const auto r = Play(2, 1, 0, "");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(OneStrokeE2E, Triggers) {
  const auto r = Play(2, 5, 0, "trigger");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace

namespace {

TEST_F(OneStrokeE2E, EditorMakesAndSavesALevelThatReplays) {
  const fs::path shot = dir / "editor.png";
  const auto r = e2e::RunApp("--headless --size 1080x1920 --lang en --online --data-dir " + (dir / "data").string() +
                             " --scene OneStrokeLevelGenerator --section 1 --level 0 --script " +
                             std::string(KIVORA_E2E_SCRIPTS) + "/onestroke_editor_make_level.txt --screenshot " +
                             shot.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dir / "data" / "OneStroke" / "OneStrokeChapterData_1.json");
  ASSERT_TRUE(in) << "saved under the working directory";
  std::stringstream text;
  text << in.rdbuf();
  const auto j = nlohmann::json::parse(text.str());
  ASSERT_EQ(j["2"].size(), 1u);
  EXPECT_EQ(j["2"][0]["2"].get<std::vector<int>>(), (std::vector<int>{30, 31, 40, 31, 40}));
  EXPECT_EQ(j["2"][0]["1"]["31"]["2"].get<std::vector<int>>(), (std::vector<int>{30, 40, 40, 40}));
  if (const char* keep = std::getenv("KIVORA_SCREENS"); keep && fs::exists(shot))
    fs::copy_file(shot, fs::path(keep) / "onestroke-editor.png", fs::copy_options::overwrite_existing);
}

}  // namespace

namespace {

// The editor makes and saves level 0 of chapter 1, its play button opens the play scene on that
// saved level (not the shipped one, whose start is another node), and it is played to a win.
TEST_F(OneStrokeE2E, EditorSavesALevelThatThePlaySceneLoadsAndWins) {
  std::ifstream make(std::string(KIVORA_E2E_SCRIPTS) + "/onestroke_editor_make_level.txt");
  std::stringstream script;
  script << make.rdbuf();
  const fs::path shot = dir / "authored.png";
  const std::string close = "CanvasRoot/OnestrokeUserGuideView/panel/btnClose";
  script << "tap OneStrokeLevelGenerator/Canvas/PlayArea/Buttons/btnPlay\n" << e2e::WaitShown(kNodes + "30")
         << "expect-active " << kNodes << "31\nexpect-active " << kNodes << "40\n"
         << "wait-active " << close << " 3\ntap " << close << "\nwait 0.8\n"  // the page on lines to pass twice
         << "screenshot " << shot.string() << "\n"
         << "drag " << kNodes << "30 " << kNodes << "31 " << kNodes << "40 " << kNodes << "31 " << kNodes << "40 over 1.5\n"
         << "wait 3\nexpect-active " << kResult << "btnNext\n";
  const fs::path path = dir / "script.txt";
  std::ofstream(path) << script.str();
  const auto r = e2e::RunApp("--headless --size 1080x1920 --lang en --online --data-dir " + (dir / "data").string() +
                             " --scene OneStrokeLevelGenerator --section 1 --level 0 --script " + path.string());
  EXPECT_EQ(r.exitCode, 0) << script.str() << "\n" << r.output;
  if (const char* keep = std::getenv("KIVORA_SCREENS"); keep && fs::exists(shot))
    fs::copy_file(shot, fs::path(keep) / "onestroke-authored.png", fs::copy_options::overwrite_existing);
}

}  // namespace

namespace {

// The four test-animation buttons play their animations; their coin and picture callbacks log
// (the log switch is on through the data directory's log.bin).
TEST_F(OneStrokeE2E, EditorTestAnimationsLogTheirArrivals) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "log.bin") << "1";
  const auto r = e2e::RunApp("--headless --size 1080x1920 --lang en --online --data-dir " + (dir / "data").string() +
                             " --scene OneStrokeLevelGenerator --script " + std::string(KIVORA_E2E_SCRIPTS) +
                             "/onestroke_editor_test_animations.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dir / "data" / "kivora.log");
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  size_t first = 0;
  for (size_t at = log.find("============first reach"); at != std::string::npos; at = log.find("============first reach", at + 1))
    ++first;
  EXPECT_GE(first, 4u) << "coins arrived in each flight and the picture started";
  EXPECT_NE(log.find("============last reach"), std::string::npos) << "the picture's jump ended";
}

}  // namespace

// The intro pages of the level's features the run has not shown yet closed, then the stored
// solution dragged.
e2e::LevelSolver e2e::OneStrokeSolver() {
  auto shown = std::make_shared<unsigned>(0u);
  return [shown](int section, int level) {
    const Level l = LoadLevel(section, level);
    EXPECT_FALSE(l.steps.empty()) << "one-stroke level " << level << " of section " << section;
    if (l.steps.empty()) return std::string();
    const std::string close = "CanvasRoot/OnestrokeUserGuideView/panel/btnClose";
    std::string script;
    for (unsigned due = l.featureSet & ~*shown; due; due &= due - 1)
      script += "wait-active " + close + " 3\ntap " + close + "\nwait 0.8\n";
    *shown |= l.featureSet;
    return script + Solve(l);
  };
}

namespace {

// Advanced 4 opened fresh: the taps on "Got it" that close its two intro pages touch nothing
// beneath (a node lies under the button), so the path is still empty, Undo takes no input,
// also after Pause -> Resume, and the player's first stroke is taken and the level solved.
TEST_F(OneStrokeE2E, TheTapThatClosesAnIntroPageDoesNotTouchTheBoard) {
  const Level l = LoadLevel(2, 3);
  ASSERT_FALSE(l.steps.empty());
  ASSERT_EQ(l.features, 2);
  const std::string close = "CanvasRoot/OnestrokeUserGuideView/panel/btnClose";
  const std::string undo = kFrame + "/bottom/buttons/goUndoButton/btnUndo";
  std::string script = "wait 2\n";
  for (int i = 0; i < l.features; ++i) script += "wait-active " + close + " 3\ntap " + close + "\nwait 0.8\n";
  script += "wait 1\nexpect-not-interactable " + undo + "\n";
  script += "tap " + kFrame + "/bottom/btnPause\nwait 1.5\ntap CanvasRoot/PauseView/panel/btnResume\nwait 1.5\n";
  script += "expect-not-interactable " + undo + "\n";
  script += Solve(l) + "wait 3\nexpect-active " + kResult + "btnNext\n";
  const auto r = PlayScript(script, 2, 3);
  EXPECT_EQ(r.exitCode, 0) << script << "\n" << r.output;
}

// A level reached by Next brings its intro page as a fresh start on it does: section 2's
// level 11 (one-based 12) adds lines to pass twice to what level 10 has shown. The page
// shows over the new board, turns away with one press and is not offered again.
TEST_F(OneStrokeE2E, AnIntroPageOfALevelReachedByNextShows) {
  const Level from = LoadLevel(2, 10), to = LoadLevel(2, 11);
  ASSERT_FALSE(from.steps.empty());
  ASSERT_FALSE(to.steps.empty());
  ASSERT_EQ(to.featureSet & ~from.featureSet, 1u) << "level 11 brings lines to pass twice alone";
  const std::string guide = "CanvasRoot/OnestrokeUserGuideView";
  const std::string close = guide + "/panel/btnClose";
  const fs::path shot = dir / "next-intro.png";
  std::string script = e2e::WaitShown(kNodes + std::to_string(from.steps[0]));
  for (int i = 0; i < from.features; ++i) script += "wait-active " + close + " 3\ntap " + close + "\nwait 0.8\n";
  // The view's object goes when it closes: a dump tells whether it is there.
  const fs::path before = dir / "before.txt", closed = dir / "closed.txt", later = dir / "later.txt";
  script += "dump " + before.string() + "\n" + Solve(from);
  script += "wait-active " + kResult + "btnNext 15\nwait 1.5\ntap " + kResult + "btnNext\nwait 2.5\n";
  script += "expect-text " + kFrame + "/header/txtLevel Advanced - 12\n";
  script += "expect-active " + kNodes + std::to_string(to.steps[0]) + "\n";
  script += "expect-active " + close + "\nscreenshot " + shot.string() + "\n";
  script += "tap " + close + "\nwait 0.8\ndump " + closed.string() + "\nwait 2\ndump " + later.string() + "\n";
  script += Solve(to) + "wait 3\nexpect-active " + kResult + "btnComplete\n";
  const auto r = PlayScript(script, 2, 10);
  ASSERT_EQ(r.exitCode, 0) << script << "\n" << r.output;
  for (const fs::path& d : {before, closed, later}) {
    const std::string tree = e2e::ReadFileText(d);
    EXPECT_NE(tree.find("GameView"), std::string::npos) << d;
    EXPECT_EQ(tree.find("OnestrokeUserGuideView"), std::string::npos) << d << ": no page is due\n" << tree;
  }
  if (const char* keep = std::getenv("KIVORA_SCREENS"); keep && fs::exists(shot))
    fs::copy_file(shot, fs::path(keep) / "onestroke-next-intro.png", fs::copy_options::overwrite_existing);
}

}  // namespace
