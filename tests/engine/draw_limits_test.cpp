// Geometry far past the output is cut before the software rasteriser sees it: a textured
// quad 99,999,999 pixels wide once made SDL ask for a scratch surface of its whole size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Clip.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

std::shared_ptr<Image> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  auto img = std::make_shared<Image>(w, h);
  for (int i = 0; i < w * h; ++i) {
    uint8_t* p = img->pixels() + i * 4;
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
  }
  return img;
}

TEST(DrawLimits, HugeQuadsAndTrianglesDrawOnlyWhatShows) {
  auto backend = CreateOffscreenBackend(64, 48);
  ASSERT_TRUE(backend);
  const float s = 99999999.f;
  struct Case {
    const char* what;
    bool textured;
    Vec2 corners[4];
  } cases[] = {
      {"textured square", true, {{32 - s, 24 - s}, {32 + s, 24 - s}, {32 + s, 24 + s}, {32 - s, 24 + s}}},
      {"flat square", false, {{32 - s, 24 - s}, {32 + s, 24 - s}, {32 + s, 24 + s}, {32 - s, 24 + s}}},
      {"textured diamond", true, {{32, 24 - s}, {32 + s, 24}, {32, 24 + s}, {32 - s, 24}}},
      {"wide strip", true, {{-s, 10}, {s, 10}, {s, 30}, {-s, 30}}},
  };
  auto green = Solid(4, 4, 0, 200, 0);
  for (const auto& c : cases) {
    DrawList list;
    list.AddQuad(c.textured ? green : nullptr, c.corners, {0, 0}, {1, 1},
                 c.textured ? Color::White() : Color{0, 200 / 255.f, 0, 1});
    backend->Draw(list, {0, 0, 1, 1});
    auto px = backend->ReadPixels();
    ASSERT_TRUE(px) << c.what;
    EXPECT_EQ(px->At(32, 20), 0x00C800FFu) << c.what;
    EXPECT_EQ(px->At(1, 12), 0x00C800FFu) << c.what;
    EXPECT_EQ(px->At(62, 28), 0x00C800FFu) << c.what;
  }
  // The strip leaves the rows above and below it clear.
  EXPECT_EQ(backend->ReadPixels()->At(32, 2), 0x0000FFFFu);
}

TEST(DrawLimits, ClipKeepsTheInsideAndInterpolatesAlongCuts) {
  const Rect bounds{0, 0, 10, 10};
  std::vector<Vertex> out;
  // Wholly inside: unchanged.
  ClipTriangle({{1, 1}, {0, 0}, Color::White()}, {{9, 1}, {1, 0}, Color::White()}, {{1, 9}, {0, 1}, Color::White()},
               bounds, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].pos.x, 9);
  // Half out to the right: every vertex inside, the cut at x = 10 halfway in UV.
  out.clear();
  ClipTriangle({{0, 0}, {0, 0}, Color::White()}, {{20, 0}, {1, 0}, Color::White()}, {{0, 10}, {0, 1}, Color::White()},
               bounds, out);
  ASSERT_GE(out.size(), 3u);
  ASSERT_EQ(out.size() % 3, 0u);
  bool sawCut = false;
  for (const Vertex& v : out) {
    EXPECT_FALSE(OutsideBounds(v, bounds)) << v.pos.x << "," << v.pos.y;
    if (v.pos.x == 10 && v.pos.y == 0) {
      sawCut = true;
      EXPECT_FLOAT_EQ(v.uv.x, 0.5f);
    }
  }
  EXPECT_TRUE(sawCut);
  // Wholly outside, or not finite: nothing.
  out.clear();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  ClipTriangle({{20, 20}, {}, {}}, {{30, 20}, {}, {}}, {{20, 30}, {}, {}}, bounds, out);
  ClipTriangle({{nan, 1}, {}, {}}, {{5, 5}, {}, {}}, {{1, 5}, {}, {}}, bounds, out);
  ClipTriangle({{-inf, 1}, {}, {}}, {{5, 5}, {}, {}}, {{1, 5}, {}, {}}, bounds, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
