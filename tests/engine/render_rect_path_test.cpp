// The offscreen backend draws axis-aligned quads as rectangles (copies and fills) and
// everything else as triangles; both must give the same pixels. Each case is drawn twice
// over the same backdrop: once as a plain quad (the rectangle path) and once with one corner
// triangle more that covers nothing (the triangle path), and the frames must agree within
// two steps of 255 (the rasteriser rounds its blends a little differently).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// A 13 x 9 image of varied colours and alphas (fully clear, half and opaque texels).
std::shared_ptr<Image> Pattern() {
  auto img = std::make_shared<Image>(13, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) {
      uint8_t* p = img->pixels() + (y * 13 + x) * 4;
      p[0] = static_cast<uint8_t>(x * 19);
      p[1] = static_cast<uint8_t>(y * 28);
      p[2] = static_cast<uint8_t>((x * y * 7) & 255);
      p[3] = static_cast<uint8_t>((x + y) % 3 == 0 ? 255 : (x + y) % 3 == 1 ? 0 : 40 + x * 12);
    }
  img->Touch();
  return img;
}

struct Case {
  std::string name;
  bool textured;
  Rect rect;      // screen pixels
  Vec2 uv0, uv1;  // image region
  Color color;
  std::optional<Rect> clip;
};

// A quad as the UI builds it: (0 1 2) (0 2 3) over top-left, top-right, bottom-right,
// bottom-left. With `asTriangles` a third triangle of no area keeps it off the rectangle path.
DrawCmd QuadCmd(const std::shared_ptr<Image>& img, const Case& c, bool asTriangles) {
  DrawCmd cmd;
  cmd.image = c.textured ? img : nullptr;
  cmd.clip = c.clip;
  const Color last = c.color;
  const Rect& r = c.rect;
  cmd.vertices = {{{r.x, r.y}, {c.uv0.x, c.uv0.y}, c.color},
                  {{r.xMax(), r.y}, {c.uv1.x, c.uv0.y}, c.color},
                  {{r.xMax(), r.yMax()}, {c.uv1.x, c.uv1.y}, c.color},
                  {{r.x, r.yMax()}, {c.uv0.x, c.uv1.y}, last}};
  cmd.indices = {0, 1, 2, 0, 2, 3};
  if (asTriangles) cmd.indices.insert(cmd.indices.end(), {0, 0, 0});
  return cmd;
}

std::shared_ptr<Image> Draw(const std::shared_ptr<Image>& img, const Case& c, bool asTriangles) {
  auto backend = CreateOffscreenBackend(64, 48);
  EXPECT_TRUE(backend);
  DrawList list;
  // A backdrop of two half-transparent bands, so blending shows.
  Vec2 band[4] = {{0, 0}, {64, 0}, {64, 24}, {0, 24}};
  list.AddQuad(nullptr, band, {0, 0}, {1, 1}, Color(0.9f, 0.3f, 0.2f, 0.6f));
  Vec2 band2[4] = {{0, 24}, {64, 24}, {64, 48}, {0, 48}};
  list.AddQuad(nullptr, band2, {0, 0}, {1, 1}, Color(0.1f, 0.5f, 0.9f, 1.f));
  list.Add(QuadCmd(img, c, asTriangles));
  backend->Draw(list, Color(0.2f, 0.2f, 0.2f, 1.f));
  return backend->ReadPixels();
}

TEST(RenderRectPath, RectanglesDrawAsTheirTrianglesDo) {
  auto img = Pattern();
  const std::vector<Case> cases = {
      {"flat opaque", false, {3, 5, 40, 30}, {0, 0}, {1, 1}, Color(0.3f, 0.6f, 0.1f, 1.f), std::nullopt},
      {"flat blended", false, {3, 5, 40, 30}, {0, 0}, {1, 1}, Color(0.3f, 0.6f, 0.1f, 0.45f), std::nullopt},
      {"image 1:1", true, {7, 3, 13, 9}, {0, 0}, {1, 1}, Color::White(), std::nullopt},
      {"image enlarged", true, {2, 1, 57, 41}, {0, 0}, {1, 1}, Color::White(), std::nullopt},
      {"image shrunk", true, {2, 1, 8, 5}, {0, 0}, {1, 1}, Color::White(), std::nullopt},
      {"image, tint and alpha", true, {4, 2, 52, 36}, {0, 0}, {1, 1}, Color(0.9f, 0.4f, 0.6f, 0.7f), std::nullopt},
      {"image region", true, {5, 6, 40, 30}, {2.f / 13, 3.f / 9}, {11.f / 13, 7.f / 9}, Color::White(), std::nullopt},
      {"fractional corners", true, {4.4f, 2.6f, 30.3f, 27.8f}, {0, 0}, {1, 1}, Color(1, 1, 1, 0.5f), std::nullopt},
      {"clipped", true, {-6, -4, 70, 50}, {0, 0}, {1, 1}, Color::White(), Rect{10, 8, 30, 20}},
      {"off the output", false, {50, 40, 30, 30}, {0, 0}, {1, 1}, Color(1, 0, 0, 0.5f), std::nullopt},
  };
  for (const Case& c : cases) {
    auto rect = Draw(img, c, false);
    auto tri = Draw(img, c, true);
    ASSERT_TRUE(rect && tri) << c.name;
    int worst = 0, differing = 0;
    for (int y = 0; y < rect->height(); ++y)
      for (int x = 0; x < rect->width(); ++x) {
        const uint32_t a = rect->At(x, y), b = tri->At(x, y);
        int d = 0;
        for (int shift = 0; shift < 32; shift += 8)
          d = std::max(d, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
        worst = std::max(worst, d);
        differing += d > 0 ? 1 : 0;
      }
    EXPECT_LE(worst, 2) << c.name << ": " << differing << " pixels differ";
  }
}

// The rectangle path keeps the texture cache's rule: pixels changed without Touch() are not
// seen, and a Touch() shows them.
TEST(RenderRectPath, CopiesReadTheUploadedPixels) {
  auto backend = CreateOffscreenBackend(8, 8);
  ASSERT_TRUE(backend);
  auto img = std::make_shared<Image>(1, 1);
  img->pixels()[0] = 255, img->pixels()[3] = 255;
  img->Touch();
  auto draw = [&] {
    DrawList list;
    Vec2 q[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    list.AddQuad(img, q, {0, 0}, {1, 1}, Color::White());
    backend->Draw(list, Color::Black());
    return backend->ReadPixels()->At(3, 3);
  };
  EXPECT_EQ(draw(), 0xFF0000FFu);
  img->pixels()[0] = 0, img->pixels()[1] = 255;
  EXPECT_EQ(draw(), 0xFF0000FFu);
  img->Touch();
  EXPECT_EQ(draw(), 0x00FF00FFu);
}

// Scaled copies are composed from a kept copy scaled once by SDL's own stretch: the frames
// must be the renderer's own, drawn first and again from the kept copy.
TEST(RenderRectPath, KeptScaledCopiesDrawAsTheRendererDoes) {
  auto img = Pattern();
  const std::vector<Case> cases = {
      {"enlarged", true, {2, 1, 57, 41}, {0, 0}, {1, 1}, Color::White(), std::nullopt},
      {"shrunk", true, {2, 1, 8, 5}, {0, 0}, {1, 1}, Color::White(), std::nullopt},
      {"tint and alpha", true, {4, 2, 52, 36}, {0, 0}, {1, 1}, Color(0.9f, 0.4f, 0.6f, 0.7f), std::nullopt},
      {"region", true, {5, 6, 40, 30}, {2.f / 13, 3.f / 9}, {11.f / 13, 7.f / 9}, Color::White(), std::nullopt},
      {"fractional corners", true, {4.4f, 2.6f, 30.3f, 27.8f}, {0, 0}, {1, 1}, Color(1, 1, 1, 0.5f), std::nullopt},
      {"past the output", true, {-6, -4, 70, 50}, {0, 0}, {1, 1}, Color::White(), std::nullopt},
      {"past the output, clipped", true, {-6, -4, 70, 50}, {0, 0}, {1, 1}, Color::White(), Rect{10, 8, 30, 20}},
      {"inside the clip", true, {12, 9, 20, 14}, {0, 0}, {1, 1}, Color::White(), Rect{10, 8, 30, 20}},
      {"crossing the clip", true, {4, 3, 40, 30}, {0, 0}, {1, 1}, Color::White(), Rect{10, 8, 30, 20}},
  };
  for (const Case& c : cases) {
    auto frames = [&](size_t limit) {
      auto backend = CreateOffscreenBackend(64, 48);
      backend->SetScaledCopyLimit(limit);
      std::vector<std::shared_ptr<Image>> shots;
      for (int i = 0; i < 2; ++i) {
        DrawList list;
        Vec2 band[4] = {{0, 0}, {64, 0}, {64, 24}, {0, 24}};
        list.AddQuad(nullptr, band, {0, 0}, {1, 1}, Color(0.9f, 0.3f, 0.2f, 0.6f));
        list.Add(QuadCmd(img, c, false));
        backend->Draw(list, Color(0.2f, 0.2f, 0.2f, 1.f));
        shots.push_back(backend->ReadPixels());
      }
      return std::pair{shots, backend->scaledCopyCount()};
    };
    auto [plain, none] = frames(0);
    auto [kept, count] = frames(size_t{1} << 20);
    EXPECT_EQ(none, 0u) << c.name;
    EXPECT_EQ(count, c.name == "crossing the clip" ? 0u : 1u) << c.name;
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(plain[i] && kept[i]) << c.name;
      int worst = 0, differing = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
          const uint32_t a = plain[i]->At(x, y), b = kept[i]->At(x, y);
          int d = 0;
          for (int shift = 0; shift < 32; shift += 8)
            d = std::max(d, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
          worst = std::max(worst, d);
          differing += d > 0 ? 1 : 0;
        }
      EXPECT_LE(worst, 2) << c.name << ", frame " << i << ": " << differing << " pixels differ";
    }
  }
}

// A kept scaled copy goes when its image is uploaded again or released, and the kept copies
// stay under the limit, the oldest going first.
TEST(RenderRectPath, KeptScaledCopiesFollowTheirImageAndTheLimit) {
  auto backend = CreateOffscreenBackend(40, 40);
  ASSERT_TRUE(backend);
  auto img = std::make_shared<Image>(4, 4);
  auto paint = [&](uint8_t r, uint8_t g) {
    for (int i = 0; i < 16; ++i) {
      uint8_t* p = img->pixels() + i * 4;
      p[0] = r, p[1] = g, p[2] = 0, p[3] = 255;
    }
    img->Touch();
  };
  // Draws the image's columns up to uRight at `size` pixels square; the colour at the centre.
  auto draw = [&](const std::shared_ptr<Image>& im, int size, float uRight = 1.f) {
    DrawList list;
    const float s = static_cast<float>(size);
    Vec2 q[4] = {{0, 0}, {s, 0}, {s, s}, {0, s}};
    if (im) list.AddQuad(im, q, {0, 0}, {uRight, 1}, Color::White());
    backend->Draw(list, Color::Black());
    return backend->ReadPixels()->At(size / 2, size / 2);
  };
  paint(255, 0);
  EXPECT_EQ(draw(img, 10), 0xFF0000FFu);
  EXPECT_EQ(draw(img, 10), 0xFF0000FFu);
  EXPECT_EQ(backend->scaledCopyCount(), 1u);
  EXPECT_EQ(backend->scaledCopyBytes(), 10u * 10 * 4);
  paint(0, 255);
  EXPECT_EQ(draw(img, 10), 0x00FF00FFu);
  EXPECT_EQ(backend->scaledCopyCount(), 1u);

  // Room for four copies of 10 x 10 (400 bytes each); one larger than a quarter of the
  // limit is not kept.
  backend->SetScaledCopyLimit(4 * 400);
  EXPECT_EQ(draw(img, 11), 0x00FF00FFu);
  EXPECT_EQ(backend->scaledCopyCount(), 1u);
  for (float u : {0.25f, 0.5f, 0.75f}) draw(img, 10, u);
  EXPECT_EQ(backend->scaledCopyCount(), 4u);
  EXPECT_EQ(backend->scaledCopyBytes(), 4u * 400);
  EXPECT_EQ(draw(img, 9), 0x00FF00FFu);  // pushes one out
  EXPECT_EQ(backend->scaledCopyCount(), 4u);
  EXPECT_EQ(backend->scaledCopyBytes(), 3u * 400 + 9 * 9 * 4);
  backend->SetScaledCopyLimit(400);
  EXPECT_EQ(backend->scaledCopyCount(), 1u);
  EXPECT_EQ(backend->scaledCopyBytes(), 9u * 9 * 4);

  img.reset();
  draw(nullptr, 4);
  EXPECT_EQ(backend->scaledCopyCount(), 0u);
  EXPECT_EQ(backend->scaledCopyBytes(), 0u);
}

}  // namespace
