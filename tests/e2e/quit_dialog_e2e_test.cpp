// The quit dialog (the back key) over a screen leaves that screen visible under its backdrop,
// as a player sees it: around the dialog, each pixel is the screen's own darkened by the
// backdrop (black at 55 % by day), not home or an empty page showing through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/e2e/module_fixture.h"
#include "tests/e2e/pixels.h"

namespace {

class QuitDialogE2E : public e2e::ModuleE2E {
 protected:
  QuitDialogE2E() : ModuleE2E("quit-dialog") {}
};

// The share of sample points around the dialog panel (above y 640 and below y 1280) where the
// dialog's shot is the screen's shot under a black backdrop of alpha 0.55.
double ShareUnderBackdrop(const engine::Image& before, const engine::Image& after) {
  constexpr double kLeft = 0.45;
  int points = 0, same = 0;
  for (int y = 10; y < 1920; y += 20) {
    if (y >= 640 && y < 1280) continue;
    for (int x = 10; x < 1080; x += 20) {
      const e2e::Rgb b = e2e::PixelAt(before, x, y), a = e2e::PixelAt(after, x, y);
      const e2e::Rgb want{static_cast<int>(b.r * kLeft), static_cast<int>(b.g * kLeft), static_cast<int>(b.b * kLeft)};
      ++points;
      same += e2e::Near(a, want, 14);
    }
  }
  return static_cast<double>(same) / points;
}

TEST_F(QuitDialogE2E, TheScreenBeneathStaysVisible) {
  const std::string toLevelGrid =
      "tap CanvasRoot/HomeView/btnStart\n"
      "wait 3\n"
      "tap CanvasRoot/GameView/bottom/btnPause\n"
      "wait 1.5\n"
      "tap CanvasRoot/PauseView/panel/btnLevelSelect\n"
      "wait 4\n";
  struct Case {
    const char* name;
    std::string open;
  };
  const std::vector<Case> cases = {
      {"daily", "tap CanvasRoot/HomeView/features/cellDailyChallenge/btnDailyChallenge\nwait 3\n"},
      {"missions", "tap CanvasRoot/HomeView/features/cellMission/btnMission\nwait 3\n"},
      {"levels", toLevelGrid},
      {"settings", "tap CanvasRoot/HomeView/header/btnSetting\nwait 2\n"},
      {"worlds", toLevelGrid + "tap CanvasRoot/LevelSelectView/header/btnBack\nwait 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = (dir / (std::string(c.name) + "-before.png")).string();
    const std::string after = (dir / (std::string(c.name) + "-quit.png")).string();
    std::filesystem::remove_all(dir / "data");
    const e2e::AppRun r = RunScript("wait 3\n" + c.open + "screenshot " + before +
                                        "\nkey escape\nwait 2\nexpect-active CanvasRoot/GameDialogView\nscreenshot " +
                                        after + "\n",
                                    "");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto b = engine::Image::LoadPng(before);
    auto a = engine::Image::LoadPng(after);
    ASSERT_TRUE(b && a);
    EXPECT_GT(ShareUnderBackdrop(*b, *a), 0.95);
  }
}

}  // namespace
