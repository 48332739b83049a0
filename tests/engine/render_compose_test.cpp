// The offscreen backend composes 1:1 copies itself: every pixel must follow the 8-bit "over"
// steps exactly (tint, then blend), whatever the row width; and an opaque fill over the whole
// output hides the clear and all drawn before it, without changing a pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

constexpr int kW = 24, kH = 8;

// Texels of every kind of alpha (clear, opaque, partial) in runs and alone.
std::shared_ptr<Image> Texels(int w, int h) {
  auto img = std::make_shared<Image>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img->pixels() + (y * w + x) * 4;
      p[0] = static_cast<uint8_t>(x * 37 + y * 11);
      p[1] = static_cast<uint8_t>(x * 13 + 200);
      p[2] = static_cast<uint8_t>(y * 71 + x * 5);
      const int k = (x + 2 * y) % 7;
      p[3] = static_cast<uint8_t>(k < 2 ? 0 : k < 4 ? 255 : 30 * k + x);
    }
  img->Touch();
  return img;
}

void Quad(DrawList& list, const std::shared_ptr<Image>& img, Rect r, Color c,
          std::optional<Rect> clip = std::nullopt) {
  Vec2 q[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  list.AddQuad(img, q, {0, 0}, {1, 1}, c, clip);
}

// A backdrop of a blended band over an opaque one, so both kinds of pixel lie under a copy.
void Backdrop(DrawList& list) {
  Quad(list, nullptr, {0, 0, kW, kH}, Color(20 / 255.f, 90 / 255.f, 160 / 255.f, 1));
  Quad(list, nullptr, {0, 0, kW, kH / 2}, Color(230 / 255.f, 40 / 255.f, 70 / 255.f, 100 / 255.f));
}

std::shared_ptr<Image> Frame(const DrawList& list, Color clear = Color(0.1f, 0.2f, 0.3f, 1)) {
  auto backend = CreateOffscreenBackend(kW, kH);
  EXPECT_TRUE(backend);
  backend->Draw(list, clear);
  return backend->ReadPixels();
}

// Channel c (0 red, 1 green, 2 blue, 3 alpha) of a pixel as Image::At gives it, and its place.
int Shift(int c) { return 24 - 8 * c; }
uint32_t Channel(uint32_t px, int c) { return (px >> Shift(c)) & 255; }

}  // namespace

TEST(RenderCompose, CopiesFollowTheEightBitOverStepsAtEveryWidth) {
  DrawList back;
  Backdrop(back);
  const auto under = Frame(back);
  ASSERT_TRUE(under);
  struct Tint {
    uint32_t r, g, b, a;
  };
  const std::vector<Tint> tints = {{255, 255, 255, 255}, {200, 120, 40, 255}, {255, 255, 255, 128}, {90, 250, 10, 77}};
  for (int w = 1; w <= 13; ++w)
    for (const Tint& t : tints) {
      auto img = Texels(w, kH - 2);
      DrawList list;
      Backdrop(list);
      const Rect r{static_cast<float>(kW - w - 3), 1, static_cast<float>(w), static_cast<float>(kH - 2)};
      Quad(list, img, r, Color(t.r / 255.f, t.g / 255.f, t.b / 255.f, t.a / 255.f));
      const auto got = Frame(list);
      ASSERT_TRUE(got);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          uint32_t want = under->At(x, y);
          const int tx = x - static_cast<int>(r.x), ty = y - 1;
          if (tx >= 0 && tx < w && ty >= 0 && ty < kH - 2) {
            const uint8_t* s = img->pixels() + (ty * w + tx) * 4;
            const uint32_t m[3] = {t.r, t.g, t.b};
            const uint32_t sa = s[3] * t.a / 255;
            if (sa != 0) {
              want = 0;
              for (int c = 0; c < 3; ++c) {
                const uint32_t sc = s[c] * m[c] / 255;
                want |= (sc * sa / 255 + (255 - sa) * Channel(under->At(x, y), c) / 255) << Shift(c);
              }
              want |= (sa + (255 - sa) * Channel(under->At(x, y), 3) / 255) << Shift(3);
            }
          }
          ASSERT_EQ(got->At(x, y), want) << "width " << w << ", tint " << t.r << "," << t.g << "," << t.b << ","
                                         << t.a << ", pixel " << x << "," << y;
        }
    }
}

TEST(RenderCompose, AnOpaqueFillOverTheWholeOutputHidesWhatCameBefore) {
  auto img = Texels(9, 5);
  auto after = [&](DrawList& list) {
    Quad(list, img, {3, 2, 9, 5}, Color(1, 1, 1, 0.8f));
    Quad(list, nullptr, {10, 1, 9, 4}, Color(0.2f, 0.9f, 0.4f, 0.5f));
  };
  const Color fill(40 / 255.f, 200 / 255.f, 120 / 255.f, 1);
  DrawList hidden;
  Backdrop(hidden);
  Quad(hidden, img, {1, 1, 9, 5}, Color::White());
  Quad(hidden, nullptr, {-5, -5, kW + 10, kH + 10}, fill);  // past the output on every side
  after(hidden);
  DrawList plain;
  Quad(plain, nullptr, {0, 0, kW, kH}, fill, Rect{0, 0, kW, kH});
  after(plain);
  const auto a = Frame(hidden, Color(1, 0, 0, 1)), b = Frame(plain, Color(0, 0, 1, 0.5f));
  ASSERT_TRUE(a && b);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(a->At(x, y), b->At(x, y)) << x << "," << y;

  // A fill that leaves part of the output out (by its clip or its size) hides nothing there.
  for (const auto& [rect, clip] : std::vector<std::pair<Rect, std::optional<Rect>>>{
           {{0, 0, kW, kH}, Rect{0, 0, kW - 1, kH}}, {{0, 1, kW, kH}, std::nullopt}}) {
    DrawList partial;
    Quad(partial, nullptr, {0, 0, kW, kH}, Color(1, 0, 0, 1));
    Quad(partial, nullptr, rect, fill, clip);
    const auto c = Frame(partial);
    ASSERT_TRUE(c);
    const int x = clip ? kW - 1 : 0, y = clip ? 3 : 0;
    EXPECT_EQ(c->At(x, y), 0xFF0000FFu) << "the red under the fill's gap";
  }
}
