// The pipe puzzle in the real app: a shipped level opened by name, solved by taps, and the
// level result shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/pipes_levels.h"
#include "tests/e2e/module_fixture.h"
#include "tests/e2e/run_app.h"

namespace {

namespace fs = std::filesystem;

using e2e::AppRun;
using e2e::RunApp;

class PipesE2E : public e2e::ModuleE2E {
 protected:
  PipesE2E() : ModuleE2E("pipes-e2e", false, false) {}
  // The editor keeps its file in the working directory; the app runs in "data".
  void SetUp() override {
    ModuleE2E::SetUp();
    WorkInDataFolder();
  }
  std::string Common() const { return "--headless --offline --size 540x960 --data-dir " + (dir / "data").string(); }
};

using e2e::ReadText;
using e2e::Shipped;
using e2e::SolveScript;

TEST_F(PipesE2E, AShippedLevelIsSolvedByTapsAndShowsTheLevelResult) {
  int taps = 0;
  std::string script = SolveScript(Shipped(1), &taps);
  ASSERT_GT(taps, 0);
  script += "expect-active CanvasRoot/GameView\nwait 3\nexpect-active CanvasRoot/LevelSettleMentView\n";
  const fs::path path = dir / "solve.txt";
  std::ofstream(path) << script;
  const fs::path shot = dir / "result.png";
  const AppRun r = RunApp(Common() + " --scene plumber_play --section 1 --level 1 --script " + path.string() +
                       " --seconds 14 --screenshot " + shot.string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_EQ(r.output.find("关卡数据基本校验失败"), std::string::npos) << r.output;
}

TEST_F(PipesE2E, AWrongTapLeavesTheLevelUnsolved) {
  int taps = 0;
  std::string script = SolveScript(Shipped(1), &taps);
  // One tap short: the last ordinary piece is not yet turned home.
  script = script.substr(0, script.rfind("tap "));
  script += "wait 3\nexpect-active CanvasRoot/GameView\nexpect-active CanvasRoot/LevelSettleMentView\n";
  const fs::path path = dir / "short.txt";
  std::ofstream(path) << script;
  const AppRun r = RunApp(Common() + " --scene plumber_play --section 1 --level 1 --script " + path.string() + " --seconds 12");
  // The frame stays up and no level result was ever made: the last expectation fails.
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("no object at path CanvasRoot/LevelSettleMentView"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("expect-active CanvasRoot/GameView:"), std::string::npos) << r.output;
}

TEST_F(PipesE2E, TheEditorMakesALevelThatThePlaySceneLoadsAndIsSolved) {
  // 1. Author level 1 in the editor; its file lives in the data directory.
  const AppRun made = RunApp(Common() + " --scene plumber_editor --seconds 9 --script " + std::string(KIVORA_E2E_SCRIPTS) +
                             "/pipes_editor_make_level.txt --screenshot " + (dir / "editor.png").string());
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const fs::path file = dir / "data" / "LevelData" / "_PLUMBER_TEMP.txt";
  ASSERT_TRUE(fs::exists(file));
  const nlohmann::json section = nlohmann::json::parse(ReadText(file));
  EXPECT_EQ(section.at("Id"), 0);
  ASSERT_EQ(section.at("Levels").size(), 1u);
  const nlohmann::json& level = section.at("Levels")[0];
  EXPECT_EQ(level.at("Id"), 1);
  EXPECT_EQ(level.at("Pipes").size(), 4u);
  EXPECT_EQ(level.at("Sources"), nlohmann::json::array({0}));
  EXPECT_EQ(level.at("Destinations"), nlohmann::json::array({7}));

  // 2. Ship it as the downloaded copy of pipe section 1, ciphered as the build ciphers sections.
  const fs::path cipher = fs::path(KIVORA_BINARY).parent_path().parent_path() / "tools" / "section_cipher";
  ASSERT_TRUE(fs::exists(cipher)) << cipher;
  const fs::path cached = dir / "data" / "Data" / "leveldata" / "plumber_1.data";
  fs::create_directories(cached.parent_path());
  const std::string encode = cipher.string() + " encode --settings " + std::string(KIVORA_SOURCE_DIR) +
                             "/assets/Config/launcher.json --in " + file.string() + " --out " + cached.string();
  ASSERT_EQ(std::system(encode.c_str()), 0) << encode;

  // 3. The play scene loads that level (section text Id 0, asked for as section 1) and is solved.
  int taps = 0;
  std::string script = SolveScript(level, &taps);
  script += "wait 3\nexpect-active CanvasRoot/LevelSettleMentView\n";
  const fs::path path = dir / "solve.txt";
  std::ofstream(path) << script;
  const AppRun played = RunApp(Common() + " --scene plumber_play --section 1 --level 1 --dump-ui --seconds 10 --script " +
                               path.string());
  EXPECT_EQ(played.exitCode, 0) << played.output;
  size_t pieces = 0;
  for (size_t at = played.output.find("+ v:"); at != std::string::npos; at = played.output.find("+ v:", at + 1)) ++pieces;
  EXPECT_EQ(pieces, 4u) << played.output;
}

TEST_F(PipesE2E, SecondaryClicksInTheEditorNeitherEraseNorDraw) {
  const AppRun made = RunApp(Common() + " --scene plumber_editor --seconds 9 --script " + std::string(KIVORA_E2E_SCRIPTS) +
                             "/pipes_editor_secondary_click.txt");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const nlohmann::json section = nlohmann::json::parse(ReadText(dir / "data" / "LevelData" / "_PLUMBER_TEMP.txt"));
  ASSERT_EQ(section.at("Levels").size(), 1u);
  EXPECT_EQ(section.at("Levels")[0].at("Pipes").size(), 4u) << "the right-clicked cells kept their pieces";
}

}  // namespace

// The taps that turn every piece home, read from the shipped section (the puzzle ships one).
e2e::LevelSolver e2e::PipesSolver() {
  return [](int, int level) {
    int taps = 0;
    std::string script = e2e::SolveScript(e2e::Shipped(level), &taps);
    EXPECT_GT(taps, 0) << "pipes level " << level;
    return script;
  };
}
