// The shell's dialogs in night mode: the free-coins offer opened from home's coin "+" shows its
// body text light on the dark panel (and dark on the white panel by day); no dialog template
// leaves dark text on a dark face or a light face on the dark panel at night, all close marks
// look alike and no title runs under the close mark.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Image.h"
#include "tests/e2e/contrast.h"
#include "tests/e2e/run_app.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// ---- the free-coins offer by pixels ----

int Luma(uint32_t rgba) {
  const int r = static_cast<int>(rgba >> 24), g = static_cast<int>((rgba >> 16) & 0xFF), b = static_cast<int>((rgba >> 8) & 0xFF);
  return (r * 299 + g * 587 + b * 114) / 1000;
}

struct Box {
  int x0, y0, x1, y1;
};

int CountPixels(const engine::Image& img, Box box, bool light, int threshold) {
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      const int l = Luma(img.At(x, y));
      if (light ? l > threshold : l < threshold) ++n;
    }
  return n;
}

TEST(NightDialogs, TheFreeCoinsBodyTextIsReadableByDayAndAtNight) {
  const fs::path dir = fs::temp_directory_path() / ("kivora-night-dialogs-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string day = (dir / "day.png").string(), night = (dir / "night.png").string();
  const std::string open = "tap CanvasRoot/HomeView/counters/coins/btnAddGold\nwait 2\n"
                           "expect-active CanvasRoot/FreeHintView/panel/txtInfo\n";
  std::ofstream(dir / "script.txt") << e2e::kHomeShown + open + "screenshot " + day + "\n" +
                                           "tap CanvasRoot/FreeHintView/panel/btnClose\nwait 1.5\n"
                                           "tap CanvasRoot/HomeView/header/btnSetting\nwait 2\n"
                                           "tap CanvasRoot/SettingView/cardSwitches/rowNightMode/switch\nwait 1\n"
                                           "tap CanvasRoot/SettingView/header/btnBack\nwait 2\n" +
                                           open + "screenshot " + night + "\n";
  const e2e::AppRun r = e2e::RunApp("--headless --size 1080x1920 --lang en --online --data-dir " +
                                    (dir / "data").string() + " --script " + (dir / "script.txt").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;

  // On the 1080 by 1920 canvas the 900 by 660 panel is centred (top at 630); the body text's
  // 780 by 100 box lies 350 below the panel's top. A strip of the panel's left margin shows
  // the panel's face.
  const Box text{150, 980, 930, 1080};
  const Box face{100, 900, 140, 1200};
  const int textArea = (text.x1 - text.x0) * (text.y1 - text.y0);
  auto dayImg = engine::Image::LoadPng(day);
  auto nightImg = engine::Image::LoadPng(night);
  ASSERT_TRUE(dayImg && nightImg);
  ASSERT_EQ(nightImg->width(), 1080);

  EXPECT_EQ(CountPixels(*dayImg, face, false, 235), 0) << "the panel is white by day";
  const int dayInk = CountPixels(*dayImg, text, false, 180);
  EXPECT_GT(dayInk, 1500) << "dark text on the white panel by day";
  EXPECT_LT(dayInk, textArea / 4);

  EXPECT_EQ(CountPixels(*nightImg, face, true, 110), 0) << "the panel is dark at night";
  const int nightInk = CountPixels(*nightImg, text, true, 150);
  EXPECT_GT(nightInk, 1500) << "light text on the dark panel at night";
  EXPECT_LT(nightInk, textArea / 4);
  if (!HasFailure()) fs::remove_all(dir);
}

// ---- every dialog template at night ----

struct Rgba {
  double r = 1, g = 1, b = 1, a = 1;
};

Rgba Hex(const std::string& s) {
  Rgba c;
  auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0; };
  c.r = byte(0), c.g = byte(2), c.b = byte(4);
  c.a = s.size() >= 8 ? byte(6) : 1;
  return c;
}

Rgba Over(const Rgba& fg, const Rgba& bg) {
  return {fg.r * fg.a + bg.r * (1 - fg.a), fg.g * fg.a + bg.g * (1 - fg.a), fg.b * fg.a + bg.b * (1 - fg.a), 1};
}

double Luminance(const Rgba& c) { return e2e::RelativeLuminance(c); }

double Contrast(const Rgba& a, const Rgba& b) { return e2e::ContrastRatio(a, b); }

// The night colour of an object's graphic: the skin component's night entry, else its own.
Rgba NightColour(const json& node, const std::string& graphic) {
  Rgba c{1, 1, 1, 1};
  for (const json& comp : node.value("components", json::array()))
    if (comp.value("type", "") == graphic) c = Hex(comp.value("color", "FFFFFFFF"));
  for (const json& comp : node.value("components", json::array())) {
    const std::string type = comp.value("type", "");
    const std::string key = comp.value("colorKey", "");
    if (type == "SkinTextColor" && graphic == "Text" && key == "normal_text") c = Hex("FFFFFFFF");
    if (type == "SkinImageColor" && graphic == "Image" && key == "BIG_BG") c = Hex("26304BFF");
    if (type == "SkinImageColor" && graphic == "Image" && key == "SELECTAREA_BG") c = Hex("44506FFF");
    if (type == "SkinGraphicColor") c = Hex(comp.value("nightColor", "FFFFFFFF"));
  }
  return c;
}

bool Has(const json& node, const std::string& type) {
  for (const json& comp : node.value("components", json::array()))
    if (comp.value("type", "") == type) return true;
  return false;
}

std::string Sprite(const json& node) {
  for (const json& comp : node.value("components", json::array()))
    if (comp.value("type", "") == "Image") return comp.value("sprite", "");
  return "";
}

// An image that fills its area (rings and outlines are strokes, art sprites are pictures).
bool IsFace(const std::string& sprite) {
  return sprite.empty() || (sprite.rfind("builtin/", 0) == 0 && sprite.rfind("builtin/ring", 0) != 0 &&
                            sprite.rfind("builtin/outline", 0) != 0);
}

bool IsLarge(const json& node) {
  const json rect = node.value("rect", json::object());
  const json size = rect.value("sizeDelta", json::array({0, 0}));
  const json lo = rect.value("anchorMin", json::array({0.5, 0.5}));
  const json hi = rect.value("anchorMax", json::array({0.5, 0.5}));
  for (int axis = 0; axis < 2; ++axis)
    if (size[axis].get<double>() < 80 && lo[axis].get<double>() == hi[axis].get<double>()) return false;
  return true;
}

// Walks the panel's tree with the colour behind each object; `behind` is null above the
// panel (the backdrop is not behind the panel's objects).
void Check(const json& node, const std::string& path, const Rgba* behind, std::vector<std::string>& faults) {
  Rgba here;
  const Rgba* next = behind;
  if (Has(node, "Image")) {
    const Rgba c = NightColour(node, "Image");
    const std::string sprite = Sprite(node);
    if (c.a >= 0.5 && IsFace(sprite)) {
      here = Over(c, behind ? *behind : Rgba{0, 0, 0, 1});
      if (behind && Luminance(*behind) < 0.2 && IsLarge(node) && std::min({here.r, here.g, here.b}) > 0.75)
        faults.push_back(path + ": a light face on a dark one");
      next = &here;
    }
  }
  if (Has(node, "Text") && behind && Luminance(*behind) < 0.2) {
    const double contrast = Contrast(Over(NightColour(node, "Text"), *behind), *behind);
    if (contrast < 2.5) faults.push_back(path + ": text hard to read on a dark face (contrast " + std::to_string(contrast) + ")");
  }
  for (const json& child : node.value("children", json::array()))
    Check(child, path + "/" + child.value("name", ""), next, faults);
}

struct Rect {
  double x0, y0, x1, y1;
};

// A child's rect in its parent's space (origin at the parent's lower left); false for a
// child with stretched anchors.
bool FixedRect(const json& node, double parentW, double parentH, Rect& out) {
  const json rect = node.value("rect", json::object());
  const json lo = rect.value("anchorMin", json::array({0.5, 0.5}));
  const json hi = rect.value("anchorMax", json::array({0.5, 0.5}));
  if (lo != hi) return false;
  const json size = rect.value("sizeDelta", json::array({0, 0}));
  const json pivot = rect.value("pivot", json::array({0.5, 0.5}));
  const json pos = rect.value("anchoredPosition", json::array({0, 0}));
  const double ax = lo[0].get<double>() * parentW + pos[0].get<double>();
  const double ay = lo[1].get<double>() * parentH + pos[1].get<double>();
  const double w = size[0].get<double>(), h = size[1].get<double>();
  out.x0 = ax - pivot[0].get<double>() * w;
  out.y0 = ay - pivot[1].get<double>() * h;
  out.x1 = out.x0 + w;
  out.y1 = out.y0 + h;
  return true;
}

bool Overlap(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

TEST(NightDialogs, NoDialogLeavesDarkTextOnADarkFaceOrALightFaceOnTheDarkPanel) {
  const char* files[] = {"BlendokuGuide",       "CompensationCoinView", "FaceboolFollowView", "FlowUnfillTipView",
                         "FreeHintView",        "GameDialogView",       "HavingFunView",      "NetworkErrorView",
                         "NewFeaturesView",     "NewPlayerRewardsView", "OnestrokeUserGuideView",
                         "PlayerLevelView",     "RateusView",           "SlotView",           "SudokuTip",
                         "TestInfoView",        "UnLockGameView",       "UnLockNewGameView",  "UnLockSectionView",
                         "UserSuggestionView",  "VideoADPromoView",     "VideoLoadingView"};
  std::string closeLook;
  for (const char* name : files) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/assets/View/Dialogs/" + name + ".json");
    ASSERT_TRUE(in);
    const json root = json::parse(in);
    std::vector<std::string> faults;
    for (const json& child : root.value("children", json::array())) {
      Check(child, child.value("name", ""), nullptr, faults);
      // No text of the panel runs under its close mark.
      const json size = child.value("rect", json::object()).value("sizeDelta", json::array({0, 0}));
      Rect close{};
      bool hasClose = false;
      for (const json& item : child.value("children", json::array()))
        if (item.value("name", "") == "btnClose" && Sprite(item) == "builtin/circle")
          hasClose = FixedRect(item, size[0].get<double>(), size[1].get<double>(), close);
      for (const json& item : child.value("children", json::array())) {
        Rect box{};
        if (hasClose && Has(item, "Text") && FixedRect(item, size[0].get<double>(), size[1].get<double>(), box) &&
            Overlap(box, close))
          faults.push_back(item.value("name", "") + ": runs under the close mark");
      }
      // One look for the close marks of all dialogs.
      for (const json& item : child.value("children", json::array()))
        if (item.value("name", "") == "btnClose" && Sprite(item) == "builtin/circle") {
          std::string look = item.value("components", json::array()).dump();
          for (const json& mark : item.value("children", json::array()))
            look += mark.value("components", json::array()).dump();
          if (closeLook.empty()) closeLook = look;
          EXPECT_EQ(look, closeLook) << "close mark of " << name;
        }
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
  }
  EXPECT_FALSE(closeLook.empty());
}

}  // namespace
