/*
 * Connects the fill puzzle to the game by registering its level manager factory and its
 * components, and supplies the small cell pictures of the level editor. Those pictures are
 * described as stacks of coloured distance functions, and Paint turns such a stack into pixels
 * when the sprite registry calls the maker.
 */
#include "framework/text/TextComponents.h"
#include "puzzles/fill/FillModule.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "data/flow/LevelManager.h"
#include "engine/render/Image.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/fill/FillGameController.h"
#include "puzzles/fill/FillLevelManager.h"
#include "puzzles/fill/FillLineConnector.h"
#include "puzzles/fill/FillUserGuideView.h"
#include "puzzles/fill/FillVertexUI.h"
#include "puzzles/fill/authoring/FillConfig.h"
#include "puzzles/fill/authoring/FillGenController.h"
#include "puzzles/fill/authoring/FillGenCore.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/widgets/ShellWidgets.h"

namespace {

// ---- The editor's cell sprites: 64x64, flat colours with anti-aliased edges.

struct Rgba {
  float r, g, b, a;
};

constexpr int kSide = 64;

// Signed distance from a point to a rounded box centred on the origin: negative inside, 0 on the
// edge, positive outside. With half sizes 30 and radius 10, the point (30, 0) gives qx = 10 and qy
// = -20, so 10 + 0 - 10 = 0, on the edge. The centre gives 0 - 20 - 10 = -30.
float RoundBox(float px, float py, float halfX, float halfY, float radius) {
  const float qx = std::abs(px) - (halfX - radius), qy = std::abs(py) - (halfY - radius);
  const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

Rgba Hex(unsigned v) {
  return {static_cast<float>((v >> 16) & 0xFF) / 255.f, static_cast<float>((v >> 8) & 0xFF) / 255.f,
          static_cast<float>(v & 0xFF) / 255.f, 1.f};
}

// Paints `layers` (signed distance functions over centred coordinates, each with a colour) in
// order over a transparent square.
engine::Sprite Paint(const char* name, const std::vector<std::pair<std::function<float(float, float)>, Rgba>>& layers) {
  auto image = std::make_shared<engine::Image>(kSide, kSide);
  uint8_t* px = image->pixels();
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Samples the middle of the pixel with the origin at the image centre, so x runs from -31.5
      // to 31.5 and the shapes come out symmetric.
      const float fx = static_cast<float>(x) + 0.5f - kSide / 2.f;
      const float fy = static_cast<float>(y) + 0.5f - kSide / 2.f;
      Rgba out{0, 0, 0, 0};
      for (const auto& [sdf, c] : layers) {
        // Distance becomes coverage over a band one pixel wide: -0.5 or less is full, 0 is half
        // and 0.5 or more is nothing. This is what smooths the edges.
        const float cover = std::clamp(0.5f - sdf(fx, fy), 0.f, 1.f) * c.a;
        const float a = cover + out.a * (1 - cover);
        if (a <= 0) continue;
        // Colours are kept unmultiplied, so the blended sum is divided by the new alpha; the test
        // above keeps that from being a division by zero. White at half coverage over nothing
        // gives 0.5 / 0.5 = 1, so the edge stays white and just its alpha drops, to 128 after
        // rounding.
        out.r = (c.r * cover + out.r * out.a * (1 - cover)) / a;
        out.g = (c.g * cover + out.g * out.a * (1 - cover)) / a;
        out.b = (c.b * cover + out.b * out.a * (1 - cover)) / a;
        out.a = a;
      }
      uint8_t* p = px + (static_cast<size_t>(y) * kSide + static_cast<size_t>(x)) * 4;
      p[0] = static_cast<uint8_t>(std::lround(out.r * 255));
      p[1] = static_cast<uint8_t>(std::lround(out.g * 255));
      p[2] = static_cast<uint8_t>(std::lround(out.b * 255));
      p[3] = static_cast<uint8_t>(std::lround(out.a * 255));
    }
  }
  engine::Sprite s;
  s.name = name;
  s.image = image;
  s.region = {0, 0, static_cast<float>(kSide), static_cast<float>(kSide)};
  return s;
}

void RegisterEditorSprites() {
  auto square = [](float px, float py) { return RoundBox(px, py, 30, 30, 10); };
  auto inner = [](float px, float py) { return RoundBox(px, py, 28, 28, 8); };
  // The smaller of two distances is the union of two shapes, here two crossed bars of 40 by 8
  // pixels.
  auto plus = [](float px, float py) { return std::min(RoundBox(px, py, 20, 4, 2), RoundBox(px, py, 4, 20, 2)); };
  // The distance to a circle of radius 17, less 4, leaves a band from radius 13 to 21.
  auto ring = [](float px, float py) { return std::abs(std::sqrt(px * px + py * py) - 17) - 4; };
  auto disc = [](float px, float py) { return std::sqrt(px * px + py * py) - 12; };
  using L = std::vector<std::pair<std::function<float(float, float)>, Rgba>>;
  // Painted the first time the editor shows them.
  auto add = [](const char* name, L layers) {
    // The maker runs after this function has returned, so it owns its layers; the name is held as
    // a bare pointer and must be a string literal.
    engine::Sprites::RegisterMaker(name, [name, layers = std::move(layers)] { return Paint(name, layers); });
  };
  // Later layers cover earlier ones: the inner box is 2 pixels smaller on each side, which leaves
  // the square visible as a rim.
  add("fillgen/plain", L{{square, Hex(0xC8CACC)}, {inner, Hex(0xE6E7E9)}});
  add("fillgen/block", L{{square, Hex(0x6E7377)}});
  add("fillgen/cross", L{{square, Hex(0xC8CACC)}, {inner, Hex(0xE6E7E9)}, {plus, Hex(0x474B4F)}});
  add("fillgen/hole", L{{square, Hex(0xFFFFFF)}, {ring, Hex(0x474B4F)}});
  add("fillgen/start", L{{square, Hex(0x3FA34D)}, {inner, Hex(0x6DD65B)}, {disc, Hex(0xFFFFFF)}});
}

}  // namespace

void RegisterFillModule() {
  engine::ui::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterShellWidgetComponents();
  RegisterGuideHandComponents();
  RegisterShellSettingsComponents();  // the skin colours of night mode
  RegisterTextComponents();           // the captions are MultiText

  // Each call of the factory makes a new manager, yet the position and level tables carry over
  // because they are static members.
  LevelManager::RegisterLevelManagerFactory(GameType::FILL, [] { return std::make_shared<FillLevelManager>(); });

  // Scenes and templates refer to components by these strings, so renaming one here means changing
  // those files too.
  engine::ComponentRegistry::Register<FillLineConnector>("FillLineConnector");
  engine::ComponentRegistry::Register<FillVertexUI>("FillVertexUI");
  engine::ComponentRegistry::Register<FillGameController>("FillGameController");
  engine::ComponentRegistry::Register<FillUserGuideView>("FillUserGuideView");
  engine::ComponentRegistry::Register<GenCell>("GenCell");
  engine::ComponentRegistry::Register<FillGenController>("FillGenController");
  engine::ComponentRegistry::Register<FillConfig>("FillConfig");
  engine::ComponentRegistry::Register<fillgen::Test>("FillGenTest");
  RegisterEditorSprites();
}
