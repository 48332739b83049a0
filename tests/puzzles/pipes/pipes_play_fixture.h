// Shared fixture of the pipe play tests: a headless app over the real assets with the pipe
// module registered, a catalogue and a pipe section served from memory, and the scene
// "plumber_play" loaded on demand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/config/SectionCipher.h"
#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/pipes/LevelGenerator.h"
#include "puzzles/pipes/PipesModule.h"
#include "puzzles/pipes/PlumberLevelManager.h"
#include "tests/data/config_fixtures.h"
#include "tests/puzzles/common/unknown_types_guard.h"

namespace pipestest {

using namespace Plumber;

inline const char* kCatalogue = R"({"type":"PLUMBER","name":"Pipes","names":{"en":"Pipes"},"sections":[
  {"id":1,"name":{"en":"First"},"count":3,"version":1,"url":"plumber_1"}]})";

// A piece of a test record.
inline Ls_Point P(int kind, int target, int current, int cell, EColor c = EColor::White) {
  Ls_Point p;
  p.PipeNumber = kind;
  p.TargetFront = target;
  p.CurrentFront = current;
  p.eColor = c;
  p.Value = cell;
  return p;
}

inline Ls_Pipe Level(int id, std::vector<Ls_Point> points, std::vector<int> sources, std::vector<int> destinations) {
  Ls_Pipe l(5, 5);
  l.Id = id;
  l.Pipes = std::move(points);
  l.Sources = std::move(sources);
  l.Destinations = std::move(destinations);
  return l;
}

class PipesPlayTest : public ::testing::Test {
 protected:
  UnknownComponentTypes unknownTypes;  // first: checked after everything else has gone
  PipesPlayTest() {
    before_ = std::filesystem::current_path();
    // The level editor keeps its file in the working directory: each test runs in its own
    // data directory.
    std::filesystem::current_path(engine::Platform::persistentDataPath());
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    GameData::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    RegisterPipesModule();
    config_test::SetGlobalGames(false);
    config_test::InitCatalogue(config_test::Catalogue());
    engine::Resources::Override("modules/PLUMBER", kCatalogue);
    LevelGenerator::completionHandler = [this] { ++completions; };
  }
  ~PipesPlayTest() override {
    std::filesystem::current_path(before_);
    LevelGenerator::completionHandler = nullptr;
    Orvo::GameConfig::ResetForTests();
    engine::Resources::ClearOverrides();
    LevelManager::ResetForTests();
    GameData::ResetForTests();
    ClientVersion::SetIsTestClient(false);
  }

  // Serves `section` as section 1 and opens the play scene on `level` (as the level flow does).
  LevelGenerator* Open(const Section& section, int level) {
    SectionCipher cipher(config_test::kKey, config_test::kIv);
    engine::Resources::Override("leveldata/plumber_1", cipher.EncodeText(ToJson(section)));
    LevelManager::currentSection = 1;
    LevelManager::currentLevel = level;
    PlumberLevelManager::loadingScene = true;
    engine::SceneManager::LoadScene(PlumberLevelManager::kSceneName);
    app.StepFrames(2);
    return LevelGenerator::Instance();
  }
  LevelGenerator* Open(const Ls_Pipe& level) {
    Section s;
    s.Id = 1;
    s.Levels.push_back(level);
    return Open(s, level.Id);
  }

  static std::string CellPath(int v, int maxCell = 5) {
    return "plumber_play/Canvas/Board/" + std::to_string(v / maxCell) + "x" + std::to_string(v % maxCell) + "x" +
           std::to_string(v);
  }
  void Tap(int v) {
    std::string error;
    ASSERT_TRUE(app.driver().Tap(CellPath(v), &error)) << error;
    app.StepFrames(1);
  }
  PipeComponent* PieceAt(int v, size_t i = 0) {
    EmptyPipeComponent* cell = LevelGenerator::Instance()->CellOf(v);
    if (!cell) return nullptr;
    auto pieces = cell->gameObject()->GetComponentsInChildren<PipeComponent>(false);
    return i < pieces.size() ? pieces[i] : nullptr;
  }
  int Front(int v, size_t i = 0) {
    PipeComponent* p = PieceAt(v, i);
    return p ? p->mBasePipe()->CurrentFront() : -1;
  }

  engine::testing::TestApp app;
  std::filesystem::path before_;
  int completions = 0;
};

}  // namespace pipestest
