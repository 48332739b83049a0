// The whole game started as the app starts it, straight into a module's play scene (the
// start-up chain's start scene, as --scene opens it), so the in-game frame stands over the
// board; and where the frame's and the board's pieces are on the screen, to check that
// neither covers the other in any window shape.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"
#include "game/Game.h"
#include "game/startup/GameLauncher.h"
#include "shell/game/GameView.h"
#include "tests/shell/road_fixture.h"

namespace puzzletest {

class FrameLayoutTest : public road::App {
 protected:
  explicit FrameLayoutTest(void (*registerModule)()) { registerModule(); }
  ~FrameLayoutTest() override {
    Orvo::GameLauncher::startScene.clear();
    Orvo::GameLauncher::beforeStartScene = nullptr;
    Orvo::GameLauncher::startSceneOpened = nullptr;
    Orvo::GameLauncher::startSceneFailed = nullptr;
  }

  // Opens the play scene on a screen of width x height and waits until the frame's entry
  // animation is over. False when the frame does not come up.
  bool Open(const std::string& scene, int section, int level, int width, int height) {
    app.SetScreenSize(width, height);
    game::SetStartScene(scene, section, level);
    engine::SceneManager::LoadScene(game::FirstSceneName());
    const bool up = StepUntil([] {
      GameView* frame = View<GameView>(Orvo::UIType::GameView);
      return Orvo::GameLauncher::HasInstance() && Orvo::GameLauncher::Instance()->homeHandedOver() && frame &&
             frame->gameObject()->activeInHierarchy();
    });
    app.StepSeconds(1.5);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), scene);
    return up && Frame();
  }

  static GameView* Frame() { return View<GameView>(Orvo::UIType::GameView); }
  // The frame's honour badge when it shows; null otherwise.
  static engine::GameObject* HonourBadge() {
    GameView* frame = Frame();
    engine::GameObject* badge = frame && frame->btnHonor ? frame->btnHonor->gameObject() : nullptr;
    return badge && badge->activeInHierarchy() ? badge : nullptr;
  }

  // An object's rect on the screen (pixels, bottom-left origin).
  static engine::Rect OnScreen(const engine::GameObject* obj) { return engine::ui::ScreenRectOf(obj); }
  // A world rectangle (lower-left corner, size) as the main camera shows it.
  static engine::Rect WorldOnScreen(float x, float y, float width, float height) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {};
    const engine::Vec3 a = cam->WorldToScreenPoint({x, y, 0});
    const engine::Vec3 b = cam->WorldToScreenPoint({x + width, y + height, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
  static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const engine::Rect i = engine::Rect::Intersect(a, b);
    return i.width > 0 && i.height > 0;
  }
  static std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
  }
};

// A level shown on a screen of width x height. The app shows a window wider than 9:16 as a
// 9:16 screen between bars, so a 1920 x 1080 window is a 608 x 1080 screen.
struct FrameCase {
  int section, level;
  int width, height;
};
inline void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << "section " << c.section << " level " << c.level << " at " << c.width << "x" << c.height;
}
// The name of a parameterised test's case, "Section1Level5At1080x1920".
inline std::string FrameCaseName(const ::testing::TestParamInfo<FrameCase>& info) {
  const FrameCase& c = info.param;
  return "Section" + std::to_string(c.section) + "Level" + std::to_string(c.level) + "At" + std::to_string(c.width) +
         "x" + std::to_string(c.height);
}

// A fixture of FrameLayoutTest over a table of FrameCase.
class FrameLayoutCases : public FrameLayoutTest, public ::testing::WithParamInterface<FrameCase> {
 protected:
  using FrameLayoutTest::FrameLayoutTest;
  // Opens the case's level of `scene`.
  bool OpenCase(const std::string& scene) {
    const FrameCase& c = GetParam();
    return Open(scene, c.section, c.level, c.width, c.height);
  }
};

// FrameLayoutCases with the module that `Register` registers.
template <void (*Register)()>
class FrameLayoutOf : public FrameLayoutCases {
 protected:
  FrameLayoutOf() : FrameLayoutCases(Register) {}
};

}  // namespace puzzletest
