// Registration of the colour-ordering module: its component types and the pictures of the
// rules view, drawn by code.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "engine/render/Image.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Ui.h"
#include "framework/text/TextComponents.h"
#include "framework/ui/ViewComponents.h"
#include "puzzles/colour_sliding_sudoku/colour/BlendokuController.h"
#include "puzzles/colour_sliding_sudoku/colour/BlendokuTiles.h"
#include "puzzles/colour_sliding_sudoku/colour/editor/BlendokuGeneratorController.h"
#include "shell/guide/GuideHand.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/toast/Toast.h"
#include "shell/widgets/ShellWidgets.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// A picture of w by h pixels with four bytes each, onto which squares are blended. The image must
// have exactly this width, because pixel addresses are worked out from w.
struct Canvas {
  int w, h;
  std::shared_ptr<engine::Image> image;
  // Draws a rounded square around (cx, cy) from the signed distance d between a pixel's centre and
  // the edge: negative inside, 0 on the edge, positive outside. The corner radius is 0.18 of the
  // side, so about 13 for a side of 72.
  void Square(int cx, int cy, int side, Rgb c, bool outline = false, bool dot = false) {
    const float r = static_cast<float>(side) / 2, radius = static_cast<float>(side) * 0.18f;
    // The loops reach one pixel past the square, so its soft edge is not cut off.
    for (int y = cy - side / 2 - 1; y <= cy + side / 2 + 1; ++y)
      for (int x = cx - side / 2 - 1; x <= cx + side / 2 + 1; ++x) {
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const float dx = std::fabs(static_cast<float>(x - cx) + 0.5f) - (r - radius);
        const float dy = std::fabs(static_cast<float>(y - cy) + 0.5f) - (r - radius);
        const float d =
            std::hypot(std::max(dx, 0.f), std::max(dy, 0.f)) + std::min(std::max(dx, dy), 0.f) - radius;
        // Coverage fades over one pixel: d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives 0.
        float a = std::clamp(0.5f - d, 0.f, 1.f);
        // Cuts out the inside: coverage is still full at d = -5.5 and gone at d = -6.5, which
        // leaves a frame about 6 pixels wide.
        if (outline) a = std::min(a, std::clamp(d + 6.5f, 0.f, 1.f));
        const float dd = std::hypot(static_cast<float>(x - cx) + 0.5f, static_cast<float>(y - cy) + 0.5f);
        Rgb col = c;
        // For a side of 72 the white dot has a radius of about 10 pixels.
        if (dot && dd < static_cast<float>(side) * 0.14f) col = {255, 255, 255};
        if (a <= 0) continue;
        uint8_t* p =
            image->pixels() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        for (int k = 0; k < 3; ++k)
          p[k] = static_cast<uint8_t>(std::lround(p[k] * (1 - a) + col[static_cast<size_t>(k)] * a));
        // Alpha keeps the larger value, so a soft edge drawn over an opaque pixel does not make it
        // see-through.
        p[3] = static_cast<uint8_t>(std::max<int>(p[3], static_cast<int>(std::lround(a * 255))));
      }
  }
};

// Blends from a (t = 0) to b (t = 1) and rounds: 241 and 80 at t = 0.25 give 200.75, so 201. Keep
// t within 0 to 1, or the result may not fit a byte.
Rgb Mix(Rgb a, Rgb b, float t) {
  Rgb out{};
  for (size_t k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(std::lround(a[k] + (b[k] - a[k]) * t));
  return out;
}

// A board row above and a tray below, showing what a level type starts with.
engine::Sprite GuidePicture(int type) {
  Canvas c{480, 300, std::make_shared<engine::Image>(480, 300)};
  const Rgb from{0xF1, 0x65, 0xA0}, to{0x50, 0xAE, 0xFE}, empty{0xE6, 0xE7, 0xE9}, decoy{0x47, 0x4B, 0x4F};
  // The first column is at 240 - 176 = 64, so the five columns stand at 64, 152, 240, 328 and 416,
  // centred in a width of 480.
  const int side = 72, gap = 88, x0 = 240 - 2 * gap, yTop = 80, yTray = 220;
  std::array<Rgb, 5> row{};
  for (int i = 0; i < 5; ++i) row[static_cast<size_t>(i)] = Mix(from, to, static_cast<float>(i) / 4);
  // Both ends of the row get the same colour, and the dot drawn below marks them as twins.
  if (type == 1) row[4] = row[0];
  for (int i = 0; i < 5; ++i) {
    const int x = x0 + i * gap;
    const bool end = i == 0 || i == 4;
    const Rgb col = row[static_cast<size_t>(i)];
    switch (type) {
      case 2:
        c.Square(x, yTop, side, empty);
        break;  // unorder: all to place
      case 3:
        // The ends stay right and the inner tiles run backwards: the second and fourth change
        // places, the middle one keeps its colour.
        c.Square(x, yTop, side, end ? col : row[static_cast<size_t>(4 - i)]);
        break;  // chaos: mixed
      default:
        c.Square(x, yTop, side, end ? col : empty, false, type == 1 && end);
        break;
    }
  }
  std::vector<Rgb> tray;
  if (type == 2)
    tray = {row[3], row[0], row[2], row[4], row[1]};
  else if (type == 3)
    tray = {empty, empty, empty};
  else if (type == 1)
    tray = {row[2], row[1], row[3]};
  else
    tray = {row[2], row[3], row[1]};
  // The comma puts both additions under the condition. The tray grows from three chips to five,
  // two of which have no place in the row.
  if (type == 4) tray.insert(tray.begin() + 1, decoy), tray.push_back(Mix(to, {255, 255, 255}, 0.4f));
  // Centres the tray: three chips start at 240 - 88 = 152, five at 240 - 176 = 64, so they line up
  // with the columns of the row.
  const int tx0 = 240 - static_cast<int>(tray.size() - 1) * gap / 2;
  for (size_t i = 0; i < tray.size(); ++i)
    c.Square(tx0 + static_cast<int>(i) * gap, yTray, side - 8, tray[i], type == 3);
  engine::Sprite s;
  s.name = "blendoku/guide" + std::to_string(type);
  s.image = c.image;
  s.region = {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)};
  return s;
}

}  // namespace

// Registers the shared components the module uses, then its own and the editor's. Each guide
// picture gets a maker that holds its type number by value, under the same name that GuidePicture
// gives the sprite.
void RegisterColourOrderModule() {
  engine::ui::RegisterComponents();
  RegisterFrameworkViewComponents();
  RegisterShellWidgetComponents();
  RegisterGuideHandComponents();
  RegisterShellSettingsComponents();
  RegisterShellToastComponents();
  RegisterTextComponents();  // the play scene's and the guide's captions are MultiText
  engine::ComponentRegistry::Register<BlendokuController>("BlendokuController");
  engine::ComponentRegistry::Register<GameItemController>("GameItemController");
  engine::ComponentRegistry::Register<BlendokuTouchManager>("BlendokuTouchManager");
  engine::ComponentRegistry::Register<FingerLineController>("FingerLineController");
  engine::ComponentRegistry::Register<BlendokuGuide>("BlendokuGuide");
  RegisterBlendokuEditorComponents();
  // The guide pictures are drawn the first time a guide shows them.
  for (int type = 0; type <= 4; ++type)
    engine::Sprites::RegisterMaker("blendoku/guide" + std::to_string(type), [type] { return GuidePicture(type); });
}
