/*
 * Pins down the exact results of the formatting, geometry, hashing, stream, colour and layer
 * helpers, mostly through tables of inputs and expected values. The first half needs no platform,
 * and only its layer test creates an engine. The second half uses the shared fixture, because
 * device id, reachability, clock, debug lines and screen size come from the platform or a running
 * engine. Overrides made there act on shared state, so several tests undo them at the end.
 */
#include "framework/util/Util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/text/enLanguage.h"
#include "framework/util/ColorUtil.h"
#include "framework/util/GameUtil.h"
#include "framework/util/GameUtils.h"

namespace {

TEST(GameUtilFormatTest, PlaceholdersAndNullFormats) {
  EXPECT_EQ(GameUtil::Format(static_cast<const char*>(nullptr), 5), "");
  EXPECT_EQ(GameUtil::Format("{0}-{1}", 1, 2), "1-2");
  EXPECT_EQ(GameUtil::Format("{0}", "first-and-long"), "first-and-long");
  EXPECT_EQ(GameUtil::Format("{0}", "x"), "x") << "no text left over from the previous call";
  EXPECT_EQ(GameUtil::Format("plain"), "plain");
  std::vector<FormatArg> args{"a", 2, 3.5};
  EXPECT_EQ(GameUtil::Format("{2}/{1}/{0}", args), "3.5/2/a");
  // A null argument list gives an empty string, whereas a list that is merely too short leaves the
  // placeholder in the text, as the table below shows.
  EXPECT_EQ(GameUtil::Format("{0}", static_cast<const std::vector<FormatArg>*>(nullptr)), "");
  EXPECT_EQ(GameUtil::Format("{0}", &args), "a");
  // In the first case "{{" and "}}" are literal braces around {0}, which gives {7}. X2 writes two
  // hex digits, so 255 and 10 become FF and 0A. D3 pads the digits and not the sign, so -7 becomes
  // -007. A width of 4 aligns to the right and -4 to the left.
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* text;
  } cases[] = {
      {"{{{0}}}", {7}, "{7}"},
      {"{0:X2}{1:X2}", {255, 10}, "FF0A"},
      {"{0:D3}", {7}, "007"},
      {"{0:D3}", {-7}, "-007"},
      {"{0:F1}", {2.26}, "2.3"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"[{0,4}][{0,-4}]", {"ab"}, "[  ab][ab  ]"},
      {"{0} {1}", {true, 0.5f}, "True 0.5"},
      {"{1}", {1}, "{1}"},        // an index without an argument stays visible
      {"{x} {0", {1}, "{x} {0"},  // malformed placeholders stay as they are
      {"100%", {}, "100%"},
      {"{0}", {static_cast<const char*>(nullptr)}, ""},
      {"{0}", {std::int64_t{9'000'000'000}}, "9000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameUtil::Format(c.format, c.args), c.text) << c.format;
}

TEST(GameUtilsTest, DegreesOfALine) {
  // Angles run anticlockwise from the positive x axis and stay at 0 or above, so straight down is
  // 270 and not -90. The nearly vertical line from (2, 2) really has about 89.99 degrees, within
  // the tolerance of 90. Two equal points give 0.
  struct Case {
    engine::Vec2 start, end;
    float degrees;
  } cases[] = {{{0, 0}, {0, 1}, 90},    {{0, 0}, {0, -1}, 270}, {{0, 0}, {-1, 0}, 180},
               {{0, 0}, {1, 0}, 0},     {{0, 0}, {1, 1}, 45},   {{0, 0}, {-1, 1}, 135},
               {{0, 0}, {-1, -1}, 225}, {{0, 0}, {1, -1}, 315}, {{2, 2}, {2.0005f, 5}, 90},
               {{0, 0}, {0, 0}, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(GameUtils::CalculateDegree(c.start, c.end), c.degrees, 0.05) << c.end.x << "," << c.end.y;
  // The difference of 0.05 sits at the edge of the tolerance and still counts as equal.
  EXPECT_TRUE(GameUtils::Approximately(1.0f, 1.05f, 0.05f));
  EXPECT_FALSE(GameUtils::Approximately(1.0f, 1.2f, 0.05f));
}

TEST(GameUtilsTest, Md5Digests) {
  EXPECT_EQ(GameUtils::MD5Encrypt("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The short form is the middle of the full digest: the first eight and the last eight digits are
  // left out. A length of 8 is not supported as a short form and gives all 32 digits.
  EXPECT_EQ(GameUtils::MD5Encrypt("abc", 16), "3cd24fb0d6963f7d");
  EXPECT_EQ(GameUtils::MD5Encrypt("abc", 8)->size(), 32u);
  // Empty and null input give no value at all, not the digest of zero bytes.
  EXPECT_FALSE(GameUtils::MD5Encrypt(""));
  EXPECT_FALSE(GameUtils::MD5Encrypt(static_cast<const char*>(nullptr)));
  // "中文" in GB2312 is D6 D0 CE C4; its digest differs from that of the UTF-8 bytes.
  auto gb = GameUtils::MD5Encrypt("中文", "GB2312");
  ASSERT_TRUE(gb);
  // The string_view overload hashes the bytes as they are, which gives a reference for the
  // converted text.
  EXPECT_EQ(*gb, *GameUtils::MD5Encrypt(std::string_view("\xD6\xD0\xCE\xC4")));
  EXPECT_NE(*gb, *GameUtils::MD5Encrypt("中文"));
  EXPECT_EQ(GameUtils::MD5Encrypt("abc", "UTF-8"), GameUtils::MD5Encrypt("abc"));
}

TEST(GameUtilTest, CopyStreamChunks) {
  std::string input(5000, '\0');
  // The pattern repeats every 26 bytes and 2000 is not a multiple of 26, so a block of 2000 that
  // was skipped or copied twice would show in the comparison.
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>('a' + i % 26);
  // A negative total copies everything, and a total beyond the input stops at its end, so 9000
  // gives 5000. Around the block size, 2000 and 2001 check that the last block is cut to the rest.
  // A total of 0 still copies one block of 2000 bytes.
  struct Case {
    int64_t total;
    size_t copied;
  } cases[] = {{-1, 5000}, {1, 1}, {2000, 2000}, {2001, 2001}, {4500, 4500}, {9000, 5000}, {0, 2000}};
  for (const auto& c : cases) {
    std::istringstream in(input);
    std::ostringstream out;
    GameUtil::CopyStream(in, out, c.total);
    EXPECT_EQ(out.str(), input.substr(0, c.copied)) << c.total;
  }
}

TEST(GameUtilTest, InflateWholeStreamsOnly) {
  // A long run of one letter packs into very few bytes, so the output is far larger than the input
  // and its buffer must grow. The different ending shows that the last part arrives too.
  std::string text(10000, 'x');
  text += "tail";
  // compressBound gives the largest size possible. compress then stores the real length in the
  // same variable, and the buffer is cut down to it; otherwise the unused rest would count as
  // bytes after the stream.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::vector<uint8_t> packed(size);
  ASSERT_EQ(compress(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                     static_cast<uLong>(text.size())),
            Z_OK);
  packed.resize(size);
  auto out = GameUtil::Inflate(packed);
  ASSERT_TRUE(out);
  EXPECT_EQ(std::string(out->begin(), out->end()), text);
  // The last four bytes of a zlib stream are its checksum, so cutting three leaves the data whole
  // but the stream unfinished. Inflate must report failure and not return the text it already has.
  std::vector<uint8_t> cut(packed.begin(), packed.end() - 3);
  EXPECT_FALSE(GameUtil::Inflate(cut)) << "a truncated stream";
  std::vector<uint8_t> garbage{1, 2, 3, 4, 5};
  EXPECT_FALSE(GameUtil::Inflate(garbage));
  std::vector<uint8_t> trailing = packed;
  trailing.push_back(0);
  EXPECT_FALSE(GameUtil::Inflate(trailing)) << "bytes after the stream";
}

TEST(GameUtilTest, CollectionHelpers) {
  std::vector<int> v{4, 5, 6};
  EXPECT_EQ(GameUtil::GetIndex(v, 2), 6);
  EXPECT_EQ(GameUtil::GetIndex(v, 3), 0) << "index equal to the length";
  EXPECT_EQ(GameUtil::GetIndex(v, -1), 0);
  EXPECT_EQ(GameUtil::GetIndex(static_cast<const std::vector<int>*>(nullptr), 0), 0);
  // The arrays are joined in order and a value is kept only the first time: the second 2 and the
  // later 1 are dropped.
  EXPECT_EQ(GameUtil::CombineArray2List<int>({{1, 2, 2}, {3, 1}, {4}}), (std::vector<int>{1, 2, 3, 4}));
  std::vector<int> a{1, 2}, b{3, 4};
  std::vector<std::string> c{"x"};
  // With no arrays there is nothing to differ, so the answer is true. Element types may be mixed,
  // as only lengths are compared, and a null array makes the answer false.
  EXPECT_TRUE(GameUtil::CheckArrayLengthEqual());
  EXPECT_TRUE(GameUtil::CheckArrayLengthEqual(&a, &b));
  EXPECT_FALSE(GameUtil::CheckArrayLengthEqual(&a, &c));
  EXPECT_FALSE(GameUtil::CheckArrayLengthEqual(&a, static_cast<const std::vector<int>*>(nullptr)));
  // An exception, like an empty action, turns into the default value of the result type, here 0.
  EXPECT_EQ(GameUtil::TryCatchAction<int>([]() -> int { throw std::runtime_error("x"); }), 0);
  EXPECT_EQ(GameUtil::TryCatchAction<int>([] { return 4; }), 4);
  EXPECT_EQ(GameUtil::TryCatchAction<int>(nullptr), 0);
  // The flag is set before the throw, which tells an action that ran and failed from one that was
  // never called.
  bool ran = false;
  GameUtil::TryCatchAction([&] {
    ran = true;
    throw std::runtime_error("dropped");
  });
  EXPECT_TRUE(ran);
}

TEST(GameUtilTest, NumbersAndEnums) {
  struct Case {
    int64_t value;
    const char* text;
  } cases[] = {{9999, "9999"},    {10000, "10.0K"},  {12345, "12.3K"},   {999999, "999.9K"},
               {1000000, "1.0M"}, {1234567, "1.2M"}, {-50000, "-50000"}, {0, "0"}};
  // The decimal is cut off and not rounded: 999999 gives 999.9K where rounding would give 1000.0K.
  // Shortening starts at 10000, and negative values are written in full.
  for (const auto& c : cases) EXPECT_EQ(Util::formatValue(c.value), c.text) << c.value;
  EXPECT_EQ(Util::formatValue(std::string_view(" 12345 ")), "12.3K");
  EXPECT_EQ(Util::formatValue(std::string_view("12x")), "");
  EXPECT_EQ(Util::RoundToInt(2.5f), 3);
  // The results match adding 0.5 and dropping the fraction: -1.7 becomes -1.2 and then -1, not the
  // nearer -2.
  EXPECT_EQ(Util::RoundToInt(-1.7f), -1);
  EXPECT_EQ(Util::RoundToInt(2.4f), 2);

  // Spaces around the name are ignored but its case is not. A number is taken as the enum value,
  // and a name that is unknown gives the type's default.
  EXPECT_EQ(UtilExtension::ToEnum<GameType>(" FILL "), GameType::FILL);
  EXPECT_EQ(UtilExtension::ToEnum<GameType>("8"), GameType::NUMBERLINK);
  EXPECT_EQ(UtilExtension::ToEnum<GameType>("fill"), GameType::FLOW) << "default value";
  EXPECT_EQ(UtilExtension::ToEnum<enLanguage>("zf"), enLanguage::zf);
  EXPECT_EQ(UtilExtension::ToEnum<enLanguage>("klingon"), enLanguage::system);
  EXPECT_EQ(UtilExtension::Join(std::vector<int>{1, 2, 3}, ", "), "1, 2, 3");
  EXPECT_EQ(UtilExtension::Join(std::vector<GameType>{GameType::FILL, GameType::KAMI}, "|"), "FILL|KAMI");
}

TEST(GameUtilTest, ColourHexRoundTrip) {
  engine::Color c = ColorUtil::HexToColor("f165a0ff");
  // Two hex digits make one channel, divided by 255: f1 is 241. Lower case is read, while
  // ColorToHex writes upper case.
  EXPECT_NEAR(c.r, 241 / 255.f, 1e-6);
  EXPECT_NEAR(c.a, 1, 1e-6);
  EXPECT_EQ(ColorUtil::ColorToHex(c), "F165A0FF");
  EXPECT_EQ(ColorUtil::ColorToHex({0.5f, 0, 1, 1}), "8000FFFF") << "127.5 rounds to the even 128";
  // 2 times 255 is 510, or 1FE in hex, so the channel takes three digits and the string grows to
  // nine.
  EXPECT_EQ(ColorUtil::ColorToHex({2, 0, 0, 1}), "1FE0000FF") << "no clamping above 1";
  // Only the first eight characters are read, so extra ones do no harm. Fewer than eight, or a
  // character that is not a hex digit, throw.
  EXPECT_NO_THROW(ColorUtil::HexToColor("FFFFFFFFextra"));
  EXPECT_THROW(ColorUtil::HexToColor("FFFFFF"), std::invalid_argument);
  EXPECT_THROW(ColorUtil::HexToColor("GGFFFFFF"), std::invalid_argument);
}

TEST(GameUtilTest, ReadableInkReachesTheRatioOnDayAndNightCards) {
  const engine::Color day = ColorUtil::HexToColor("FFFFFFFF"), night = ColorUtil::HexToColor("44506FFF");
  // Black on white reaches 21, the highest ratio there is, so a demand for 25 as at the end of
  // this test can never be met.
  EXPECT_NEAR(ColorUtil::Contrast(ColorUtil::HexToColor("000000FF"), day), 21, 1e-9);
  // Well below the 4.5 asked for later, so this colour has to be changed for the night card.
  EXPECT_NEAR(ColorUtil::Contrast(ColorUtil::HexToColor("B37550FF"), night), 2.13, 0.01);
  // The ten world colours, each on a white card by day and on the night card.
  for (const char* hex : {"6DD65BFF", "7C91F9FF", "B37550FF", "3FC59BFF", "50AEFEFF", "FF6767FF", "C67CFFFF",
                          "FF72A4FF", "FDA945FF", "0ECBDCFF"}) {
    SCOPED_TRACE(hex);
    const engine::Color world = ColorUtil::HexToColor(hex);
    const engine::Color byDay = ColorUtil::ReadableOn(world, day), byNight = ColorUtil::ReadableOn(world, night);
    EXPECT_GE(ColorUtil::Contrast(byDay, day), 4.5);
    EXPECT_GE(ColorUtil::Contrast(byNight, night), 4.5);
    // Deepened by day, lightened by night; the same hue family, not black or white.
    EXPECT_LT(byDay.r + byDay.g + byDay.b, world.r + world.g + world.b);
    // Equality is allowed because a colour that already reaches the ratio on the night card comes
    // back unchanged. By day the comparison is strict, so each of the ten must get darker.
    EXPECT_GE(byNight.r + byNight.g + byNight.b, world.r + world.g + world.b);
    // The three channels add up to 0 for black and 3 for white; these limits keep the result away
    // from both ends.
    EXPECT_GT(byDay.r + byDay.g + byDay.b, 0.3f);
    EXPECT_LT(byNight.r + byNight.g + byNight.b, 2.9f);
  }
  // An ink that already reads is kept, alpha included.
  const engine::Color ink = ColorUtil::HexToColor("474B4F80");
  EXPECT_EQ(ColorUtil::ReadableOn(ink, day), ink);
  EXPECT_EQ(ColorUtil::ReadableOn(ColorUtil::HexToColor("F165A080"), day).a, ink.a);
  // An unreachable ratio ends at black on a light ground.
  EXPECT_EQ(ColorUtil::ColorToHex(ColorUtil::ReadableOn(ColorUtil::HexToColor("6DD65BFF"), day, 25)), "000000FF");
}

TEST(GameUtilTest, LayersAndRotations) {
  engine::Engine eng;
  auto* root = engine::GameObject::Create("root");
  auto* child = engine::GameObject::Create("child", root);
  auto* leaf = engine::GameObject::Create("leaf", child);
  auto* sprite = leaf->AddComponent<engine::SpriteRenderer>();
  int layer = engine::Layers::Define("ForwardUI");
  // The leaf is two levels below the root, so the layer must pass through the whole tree and not
  // just the direct children. The sorting layer name goes to the renderers found on the way.
  GameUtil::SetLayer(root, layer, "OutUI");
  EXPECT_EQ(root->layer(), layer);
  EXPECT_EQ(leaf->layer(), layer);
  EXPECT_EQ(sprite->sortingLayerName, "OutUI");
  // A null object is accepted and nothing happens.
  GameUtil::SetLayer(nullptr, layer, "OutUI");
  EXPECT_TRUE(GameUtil::IsMask(1u << 5, 5));
  EXPECT_FALSE(GameUtil::IsMask(1u << 5, 4));

  // Without further arguments the turn is about the z axis through the origin.
  engine::Vec3 r = GameUtil::V3RotateAround({1, 0, 0}, 90);
  EXPECT_NEAR(r.x, 0, 1e-5);
  EXPECT_NEAR(r.y, 1, 1e-5);
  // The arguments after the angle are the centre and the axis. The point lies (1, 0, 0) from the
  // centre, half a turn makes that (-1, 0, 0), and adding the centre (1, 1, 0) gives (0, 1, 0).
  engine::Vec3 p = GameUtil::V3RotateAround({2, 1, 0}, 180, {1, 1, 0}, {0, 0, 1});
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);
  engine::Vec3 q = GameUtil::V3RotateAround({0, 1, 0}, 90, {0, 0, 0}, {1, 0, 0});
  EXPECT_NEAR(q.z, 1, 1e-5);
  EXPECT_EQ(GameUtil::ScaleVector({2, 3}, {4, 5}), (engine::Vec2{8, 15}));
}

}  // namespace

// ---- Device, network time and debug lines (platform and engine needed) ----

#include "engine/native/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/time/Routine.h"
#include "engine/world/LineRenderer.h"
#include "framework/ClientVersion.h"
#include "util_fixture.h"

namespace {

class GameUtilDeviceTest : public fwtest::FrameworkTest {};

TEST_F(GameUtilDeviceTest, DeviceIdFromTheNativeHelperElseThePlatform) {
  // No helper class is registered yet, so the id comes from the platform.
  EXPECT_EQ(GameUtil::GetDeviceIdfa(), engine::Platform::deviceId());
  engine::NativeBridge::RegisterClass(
      "com.vantor.utils.helper.Helper",
      {{"GetDeviceId", [](const std::vector<nlohmann::json>& args) {
          // Answering differently for a wrong number of arguments makes the test check the call
          // itself and not just that some call was made.
          return nlohmann::json(args.size() == 1 ? "native-id" : "wrong-arguments");
        }}});
  EXPECT_EQ(GameUtil::GetDeviceIdfa(), "native-id");
  // Takes the helper away again, so later calls get the platform's id.
  engine::NativeBridge::UnregisterClass("com.vantor.utils.helper.Helper");
}

TEST_F(GameUtilDeviceTest, ReachabilityIsTheDeviceRouteState) {
  engine::Platform::SetReachabilityOverride(true);
  EXPECT_TRUE(GameUtil::IsNetworkReachability());
  engine::Platform::SetReachabilityOverride(false);
  EXPECT_FALSE(GameUtil::IsNetworkReachability());
  engine::Platform::SetReachabilityOverride(std::nullopt);
}

TEST_F(GameUtilDeviceTest, NetworkTimeFallsBackToTheLocalClock) {
  // The clock is set in milliseconds while the callback delivers seconds, so 1,800,000,000,000
  // turns into the 1,800,000,000 expected below.
  engine::Clock::SetOverride(1'800'000'000'000, 480);
  struct Case {
    std::string url;
  } cases[] = {{""}, {"http://127.0.0.1:9"}};  // no service set; a service that does not answer
  for (const auto& c : cases) {
    GameUtil::Time::timeServiceUrl = c.url;
    // -1 stands for no answer yet, and the loop below runs until the callback replaces it.
    int64_t got = -1;
    engine::StartRoutine(nullptr, GameUtil::Time::GetTimeStampByNet([&](int64_t t) { got = t; }));
    // Step moves the engine's time on, but a connection attempt needs real time, hence the short
    // sleep per frame. The limit of 400 frames ends the wait if no answer comes, and the check
    // after the loop then fails on -1.
    for (int i = 0; i < 400 && got < 0; ++i) {
      eng->Step(0.02);
      if (got < 0) usleep(5000);
    }
    EXPECT_GE(got, 1'800'000'000) << c.url;
    EXPECT_LT(got, 1'800'000'100) << c.url;
  }
  // The address is static and would otherwise still be set for whatever runs next.
  GameUtil::Time::timeServiceUrl.clear();
}

TEST_F(GameUtilDeviceTest, DebugLinesOnlyInDevelopmentBuildsAndOnlyForTheirTime) {
  ClientVersion::SetIsTestClient(true);
  GameUtil::DrawLine({0, 0, 0}, {1, 1, 0}, engine::Color::White(), 0.3f);
  // The Ref becomes empty when the object is destroyed, so it can be asked again after the steps
  // without searching by name.
  engine::Ref<engine::GameObject> line(eng->FindObject("DebugLine"));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->GetComponent<engine::LineRenderer>()->points.size(), 2u);
  // Four steps of 0.05 make 0.2 seconds, short of the line's 0.3, so it must still exist. Four
  // more make 0.4 and it must be gone.
  Step(4, 0.05);
  EXPECT_TRUE(line);
  Step(4, 0.05);
  EXPECT_FALSE(line);
#ifdef NDEBUG
  // Checked only when NDEBUG is defined. There, switching the test client off is enough to keep
  // the line from being created.
  ClientVersion::SetIsTestClient(false);
  GameUtil::DrawLine({0, 0, 0}, {1, 1, 0}, engine::Color::White());
  EXPECT_EQ(eng->FindObject("DebugLine"), nullptr);
#endif
}

TEST_F(GameUtilDeviceTest, ScreenScaling) {
  // Set first, because the values below are worked out for a screen of 1080 by 1920.
  engine::Platform::SetScreenSize(1080, 1920);
  EXPECT_EQ(GameUtil::GetSafeArea(), (engine::Rect{0, 0, 1080, 1920}));
  // Each axis is scaled by its own factor, so 1280 by 720 fills the whole screen although the
  // shape differs.
  EXPECT_EQ(GameUtil::ConvertSize({1280, 720}), (engine::Vec2{1080, 1920}));
  // 640 grows by 1.5, which is 1920 / 1280, and not by the 1920 / 720 that the y value above was
  // scaled with.
  EXPECT_EQ(GameUtil::ReviseValuesY(640), 960);
  EXPECT_FLOAT_EQ(GameUtil::GetScaleFactor(), 1.0f);
}

}  // namespace
