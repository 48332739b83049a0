// Shared fixture of the fill play tests: a headless app over the real assets with the fill
// module registered, a world configuration built in memory, the scene "FillGame" loaded on
// demand, pointer helpers over the cell views, and a record of the event bus traffic.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/config/VantorConfig.h"
#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "data/prefs/OPrefs.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/fill/FillGameController.h"
#include "puzzles/fill/FillLevelManager.h"
#include "puzzles/fill/FillModule.h"
#include "puzzles/fill/FillUserGuideView.h"
#include "puzzles/fill/FillVertexUI.h"
#include "puzzles/fill/rules/FillGraphBuilder.h"
#include "tests/puzzles/common/unknown_types_guard.h"

namespace filltest {

// A record text from its parts.
inline std::string Record(int length, int start, std::vector<int32_t> unfill = {}, std::vector<int32_t> cross = {},
                          std::vector<int32_t> hole = {}, std::vector<int32_t> answer = {}) {
  // The text is made by the same builder class that parses records, so the tests hold no
  // hand-written copy of the format. Lists left out stay empty, which gives a plain board with
  // only a start.
  FillGraphBuilder b;
  b.length = length;
  b.start = start;
  b.unfill = std::move(unfill);
  b.cross = std::move(cross);
  b.hole = std::move(hole);
  b.answer = std::move(answer);
  return b.ToText();
}

// Installs a configuration with the given worlds ({uId, type, colour}) and levels ({type, text}).
struct WorldRow {
  int uId;
  std::string type;
  std::string color;
};
// A level belongs to every world whose type equals its own. Its config is a record text, such as
// Record returns.
struct LevelRow {
  std::string type;
  std::string config;
};
// Builds the configuration in memory and puts it in place of the loaded one. The level manager is
// reset last, because it keeps tables per world and would otherwise go on serving levels of the
// configuration before.
inline void InstallConfig(const std::vector<WorldRow>& worlds, const std::vector<LevelRow>& levels) {
  vantor::VantorConfig::ResetForTests();
  auto config = std::make_shared<GameConfigAll>();
  // Level ids run from 1 in the order of the given list, so a test never has to supply them.
  int uid = 1;
  for (const LevelRow& l : levels) {
    GameConfigLevel* level = config->add_levels();
    level->set_uid(uid++);
    level->set_type(l.type);
    level->set_config(l.config);
  }
  for (const WorldRow& w : worlds) {
    GameConfigWorld* world = config->add_worlds();
    world->set_uid(w.uId);
    world->set_type(w.type);
    world->set_needunlock(false);
    world->set_version(1);
    world->set_unlockstar(0);
    world->set_difficulty("");
    world->set_langkey("");
    world->set_levelcount(0);
    world->set_blockcolor(w.color);
  }
  vantor::VantorConfig::ConfigAll = config;
  FillLevelManager::ResetForTests();
}

// Records every dispatch of the ids it listens to.
class BusRecorder {
 public:
  // Id and parameters are held by value, so an entry can be read after the dispatch has ended.
  struct Entry {
    enUIEventID id;
    stUIEventParams params;
  };
  // Registers one handler per id, keyed by this object and the id. The handlers capture this, so
  // the recorder has to stay at its address while it listens.
  explicit BusRecorder(std::vector<enUIEventID> ids) : ids_(std::move(ids)) {
    for (enUIEventID id : ids_)
      OUIEventManager::Instance()->AddUIEventListener(
          id, OUIEventManager::OnUIEventHandler::Keyed(this, static_cast<int>(id), [this](OUIEvent& e) {
            entries.push_back({e.m_eventID, e.m_eventParams});
          }));
  }
  // The handlers are built again from the same keys with an empty body, since the key identifies a
  // registration and not the lambda. Nothing is removed when the event manager has already gone.
  ~BusRecorder() {
    if (!OUIEventManager::HasInstance()) return;
    for (enUIEventID id : ids_)
      OUIEventManager::Instance()->RemoveUIEventListener(
          id, OUIEventManager::OnUIEventHandler::Keyed(this, static_cast<int>(id), [](OUIEvent&) {}));
  }
  int Count(enUIEventID id) const {
    int n = 0;
    for (auto& e : entries) n += e.id == id;
    return n;
  }
  // Searches from the newest entry back and gives null if the id was not seen. The pointer leads
  // into entries, so a later dispatch that makes the vector grow leaves it dangling.
  const Entry* Last(enUIEventID id) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->id == id) return &*it;
    return nullptr;
  }
  std::vector<Entry> entries;

 private:
  std::vector<enUIEventID> ids_;
};

class FillPlayTest : public ::testing::Test {
 protected:
  UnknownComponentTypes unknownTypes;  // first: checked after everything else has gone
  // The static state is reset before the module is registered and before any scene loads, so a
  // test does not inherit data from the one before it.
  explicit FillPlayTest(engine::testing::TestAppOptions options = {}) : app(options) {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    GameData::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    RegisterFillModule();
    // No intro dialog unless a test asks for it.
    OPrefs::SetValue(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_CROSS, true);
    OPrefs::SetValue(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_HOLE, true);
    // Completions are collected here and do not reach the level flow. A test that wants the flow
    // itself sets the handler to null.
    FillGameController::completionHandler = [this](const GameInfo& info) { completions.push_back(info); };
  }
  ~FillPlayTest() override {
    // The handler captures this fixture and writes to completions, which is destroyed before the
    // app. It has to go first, or a late completion would write to a dead vector.
    FillGameController::completionHandler = nullptr;
    GameData::ResetForTests();
    FillLevelManager::ResetForTests();
    vantor::VantorConfig::ResetForTests();
    ClientVersion::SetIsTestClient(false);
  }

  // Puts one level (world 1) on the board and runs the two build frames.
  FillGameController* Play(const std::string& record, GameInfo::MODE mode = GameInfo::MODE::Normal,
                           const std::string& color = "6dd65bff") {
    // The order counts: the configuration, then the position, then the scene, which reads both
    // while it builds. The one level is index 0 of world 1.
    InstallConfig({{1, "w1", color}}, {{"w1", record}});
    FillLevelManager::gameInfo.SetGameInfo(1, 0, mode);
    engine::SceneManager::LoadScene("FillGame");
    app.StepFrames(3);
    return FillGameController::Instance.get();
  }

  FillGameController* controller() const { return FillGameController::Instance.get(); }
  static std::string CellPath(int row, int column) {
    return "FillGame/FillCanvas/Board/UIGroup/" + std::to_string(row) + "," + std::to_string(column);
  }
  // Cells are numbered row by row. On a board of side 5, cell 7 is row 1, column 2, and its object
  // is named "1,2".
  std::string CellOf(int cell) const {
    const int n = controller()->levelInfo.length;
    return CellPath(cell / n, cell % n);
  }
  FillVertexUI* View(int cell) const { return controller()->viewOf(controller()->levelInfo.vertexOfCell(cell)); }
  // A cell without a screen point fails the test but does not stop it; the pointer then goes to
  // the zero vector.
  engine::Vec2 Point(int cell) {
    auto p = app.driver().ScreenPoint(CellOf(cell));
    EXPECT_TRUE(p.has_value()) << CellOf(cell);
    return p.value_or(engine::Vec2{});
  }

  // Pointer steps: each feeds input and runs one frame.
  void Press(int cell) {
    const engine::Vec2 p = Point(cell);
    // The pointer is moved before it goes down, so the press does not begin at the place where the
    // last gesture ended.
    engine::Input::FeedPointerMove(p);
    engine::Input::FeedPointerDown(p);
    app.StepFrames(1);
  }
  // Moves in equal steps, one per frame. With the default of two frames the pointer is halfway
  // after the first and on the cell after the second, so a drag is seen between the cells too.
  void MoveTo(int cell, int frames = 2) {
    const engine::Vec2 to = Point(cell);
    const engine::Vec2 from = engine::Input::pointerPosition();
    for (int f = 1; f <= frames; ++f) {
      engine::Input::FeedPointerMove(engine::Vec2::Lerp(from, to, static_cast<float>(f) / static_cast<float>(frames)));
      app.StepFrames(1);
    }
  }
  void Release() {
    engine::Input::FeedPointerUp(engine::Input::pointerPosition());
    app.StepFrames(1);
  }
  // Press on the first cell, move through the others, release.
  void Draw(const std::vector<int>& cells) {
    // The list must not be empty, because its first cell is read without a check.
    Press(cells.front());
    for (size_t i = 1; i < cells.size(); ++i) MoveTo(cells[i]);
    Release();
  }

  // The path from the start cell as cell numbers (a crossing once per pass).
  std::vector<int> PathCells() const {
    std::vector<int> out;
    FillGraph& g = controller()->levelInfo;
    FillVertex* v = g.start;
    std::vector<FillVertex*> seen;
    // Links that form a ring would never end the walk, so it stops at four entries per vertex: at
    // most 36 on a 3 x 3 board.
    while (v && out.size() < 4 * g.vertices().size()) {
      out.push_back(g.cellOf(v));
      FillVertex* next = v->kind() == FillVertexKind::Cross ? nullptr : v->next();
      if (v->kind() == FillVertexKind::Cross) {
        auto* c = static_cast<FillVertexCross*>(v);
        // A crossing is passed twice and has a link for each pass. The earlier visits in seen tell
        // which one applies: none means _next, one means _next1. The vertex is added to seen only
        // after this choice, so the present visit is not counted.
        const int passes = static_cast<int>(std::count(seen.begin(), seen.end(), v));
        next = passes == 0 ? c->_next : c->_next1;
      }
      seen.push_back(v);
      v = next;
    }
    return out;
  }
  int EndCell() const { return controller()->levelInfo.cellOf(controller()->currentVertexUI->vertex); }
  int FilledCount() const {
    int n = 0;
    for (const auto& v : controller()->levelInfo.vertices()) n += v->filled();
    return n;
  }

  // Declared after unknownTypes, so it is destroyed earlier and that check sees what the app left
  // behind.
  engine::testing::TestApp app;
  std::vector<GameInfo> completions;
};

}  // namespace filltest
