/*
 * Draws into an offscreen backend and compares the frame read back, pixel by pixel, with colours
 * packed as 0xRRGGBBAA; later tests do the same for PNG files, generated shapes and sprites found
 * by name. A test fills a draw list through the small helpers, passes it to the backend with a
 * clear colour, then samples chosen points. The log capture, the sprite cache and the installed
 * render system are shared by the whole process. Tests that count or search log lines therefore
 * clear the captured ones first, and an engine is kept in its own scope so that what depends on it
 * ends with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// The process id keeps runs side by side apart, and the removal clears what an earlier process
// with the same id left. A second call with the same tag in one process wipes the first folder, so
// folders in use together need different tags. The caller removes the folder.
fs::path TempDir(const std::string& tag) {
  fs::path p = fs::temp_directory_path() / ("kivora_render_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Fills the image with one colour, the red byte from the top of the word: 0x336699FF becomes the
// bytes 33, 66, 99, FF. A caller that changes the pixels after the image has been drawn must call
// Touch() itself.
std::shared_ptr<Image> Solid(int w, int h, uint32_t rgba) {
  auto img = std::make_shared<Image>(w, h);
  for (int i = 0; i < w * h; ++i) {
    uint8_t* p = img->pixels() + i * 4;
    p[0] = rgba >> 24;
    p[1] = (rgba >> 16) & 255;
    p[2] = (rgba >> 8) & 255;
    p[3] = rgba & 255;
  }
  return img;
}

// Corners run clockwise from the top left, with the whole image stretched over them. Without a
// clip the quad is bounded by the output alone.
void Quad(DrawList& list, const std::shared_ptr<Image>& img, Rect r, Color c, std::optional<Rect> clip = std::nullopt) {
  Vec2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  list.AddQuad(img, corners, {0, 0}, {1, 1}, c, clip);
}

// Channel 0 is red (shift 24) and channel 3 alpha (shift 0). The result is signed so that Near can
// subtract two channels without wrapping round.
int Channel(uint32_t rgba, int i) { return static_cast<int>((rgba >> (24 - 8 * i)) & 255); }

::testing::AssertionResult Near(uint32_t got, uint32_t want, int tol) {
  // Channels are compared one by one, so a small difference cannot carry into a neighbour:
  // 0x00007FFF is near 0x000080FF at tolerance 1. The first channel out of range ends the
  // comparison.
  for (int i = 0; i < 4; ++i)
    if (std::abs(Channel(got, i) - Channel(want, i)) > tol)
      return ::testing::AssertionFailure() << std::hex << "got " << got << " want " << want;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Render, OffscreenDrawsQuadsClipsAndOrder) {
  auto backend = CreateOffscreenBackend(64, 64);
  ASSERT_TRUE(backend);
  EXPECT_EQ(backend->width(), 64);
  EXPECT_EQ(backend->height(), 64);

  // Each texel of this 2 x 2 image covers 8 x 8 pixels of the 16 x 16 quad. The samples below lie
  // near the quad's corners, away from the seams between texels.
  auto quadrants = std::make_shared<Image>(2, 2);
  const uint32_t texels[4] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu};  // TL TR BL BR
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 4; ++c) quadrants->pixels()[i * 4 + c] = static_cast<uint8_t>(Channel(texels[i], c));
  auto white = Shapes::White().image;

  DrawList list;
  Quad(list, nullptr, {4, 4, 16, 16}, {1, 0, 0, 1});                      // flat red
  Quad(list, quadrants, {32, 4, 16, 16}, Color::White());                  // textured
  Quad(list, white, {4, 32, 16, 16}, {0, 1, 0, 1});                        // tinted white image
  // Half of the blue clear remains, 127.5 of 255, which may round either way; hence the tolerance
  // of 1 at (40, 40). The result stays opaque because the clear beneath is opaque.
  Quad(list, nullptr, {32, 32, 16, 16}, {0, 0, 0, 0.5f});                  // half black over clear
  // The clip leaves x 40 to 47 and y 54 to 61. Points (38, 58), (50, 58) and (44, 53) lie in the
  // quad but outside the clip, so they must keep the clear colour.
  Quad(list, nullptr, {0, 52, 64, 12}, {1, 1, 0, 1}, Rect{40, 54, 8, 8});  // clipped yellow
  Quad(list, nullptr, {12, 12, 4, 4}, {1, 1, 1, 1});                       // later covers earlier
  DrawCmd tri;                                                             // no indices: triangles
  // The vertices are taken in threes. The slanted edge runs from (56, 4) to (64, 12), so (62, 5)
  // is inside and (57, 10), below the edge, shows the clear.
  tri.vertices = {{{56, 4}, {}, {1, 0, 1, 1}}, {{64, 4}, {}, {1, 0, 1, 1}}, {{64, 12}, {}, {1, 0, 1, 1}}};
  list.Add(tri);
  backend->Draw(list, {0, 0, 1, 1});

  auto px = backend->ReadPixels();
  ASSERT_TRUE(px);
  ASSERT_EQ(px->width(), 64);
  ASSERT_EQ(px->height(), 64);
  struct Case {
    int x, y;
    uint32_t rgba;
    int tol;
  } cases[] = {
      {6, 6, 0xFF0000FFu, 0},    {18, 8, 0xFF0000FFu, 0},   {13, 13, 0xFFFFFFFFu, 0},  {2, 2, 0x0000FFFFu, 0},
      {34, 6, 0xFF0000FFu, 0},   {46, 6, 0x00FF00FFu, 0},   {34, 18, 0x0000FFFFu, 0},  {46, 18, 0xFFFF00FFu, 0},
      {10, 40, 0x00FF00FFu, 0},  {40, 40, 0x000080FFu, 1},  {44, 58, 0xFFFF00FFu, 0},  {38, 58, 0x0000FFFFu, 0},
      {50, 58, 0x0000FFFFu, 0},  {44, 53, 0x0000FFFFu, 0},  {62, 5, 0xFF00FFFFu, 0},   {57, 10, 0x0000FFFFu, 0},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(px->At(c.x, c.y), c.rgba, c.tol)) << "at " << c.x << "," << c.y;
}

TEST(Render, EmptyClipAndBadIndicesDrawNothing) {
  auto backend = CreateOffscreenBackend(16, 16);
  ASSERT_TRUE(backend);
  Log::SetCapture(true);
  Log::ClearCaptured();
  DrawList list;
  // A clip of zero width must hide the whole quad; treating it as no clip would turn both sampled
  // points red.
  Quad(list, nullptr, {0, 0, 16, 16}, {1, 0, 0, 1}, Rect{4, 4, 0, 8});
  DrawCmd bad;
  bad.vertices = {{{0, 0}, {}, {}}, {{16, 0}, {}, {}}, {{16, 16}, {}, {}}};
  // Index 7 is past the three vertices. The command must be dropped with a log line, not read
  // beyond its vertex array.
  bad.indices = {0, 1, 7};
  list.Add(bad);
  backend->Draw(list, {0, 0, 0, 1});
  auto px = backend->ReadPixels();
  EXPECT_EQ(px->At(8, 8), 0x000000FFu);
  EXPECT_EQ(px->At(12, 4), 0x000000FFu);
  EXPECT_TRUE(Log::CapturedContains("indices"));
  Log::SetCapture(false);
}

TEST(Render, PngRoundTripKeepsSizeAndPixels) {
  auto dir = TempDir("png");
  // Unequal sides reveal swapped rows and columns. Alpha falls from 255 to 71 at (6, 4), so the
  // comparison also shows whether colours survive under partial alpha.
  Image img(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      uint8_t* p = img.pixels() + (y * 7 + x) * 4;
      p[0] = static_cast<uint8_t>(x * 36);
      p[1] = static_cast<uint8_t>(y * 60);
      p[2] = static_cast<uint8_t>(x * y * 9);
      p[3] = static_cast<uint8_t>(255 - x * 30 - y);
    }
  // The folder "sub" does not exist yet, so saving has to create it.
  std::string path = (dir / "sub" / "img.png").string();
  ASSERT_TRUE(img.SavePng(path));

  auto loaded = Image::LoadPng(path);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->width(), 7);
  ASSERT_EQ(loaded->height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(loaded->At(x, y), img.At(x, y)) << x << "," << y;
  // Equal pixels do not make it the same image: a loaded one has its own id.
  EXPECT_NE(loaded->id(), img.id());

  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto fromBytes = Image::FromPngBytes(bytes);
  ASSERT_TRUE(fromBytes);
  EXPECT_EQ(fromBytes->At(6, 4), img.At(6, 4));

  Log::SetCapture(true);
  Log::ClearCaptured();
  EXPECT_FALSE(Image::LoadPng((dir / "absent.png").string()));
  EXPECT_FALSE(Image::FromPngBytes({1, 2, 3, 4}));
  EXPECT_FALSE(Image(0, 0).SavePng((dir / "empty.png").string()));
  auto lines = Log::Captured();
  // A missing file, bytes that are no PNG and an image without pixels each fail with a single
  // error line, which makes three.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.level == LogLevel::Error; }), 3);
  Log::SetCapture(false);
  fs::remove_all(dir);
}

TEST(Render, TextureCacheFollowsTouchAndEvictsIdleImages) {
  auto backend = CreateOffscreenBackend(8, 8);
  ASSERT_TRUE(backend);
  auto img = Solid(2, 2, 0xFF0000FFu);
  // The lambda holds img by reference, so it draws whatever the test has changed since the last
  // call. White leaves the texel colours as they are.
  auto drawImage = [&] {
    DrawList list;
    Quad(list, img, {0, 0, 8, 8}, Color::White());
    backend->Draw(list, Color::Black());
    return backend->ReadPixels()->At(4, 4);
  };
  EXPECT_EQ(drawImage(), 0xFF0000FFu);
  // Changed pixels without Touch: the cached upload is still used.
  for (int i = 0; i < 4; ++i) img->pixels()[i * 4 + 0] = 0, img->pixels()[i * 4 + 2] = 255;
  EXPECT_EQ(drawImage(), 0xFF0000FFu);
  img->Touch();
  EXPECT_EQ(drawImage(), 0x0000FFFFu);
  // The upload after Touch() takes the place of the old one instead of adding a second entry.
  EXPECT_EQ(backend->cachedTextureCount(), 1u);

  // Idle for a while: released.
  DrawList empty;
  // The test still owns the image here, so only the run of frames without it can release the
  // texture. 130 frames must be more than the idle limit.
  for (int i = 0; i < 130; ++i) backend->Draw(empty, Color::Black());
  EXPECT_EQ(backend->cachedTextureCount(), 0u);
  // Losing the texture loses no pixels: the next draw uploads the image again.
  EXPECT_EQ(drawImage(), 0x0000FFFFu);
  // Image gone: released on the next frame.
  img.reset();
  // One frame is enough here, far short of the idle run above, so the release follows from the
  // image's end. The cache must not keep the image alive.
  backend->Draw(empty, Color::Black());
  EXPECT_EQ(backend->cachedTextureCount(), 0u);
}

// The same list is drawn before and after the resize. Its quad overhangs the 8 x 8 output, and
// (19, 11), the last pixel of the new size, can be filled only if output and drawing area both
// grew.
TEST(Render, ResizeKeepsDrawing) {
  auto backend = CreateOffscreenBackend(8, 8);
  auto img = Solid(1, 1, 0x00FF00FFu);
  DrawList list;
  Quad(list, img, {0, 0, 20, 12}, Color::White());
  backend->Draw(list, Color::Black());
  backend->Resize(20, 12);
  backend->Draw(list, Color::Black());
  auto px = backend->ReadPixels();
  ASSERT_EQ(px->width(), 20);
  ASSERT_EQ(px->height(), 12);
  EXPECT_EQ(px->At(19, 11), 0x00FF00FFu);
}

TEST(Render, WindowBackendWithoutDisplayIsNullWithError) {
  Log::SetCapture(true);
  Log::ClearCaptured();
  const char* before = std::getenv("SDL_VIDEODRIVER");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string saved = before ? before : "";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  // SDL's dummy driver starts without a screen, so the backend has to reject it itself and return
  // null.
  EXPECT_EQ(CreateWindowBackend(100, 100, "test"), nullptr);
  EXPECT_TRUE(Log::CapturedContains("no display"));
  Log::SetCapture(false);
  // A variable that was unset is removed again, not left set to an empty string.
  if (before)
    ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_VIDEODRIVER");
}

TEST(Render, SystemRunsCollectorsByOrderAndUninstallsWithEngine) {
  auto dir = TempDir("sys");
  // The second round shows that a new engine can take a fresh render system after the first engine
  // has ended.
  for (int round = 0; round < 2; ++round) {
    Engine engine;
    RenderSystem::Install(CreateOffscreenBackend(32, 32));
    RenderSystem* rs = RenderSystem::Get();
    ASSERT_TRUE(rs);
    rs->SetClearColor({0, 0, 1, 1});
    std::vector<int> sizes;
    // Added first but with the higher order, so it draws over the collector of order 0.
    rs->AddCollector(100, [](const RenderContext& ctx, DrawList& l) {
      Quad(l, nullptr, {0, 0, 16, 16}, {1, 0, 0, 1});  // overlay drawn last
    });
    int world = rs->AddCollector(0, [&](const RenderContext& ctx, DrawList& l) {
      // Packs the size into one number, 32 * 1000 + 32 = 32032, while the vector's length counts
      // the calls.
      sizes.push_back(ctx.screenWidth * 1000 + ctx.screenHeight);
      Quad(l, nullptr, {0, 0, 32, 32}, {0, 1, 0, 1});
    });
    engine.Step(1 / 60.0);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], 32032);
    auto px = rs->backend().ReadPixels();
    EXPECT_EQ(px->At(4, 4), 0xFF0000FFu);
    EXPECT_EQ(px->At(24, 24), 0x00FF00FFu);

    rs->RemoveCollector(world);
    std::string shot = (dir / ("shot" + std::to_string(round) + ".png")).string();
    // No step runs after the removal, so the screenshot must collect and draw a frame of its own.
    // The world's green is gone and (24, 24) shows the blue clear.
    ASSERT_TRUE(rs->Screenshot(shot));
    auto saved = Image::LoadPng(shot);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->At(4, 4), 0xFF0000FFu);
    EXPECT_EQ(saved->At(24, 24), 0x0000FFFFu);

    rs->SetEnabled(false);
    engine.Step(1 / 60.0);
    EXPECT_EQ(sizes.size(), 1u);
  }
  EXPECT_EQ(RenderSystem::Get(), nullptr);
  fs::remove_all(dir);
}

TEST(Render, ReinstallReplacesAndOldShutdownHookLeavesNewSystem) {
  {
    Engine engine;
    RenderSystem::Install(CreateOffscreenBackend(4, 4));
    // Replaces the first system while the engine is still running. If the first one's hook stayed,
    // a single step would call the collector twice.
    RenderSystem::Install(CreateOffscreenBackend(6, 6));
    EXPECT_EQ(RenderSystem::Get()->width(), 6);
    int frames = 0;
    RenderSystem::Get()->AddCollector(0, [&](const RenderContext&, DrawList&) { ++frames; });
    engine.Step(0.016);
    EXPECT_EQ(frames, 1);  // one Render hook, not two
  }
  EXPECT_EQ(RenderSystem::Get(), nullptr);
}

TEST(Shapes, RoundedRectIsNineSliceWithSoftCorners) {
  Sprite s = Shapes::RoundedRect(12);
  ASSERT_TRUE(s.image);
  // Two corners of 12 and a middle of 2 pixels that can stretch: 2 * 12 + 2 = 26.
  EXPECT_EQ(s.image->width(), 26);
  EXPECT_EQ(s.image->height(), 26);
  for (float b : s.border) EXPECT_EQ(b, 12.f);
  auto alpha = [&](int x, int y) { return s.image->At(x, y) & 255u; };
  EXPECT_EQ(alpha(0, 0), 0u);        // corner outside the arc
  EXPECT_EQ(alpha(13, 13), 255u);    // centre
  EXPECT_EQ(alpha(0, 13), 255u);     // straight edge fully covered
  EXPECT_EQ(alpha(13, 0), 255u);
  int partial = 0;
  // Scans only the top left corner square, where the arc runs.
  for (int x = 0; x < 12; ++x)
    for (int y = 0; y < 12; ++y)
      if (alpha(x, y) > 0 && alpha(x, y) < 255) ++partial;
  EXPECT_GT(partial, 5);             // anti-aliased arc
  EXPECT_EQ(s.image->At(0, 0) >> 8, 0xFFFFFFu);  // white everywhere, so tinting has no fringe
}

TEST(Shapes, CircleRingAndCapCoverage) {
  auto circle = Shapes::CircleImage(40);
  EXPECT_EQ(circle->At(20, 20) & 255u, 255u);
  EXPECT_EQ(circle->At(1, 1) & 255u, 0u);
  EXPECT_GE(circle->At(0, 20) & 255u, 250u);  // pixel centre half a pixel inside the edge
  // The pixel centre (0.5, 8.5) is about 22.6 from the middle (20, 20), beyond the radius of 20.
  EXPECT_EQ(circle->At(0, 8) & 255u, 0u);
  int partial = 0;
  // Row 3 crosses the edge once on each side, so at least two pixels are partly covered.
  for (int x = 0; x < 40; ++x)
    if ((circle->At(x, 3) & 255u) > 0 && (circle->At(x, 3) & 255u) < 250) ++partial;
  EXPECT_GE(partial, 2);
  // The band lies between radii 14 and 20: (2, 20) is about 17.5 from the middle and inside it,
  // (8, 20) about 11.5 and in the hole.
  auto ring = Shapes::RingImage(40, 6);
  EXPECT_EQ(ring->At(20, 20) & 255u, 0u);
  EXPECT_EQ(ring->At(2, 20) & 255u, 255u);
  EXPECT_EQ(ring->At(8, 20) & 255u, 0u);
  Sprite cap = Shapes::LineCap(40);
  EXPECT_EQ(cap.image->width(), 20);
  EXPECT_EQ(cap.image->height(), 40);
  // The pivot is the middle of the flat left side, which is also the centre of the half circle.
  EXPECT_EQ(cap.pivot, Vec2(0, 0.5f));
  EXPECT_EQ(cap.image->At(0, 20) & 255u, 255u);
  EXPECT_GE(cap.image->At(19, 20) & 255u, 250u);  // round side reaches the right edge
  EXPECT_EQ(cap.image->At(19, 1) & 255u, 0u);
  EXPECT_EQ(cap.image->At(15, 4) & 255u, 0u);
}

TEST(Sprites, ResolvesBuiltinNames) {
  Sprites::ClearCache();  // unknown names are reported once per process until cleared
  struct Case {
    const char* name;
    int w, h;
    float border;
  } cases[] = {
      {"builtin/white", 4, 4, 0},      {"builtin/rounded32", 66, 66, 32}, {"builtin/rounded:28", 58, 58, 28},
      {"builtin/circle", 128, 128, 0}, {"builtin/circle:30", 30, 30, 0},  {"builtin/ring", 128, 128, 0},
      {"builtin/ring:4:50", 50, 50, 0}, {"builtin/linecap", 32, 64, 0},   {"builtin/linecap:20", 10, 20, 0},
  };
  for (const Case& c : cases) {
    auto s = Sprites::Get(c.name);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->name, c.name);
    EXPECT_EQ(s->image->width(), c.w) << c.name;
    EXPECT_EQ(s->image->height(), c.h) << c.name;
    EXPECT_EQ(s->border[0], c.border) << c.name;
    EXPECT_EQ(s->region, Rect(0, 0, static_cast<float>(c.w), static_cast<float>(c.h)));
    EXPECT_EQ(Sprites::Get(c.name), s) << "cached";
  }
  Log::SetCapture(true);
  Log::ClearCaptured();
  // A zero radius, a radius that is no number, an unknown shape and one parameter too many.
  for (const char* bad : {"builtin/rounded:0", "builtin/rounded:x", "builtin/nothing", "builtin/circle:5:5"})
    EXPECT_FALSE(Sprites::Get(bad)) << bad;
  EXPECT_TRUE(Log::CapturedContains("builtin/nothing"));
  Log::SetCapture(false);
}

TEST(Sprites, LoadsPngResourceWithSidecarOnceAndReportsMissingOnce) {
  auto root = TempDir("sprites");
  fs::create_directories(root / "ui");
  ASSERT_TRUE(Solid(10, 6, 0x336699FFu)->SavePng((root / "ui" / "panel.png").string()));
  // The sidecar shares the image's folder and stem; the border values keep the order they have in
  // the file.
  std::ofstream(root / "ui" / "panel.json") << R"({"border":[1,2,3,4],"pivot":[0.25,1]})";
  ASSERT_TRUE(Solid(3, 3, 0xFFFFFFFFu)->SavePng((root / "ui" / "odd.png").string()));
  std::ofstream(root / "ui" / "odd.json") << "{not json";
  Log::SetCapture(true);
  Log::ClearCaptured();
  {
    Engine engine(EngineOptions{root.string()});
    auto s = Sprites::Get("ui/panel");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->image->width(), 10);
    EXPECT_EQ(s->image->At(5, 5), 0x336699FFu);
    EXPECT_EQ(s->border[0], 1);
    EXPECT_EQ(s->border[1], 2);
    EXPECT_EQ(s->border[2], 3);
    EXPECT_EQ(s->border[3], 4);
    EXPECT_EQ(s->pivot, Vec2(0.25f, 1));
    EXPECT_EQ(Sprites::Get("ui/panel"), s);

    // A sidecar that cannot be parsed costs only its settings: the image still loads, without a
    // border.
    auto odd = Sprites::Get("ui/odd");
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->hasBorder());
    EXPECT_TRUE(Log::CapturedContains("malformed sidecar"));

    // Asked twice on purpose: the failure is remembered, so the count below finds a single line.
    EXPECT_FALSE(Sprites::Get("ui/absent"));
    EXPECT_FALSE(Sprites::Get("ui/absent"));
    auto lines = Log::Captured();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](auto& l) { return l.text.find("ui/absent") != std::string::npos; }),
              1);
  }
  Log::SetCapture(false);
  // A later engine over another root does not see the cached file.
  {
    auto other = TempDir("sprites2");
    Engine engine(EngineOptions{other.string()});
    EXPECT_FALSE(Sprites::Get("ui/panel"));
    fs::remove_all(other);
  }
  fs::remove_all(root);
}

TEST(Sprites, AMakerRunsOnTheFirstAskOnlyAndARegistrationReplacesIt) {
  Sprites::ClearCache();
  int made = 0;
  // Makers keep a reference to the local counter, so they must not run after this test; clearing
  // the cache at its end drops them.
  auto maker = [&made](uint32_t rgba) {
    return [&made, rgba] {
      ++made;
      Sprite s;
      s.image = Solid(2, 3, rgba);
      s.region = {0, 0, 2, 3};
      return s;
    };
  };
  Sprites::RegisterMaker("made/one", maker(0x112233FFu));
  EXPECT_EQ(made, 0) << "registering draws nothing";
  auto first = Sprites::Get("made/one");
  ASSERT_TRUE(first);
  EXPECT_EQ(made, 1);
  // The maker leaves the name empty; the lookup fills it in.
  EXPECT_EQ(first->name, "made/one");
  EXPECT_EQ(first->image->At(1, 2), 0x112233FFu);
  EXPECT_EQ(Sprites::Get("made/one"), first) << "kept";
  EXPECT_EQ(made, 1);

  // A sprite registered over a maker that never ran, and a maker over a made sprite.
  Sprites::RegisterMaker("made/two", maker(0x445566FFu));
  Sprite plain;
  plain.image = Solid(1, 1, 0x778899FFu);
  plain.region = {0, 0, 1, 1};
  Sprites::Register("made/two", plain);
  EXPECT_EQ(Sprites::Get("made/two")->image->At(0, 0), 0x778899FFu);
  Sprites::RegisterMaker("made/two", maker(0xAABBCCFFu));
  EXPECT_EQ(Sprites::Get("made/two")->image->At(0, 0), 0xAABBCCFFu);
  // One run for "made/one" and one for the second maker of "made/two"; its first maker was
  // replaced before anyone asked.
  EXPECT_EQ(made, 2);

  // A maker may resolve other sprites while it runs.
  Sprites::RegisterMaker("made/nested", [] {
    // This lookup runs inside another one, so Get must not hold a lock that blocks it or rely on a
    // cache position that it could move.
    Sprite s = *Sprites::Get("made/one");
    return s;
  });
  EXPECT_EQ(Sprites::Get("made/nested")->image->At(0, 0), 0x112233FFu);

  Sprites::ClearCache();
  Log::SetCapture(true);
  EXPECT_FALSE(Sprites::Get("made/one")) << "a cleared cache forgets makers";
  Log::SetCapture(false);
}
