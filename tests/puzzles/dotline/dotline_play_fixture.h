// Shared fixture of the dot-line play tests: a headless app over the real assets with the
// dot-line module registered and the catalogue initialised, the scene "DotLineGame" loaded
// over a section text of the test's own (or the shipped one), and pointer helpers that drag
// lines by their middle onto dots as a player would.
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
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "engine/world/Camera.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/lines/dotline/DotLineGame.h"
#include "puzzles/lines/dotline/DotLineGameController.h"
#include "puzzles/lines/dotline/DotLineLevelManager.h"
#include "tests/puzzles/common/module_play_fixture.h"

void RegisterDotLineModule();

namespace dotlinetest {

using namespace DotLine;

inline PointPair PP(int a, int b, int c, int d) { return PointPair(Point(a, b), Point(c, d)); }

class DotLinePlayTest : public puzzletest::ModulePlayTest {
 protected:
  DotLinePlayTest() : ModulePlayTest(&RegisterDotLineModule, &DotLineLevelManager::ResetForTests) {}

  // Replaces the shipped section 1 with these levels.
  void UseLevels(const std::vector<DotLineLevel>& levels) {
    BaseLevelList<DotLineLevel> list;
    list.list = levels;
    OverrideSectionText("leveldata/dotline_1", JsonHelper::SerializeObject(list));
    DotLineLevelManager::ResetForTests();
    InitCatalogue();
  }

  // Opens the scene on level `level` of section 1, as `kivora --scene DotLineGame` does.
  DotLineGame* Play(int level, int section = 1) {
    LevelManager::currentSection = section;
    LevelManager::currentLevel = level;
    engine::SceneManager::LoadScene("DotLineGame");
    app.StepSeconds(0.3);
    return game();
  }

  DotLineGame* game() const {
    auto* c = controller();
    return c ? c->dotLineGame.get() : nullptr;
  }
  DotLineGameController* controller() const { return dynamic_cast<DotLineGameController*>(BaseGameController::instance.get()); }

  engine::Vec2 Screen(engine::Vec3 world) const {
    const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  engine::Vec2 DotScreen(Point p) const { return Screen(game()->PointToPosition(p)); }
  // A point on the line a-b at fraction t, on screen.
  engine::Vec2 AlongScreen(Point a, Point b, float t) const {
    const engine::Vec3 pa = game()->PointToPosition(a), pb = game()->PointToPosition(b);
    return Screen(engine::Vec3{pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t, 0});
  }

  void Press(engine::Vec2 at) { PressAt(at); }
  void MoveTo(engine::Vec2 to, int frames = 4) {
    const engine::Vec2 from = engine::Input::pointerPosition();
    for (int f = 1; f <= frames; ++f) {
      engine::Input::FeedPointerMove(engine::Vec2::Lerp(from, to, static_cast<float>(f) / static_cast<float>(frames)));
      app.StepFrames(1);
    }
  }
  void Tap(engine::Vec2 at) {
    Press(at);
    Release();
  }
  // Drags the line a-b by its middle onto dot p and lets go.
  void DragLine(Point a, Point b, Point p) {
    Press(AlongScreen(a, b, 0.5f));
    MoveTo(DotScreen(p));
    Release();
  }
  // A point inside the board, off every dot and line (the top-left cell's corner).
  engine::Vec2 EmptySpot() const {
    const auto& r = game()->squareRect;
    return Screen(engine::Vec3{r.x + game()->squarePadding + 0.08f, r.y - game()->squarePadding - 0.08f, 0});
  }

  std::vector<PointPair> Lines() const {
    auto v = game()->lines();
    std::sort(v.begin(), v.end());
    return v;
  }
};

inline std::vector<PointPair> Sorted(std::vector<PointPair> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A level from its pairs (5 by 5), hints given oldest first as (dot, line) or a double tap.
struct Step {
  bool doubleTap = false;
  Point point;
  PointPair line;
};
inline DotLineLevel MakeLevel(GameMode mode, std::vector<PointPair> lines, std::vector<PointPair> extras,
                              std::vector<PointPair> figure, std::vector<Step> steps) {
  const Codec c{5};
  DotLineLevel l;
  l.m = static_cast<int>(mode);
  for (auto& p : lines) l.lines.push_back(c.SegmentCode(p));
  for (auto& p : extras) l.extras.push_back(c.SegmentCode(p));
  for (auto& p : GameUtils::CombindLinePoint(figure)) l.graphs.push_back(c.SegmentCode(p));
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    l.hints.push_back(it->doubleTap ? DotLineHint{} : DotLineHint{GameUtils::CombinePointToInt(it->point.x, it->point.y),
                                                                  c.SegmentCode(it->line)});
  return l;
}

}  // namespace dotlinetest
