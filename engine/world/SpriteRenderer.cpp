/*
 * Turns a sprite and the renderer's settings into textured triangles. localRect() gives the drawn
 * rectangle around the pivot, bounds() carries it into world space for culling, and Draw() cuts it
 * into a grid of cells and appends them as one command. They all find their sprite through
 * sprite(), where a value set in code wins over a name. Describe() connects the fields to loading
 * and saving.
 */
#include "engine/world/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Shapes.h"

namespace engine {

namespace {

struct Texels {
  Rect region;  // in image pixels, origin top-left
  float width = 1, height = 1;  // of the image
};

Texels TexelsOf(const Sprite& s) {
  Texels t;
  if (s.image) {
    // At least 1, because Draw divides by these sizes.
    t.width = static_cast<float>(std::max(1, s.image->width()));
    t.height = static_cast<float>(std::max(1, s.image->height()));
  }
  t.region = s.region;
  // Negated so that a NaN size also falls back to the whole image, as a zero or negative one does.
  if (!(t.region.width > 0 && t.region.height > 0)) {
    if (s.image) t.region = {0, 0, t.width, t.height};
    else t.region = {0, 0, 1, 1};
  }
  // Without an image the region's far corner stands in for the image size, which keeps texture
  // coordinates at or below 1: region {2, 3, 4, 5} gives 6 by 8.
  if (!s.image) {
    t.width = t.region.xMax();
    t.height = t.region.yMax();
  }
  return t;
}

// Zero, negative and NaN values fall back to 100, so a 50 pixel region is then 0.5 units wide.
float PixelsPerUnit(const Sprite& s) { return s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100.f; }

}  // namespace

void SpriteRenderer::SetSprite(std::string name) {
  spriteName = std::move(name);
  // The value must go, since sprite() would keep preferring it to the new name.
  sprite_.reset();
}

std::shared_ptr<const Sprite> SpriteRenderer::sprite() const {
  if (sprite_) return sprite_;
  if (spriteName.empty()) return nullptr;
  return Sprites::Get(spriteName);
}

std::optional<Rect> SpriteRenderer::localRect() const {
  auto sp = sprite();
  if (!sp) return std::nullopt;
  Vec2 s;
  if (drawMode == SpriteDrawMode::Sliced) {
    // A negative size becomes zero, which Draw skips.
    s = {std::max(0.f, size.x), std::max(0.f, size.y)};
  } else {
    const Texels t = TexelsOf(*sp);
    s = t.region.size() / PixelsPerUnit(*sp);
  }
  // Places the pivot at the local origin: pivot (0.5, 0.5) with size 2 by 1 gives a rectangle
  // starting at (-1, -0.5).
  return Rect{-sp->pivot.x * s.x, -sp->pivot.y * s.y, s.x, s.y};
}

std::optional<Rect> SpriteRenderer::bounds() const {
  auto r = localRect();
  if (!r) return std::nullopt;
  // Mirrors about the local origin, which is the pivot, so flipping a sprite with an off-centre
  // pivot also moves its bounds.
  const Affine2D flip{flipX ? -1.f : 1.f, 0, 0, flipY ? -1.f : 1.f, 0, 0};
  return TransformedBounds(transform().localToWorld() * flip, *r);
}

void SpriteRenderer::Draw(const WorldView& view, DrawList& out) {
  auto sp = sprite();
  auto rect = localRect();
  if (!sp || !rect || color.a <= 0 || rect->width <= 0 || rect->height <= 0) return;
  const Affine2D flip{flipX ? -1.f : 1.f, 0, 0, flipY ? -1.f : 1.f, 0, 0};
  // Applied from right to left: flip, object to world, world to output.
  const Affine2D m = view.worldToOutput * transform().localToWorld() * flip;
  const Texels t = TexelsOf(*sp);
  const float u0 = t.region.xMin() / t.width, u1 = t.region.xMax() / t.width;
  const float vTop = t.region.yMin() / t.height, vBottom = t.region.yMax() / t.height;

  // Grid lines from left to right and from bottom to top, with their texture coordinates.
  float xs[4], us[4], ys[4], vs[4];
  // Two lines each way make a single quad; the sliced case raises this to four, for nine cells.
  int nx = 2, ny = 2;
  xs[0] = rect->xMin();
  us[0] = u0;
  ys[0] = rect->yMin();
  // Image rows run downwards while local y runs upwards, so the lowest grid line takes the
  // region's bottom edge.
  vs[0] = vBottom;
  if (drawMode == SpriteDrawMode::Sliced && sp->hasBorder()) {
    const float ppu = PixelsPerUnit(*sp);
    // The border is stored as left, bottom, right, top in image pixels; dividing gives world
    // units.
    float bl = sp->border[0] / ppu, bb = sp->border[1] / ppu, br = sp->border[2] / ppu, bt = sp->border[3] / ppu;
    // Borders wider than the drawn size shrink together so the halves meet.
    if (bl + br > rect->width && bl + br > 0) {
      // With width 3 and borders 2 and 4 the factor is 0.5, so they become 1 and 2 and the middle
      // column has no width.
      const float f = rect->width / (bl + br);
      bl *= f;
      br *= f;
    }
    if (bb + bt > rect->height && bb + bt > 0) {
      const float f = rect->height / (bb + bt);
      bb *= f;
      bt *= f;
    }
    xs[1] = rect->xMin() + bl;
    xs[2] = rect->xMax() - br;
    // Texture coordinates use the unscaled border, so a shrunken corner still shows its whole part
    // of the image.
    us[1] = u0 + sp->border[0] / t.width;
    us[2] = u1 - sp->border[2] / t.width;
    ys[1] = rect->yMin() + bb;
    ys[2] = rect->yMax() - bt;
    vs[1] = vBottom - sp->border[1] / t.height;
    vs[2] = vTop + sp->border[3] / t.height;
    nx = ny = 4;
  }
  xs[nx - 1] = rect->xMax();
  us[nx - 1] = u1;
  ys[ny - 1] = rect->yMax();
  vs[ny - 1] = vTop;

  DrawCmd cmd;
  cmd.image = sp->image;
  cmd.vertices.reserve(static_cast<size_t>(nx * ny));
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) cmd.vertices.push_back({m.Apply({xs[i], ys[j]}), {us[i], vs[j]}, color});
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      // Vertices lie row by row from the bottom: with nx = 4, the cell i = 1, j = 0 has corners 1,
      // 2, 6 and 5.
      const int a = j * nx + i, b = a + 1, c = a + nx + 1, d = a + nx;
      // Only the indices are left out; the vertices stay, as the numbering above counts on a full
      // grid.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;  // a collapsed middle part
      cmd.indices.insert(cmd.indices.end(), {a, b, c, a, c, d});
    }
  if (!cmd.indices.empty()) out.Add(std::move(cmd));
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
  DescribeBase(t);
  t.Custom(
       "sprite",
       [](SpriteRenderer& r, const Json& j, LoadContext&) {
         // Null clears both the name and the value; any other type is logged and leaves the sprite
         // as it was.
         if (j.is_string()) r.SetSprite(j.get<std::string>());
         else if (j.is_null()) r.SetSprite(std::string());
         else Log::Warningf("SpriteRenderer: sprite must be a name, not {}", j.dump());
       },
       [](const SpriteRenderer& r, SaveContext&) {
         // A sprite value made in code is saved by its name.
         if (r.sprite_ && !r.sprite_->name.empty()) return Json(r.sprite_->name);
         return Json(r.spriteName);
       })
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Custom(
          "drawMode",
          [](SpriteRenderer& r, const Json& j, LoadContext&) {
            // Saving writes the number, and loading takes the names as well. An unknown value
            // keeps the current mode.
            if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) r.drawMode = static_cast<SpriteDrawMode>(j.get<int>());
            else if (j == "Simple") r.drawMode = SpriteDrawMode::Simple;
            else if (j == "Sliced") r.drawMode = SpriteDrawMode::Sliced;
            else Log::Warningf("SpriteRenderer: unknown drawMode {}", j.dump());
          },
          [](const SpriteRenderer& r, SaveContext&) { return Json(static_cast<int>(r.drawMode)); })
      .Field("size", &SpriteRenderer::size);
}

}  // namespace engine
