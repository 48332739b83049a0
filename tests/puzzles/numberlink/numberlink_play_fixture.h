// Shared fixture of the number-link play tests: a headless app over the real assets with the
// number-link module registered and the catalogue initialised, the scene "NumberLinkGame"
// loaded over a section text of the test's own (or the shipped one), and pointer helpers
// that drag between numbers and tap bridges as a player would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/config/SectionCipher.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/JsonHelper.h"
#include "data/save/GameData.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/lines/numberlink/NumberLinkGame.h"
#include "puzzles/lines/numberlink/NumberLinkGameController.h"
#include "puzzles/lines/numberlink/NumberLinkLevelManager.h"
#include "tests/puzzles/common/module_play_fixture.h"

void RegisterNumberLinkModule();

namespace numberlinktest {

using namespace NumberLink;

inline NumberValue Hint(int index, std::vector<int> values) {
  NumberValue v;
  v.index = index;
  v.values = std::move(values);
  return v;
}

using puzzletest::Completions;

class NumberLinkPlayTest : public puzzletest::ModulePlayTest {
 protected:
  NumberLinkPlayTest() : ModulePlayTest(&RegisterNumberLinkModule, [] {
                           NumberLinkLevelManager::ResetForTests();
                           NumberLinkLevelManager::ResetGuideForTests();
                         }) {}

  // Replaces the shipped section 1 with these levels.
  void UseLevels(const std::vector<NumberLinkLevel>& levels) {
    NumberLinkLevelList list;
    list.list = levels;
    OverrideSectionText("leveldata/numberlink_1", JsonHelper::SerializeObject(list));
    NumberLinkLevelManager::ResetForTests();
    InitCatalogue();
  }

  // Opens the scene on level `level` of section 1, as `kivora --scene NumberLinkGame` does.
  NumberLinkGame* Play(int level, int section = 1) {
    LevelManager::currentSection = section;
    LevelManager::currentLevel = level;
    engine::SceneManager::LoadScene("NumberLinkGame");
    app.StepSeconds(0.4);
    return game();
  }

  NumberLinkGameController* controller() const { return NumberLinkGameController::Current(); }
  NumberLinkGame* game() const {
    auto* c = controller();
    return c ? c->numberLinkGame.get() : nullptr;
  }
  PlayBoard& board() const { return game()->game; }
  engine::Vec2 At(Point p) const { return game()->PointScreenPosition(p); }

  void Press(engine::Vec2 at) { PressAt(at); }
  void MoveTo(engine::Vec2 to, int frames = 6) {
    const engine::Vec2 from = engine::Input::pointerPosition();
    for (int f = 1; f <= frames; ++f) {
      engine::Input::FeedPointerMove(
          engine::Vec2::Lerp(from, to, static_cast<float>(f) / static_cast<float>(frames)));
      app.StepFrames(1);
    }
  }
  void Drag(Point a, Point b) {
    Press(At(a));
    MoveTo(At(b));
    Release();
  }
  void Tap(engine::Vec2 at) {
    Press(at);
    Release();
  }
  // The middle of the cells between two facing numbers.
  engine::Vec2 Between(Point a, Point b) const {
    const engine::Vec2 pa = At(a), pb = At(b);
    return {(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
  }
  // Plays a record's stored solution by drags, one drag per bridge.
  void PlaySolution(const NumberLinkLevel& level) {
    for (const NumberValue& h : level.hints) {
      const Point p = board().IndexToPoint(h.index);
      for (Direction d : {Direction::Right, Direction::Bottom}) {
        const auto other = board().FindPoint(p, d, 2);
        for (int k = 0; k < h.GetValue(d) && other; ++k) Drag(p, *other);
      }
    }
  }

  void Send(enUIEventID id) { OUIEventManager::Instance()->DispatchUIEvent(id); }
};

// A row of three on 5 by 5: (0,2) shows 2, (2,2) 3, (4,2) 1.
inline NumberLinkLevel Row() {
  NumberLinkLevel l;
  l.size = 5;
  l.hints = {Hint(2, {0, 0, 2, 0}), Hint(12, {2, 0, 1, 0}), Hint(22, {1, 0, 0, 0})};
  return l;
}

}  // namespace numberlinktest
