// Home and the screens it opens in night mode, by pixels: the header tiles (publisher page,
// sound, settings), the free-coins offer's panel, the back buttons of the daily challenge and
// the missions, and the honours' game cards are white by day and dark at night; the game card
// names what its two counters count.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "tests/e2e/run_app.h"

namespace {

namespace fs = std::filesystem;

struct Box {
  int x0, y0, x1, y1;
};

int Luma(uint32_t rgba) {
  const int r = static_cast<int>(rgba >> 24), g = static_cast<int>((rgba >> 16) & 0xFF), b = static_cast<int>((rgba >> 8) & 0xFF);
  return (r * 299 + g * 587 + b * 114) / 1000;
}

// The lowest and highest luma in a box.
std::pair<int, int> LumaRange(const engine::Image& img, Box b) {
  int lo = 255, hi = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const int l = Luma(img.At(x, y));
      lo = std::min(lo, l);
      hi = std::max(hi, l);
    }
  return {lo, hi};
}

// On the 1080 by 1920 canvas the header's 120 by 120 tiles are centred 90 below the top, at
// 108 (publisher page), 828 (sound) and 972 (settings); a strip left of each icon shows the
// tile's face. The free-coins panel (900 by 600) is centred; a strip inside its left edge
// shows its face.
struct Face {
  const char* what;
  Box box;
};
constexpr Face kHeaderTiles[] = {
    {"publisher-page tile", {56, 60, 66, 120}},
    {"sound tile", {776, 60, 786, 120}},
    {"settings tile", {920, 60, 930, 120}},
};
constexpr Face kFreeCoinsPanel{"free-coins panel", {100, 760, 140, 1160}};
// The back button (a 120 circle centred at 108, 90) left of its chevron; the honours' first
// game card below its progress bar.
constexpr Face kBackButton{"back button", {62, 75, 70, 105}};
constexpr Face kHonourCard{"honours game card", {560, 1126, 640, 1144}};

const std::string kNightOn =
    "tap CanvasRoot/HomeView/header/btnSetting\nwait 2\n"
    "tap CanvasRoot/SettingView/cardSwitches/rowNightMode/switch\nwait 1\n"
    "tap CanvasRoot/SettingView/header/btnBack\nwait 2\n";

void ExpectFace(const engine::Image& day, const engine::Image& night, const Face& f) {
  const auto [dayLo, dayHi] = LumaRange(day, f.box);
  EXPECT_GT(dayLo, 235) << f.what << " is white by day";
  const auto [nightLo, nightHi] = LumaRange(night, f.box);
  EXPECT_LT(nightHi, 110) << f.what << " is dark at night";
}

struct AppSession {
  fs::path dir;
  explicit AppSession(const char* name) : dir(fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  std::string Png(const std::string& name) const { return (dir / (name + ".png")).string(); }
  e2e::AppRun Play(const std::string& script) const {
    std::ofstream(dir / "script.txt") << script;
    return e2e::RunApp("--headless --size 1080x1920 --lang en --online --data-dir " + (dir / "data").string() +
                       " --script " + (dir / "script.txt").string());
  }
  std::shared_ptr<engine::Image> Load(const std::string& name) const { return engine::Image::LoadPng(Png(name)); }
};

TEST(NightHome, HeaderTilesAndFreeCoinsPanelAreWhiteByDayAndDarkAtNight) {
  const AppSession run("kivora-night-home");
  const std::string openOffer =
      "tap CanvasRoot/HomeView/features/cellEarnGold/btnEarnGold\nwait 2\n"
      "expect-active CanvasRoot/VideoView/panel/btnWatch\n";
  const std::string closeOffer = "tap CanvasRoot/VideoView/panel/btnClose\nwait 1.5\n";
  const std::string card = "expect-text CanvasRoot/HomeView/scroll/viewport/content/FILL/contUnlock/cont/";
  const e2e::AppRun r = run.Play(e2e::kHomeShown + card + "worldsCaption Worlds\n" + card + "levelsCaption Levels\n" +
                                 "screenshot " + run.Png("home-day") + "\n" + openOffer + "screenshot " +
                                 run.Png("offer-day") + "\n" + closeOffer + kNightOn + "screenshot " +
                                 run.Png("home-night") + "\n" + openOffer + "screenshot " + run.Png("offer-night") + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  auto homeDay = run.Load("home-day"), homeNight = run.Load("home-night");
  auto offerDay = run.Load("offer-day"), offerNight = run.Load("offer-night");
  ASSERT_TRUE(homeDay && homeNight && offerDay && offerNight);
  ASSERT_EQ(homeNight->width(), 1080);
  ASSERT_EQ(homeNight->height(), 1920);
  for (const Face& tile : kHeaderTiles) ExpectFace(*homeDay, *homeNight, tile);
  // The offer is drawn over the home screen's dimmed backdrop; its panel face is the white
  // card by day and the dark card at night.
  ExpectFace(*offerDay, *offerNight, kFreeCoinsPanel);
  if (!HasFailure()) fs::remove_all(run.dir);
}

TEST(NightHome, DailyAndMissionBackButtonsAndHonourCardsAreDarkAtNight) {
  const AppSession run("kivora-night-home-views");
  auto visit = [&](const std::string& mode) {
    return "tap CanvasRoot/HomeView/features/cellDailyChallenge/btnDailyChallenge\nwait 2\n"
           "screenshot " + run.Png("daily-" + mode) + "\n"
           "tap CanvasRoot/DailyView/header/btnBack\nwait 2\n"
           "tap CanvasRoot/HomeView/features/cellMission/btnMission\nwait 2\n"
           "screenshot " + run.Png("mission-" + mode) + "\n"
           "tap CanvasRoot/MissionView/header/btnBack\nwait 2\n"
           "tap CanvasRoot/HomeView/counters/btnHonor\nwait 2\n"
           "screenshot " + run.Png("honour-" + mode) + "\n"
           "tap CanvasRoot/HonorView/panel/btnClose\nwait 1.5\n";
  };
  const e2e::AppRun r = run.Play(e2e::kHomeShown + visit("day") + kNightOn + visit("night"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* view : {"daily", "mission"}) {
    auto day = run.Load(std::string(view) + "-day"), night = run.Load(std::string(view) + "-night");
    ASSERT_TRUE(day && night) << view;
    SCOPED_TRACE(view);
    ExpectFace(*day, *night, kBackButton);
  }
  auto day = run.Load("honour-day"), night = run.Load("honour-night");
  ASSERT_TRUE(day && night);
  ExpectFace(*day, *night, kHonourCard);
  if (!HasFailure()) fs::remove_all(run.dir);
}

}  // namespace
