/*
 * Checks OPrefs, the typed layer over the engine's key-value store, by writing through one of the
 * two and reading through the other or back through the same one. Plain values go to the string,
 * int or float slot, while lists, maps and records are stored as JSON text and parsed on reading.
 * Shared reads pass through JsonHelper's cache, so the fixture clears it around each test. The
 * last test runs without the fixture's app, to see how OPrefs behaves when no store is open.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/prefs/OPrefs.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/testing/Harness.h"

namespace {

// Holds a number and a list, so the tests can change a stored record in two ways.
struct Rec {
  int n = 0;
  std::vector<std::string> names;
  template <class V>
  void JsonFields(V& v) {
    v.Field("n", n);
    v.Field("names", names);
  }
};

class OPrefsTest : public ::testing::Test {
 protected:
  // The app is a member and is therefore built before this body runs. It supplies the platform and
  // the store that the tests write to.
  OPrefsTest() : app(Options()) { JsonHelper::ClearCacheForTests(); }
  ~OPrefsTest() override { JsonHelper::ClearCacheForTests(); }
  static engine::testing::TestAppOptions Options() {
    engine::testing::TestAppOptions o;
    o.render = false;
    return o;
  }
  engine::testing::TestApp app;
};

TEST_F(OPrefsTest, EachValueTypeUsesItsStoreSlot) {
  OPrefs::SetValue("s", std::string("text"));
  // A literal is a char pointer, which C++ converts to bool more readily than to std::string, so
  // this guards against it landing in the int slot as 1.
  OPrefs::SetValue("c", "literal");
  OPrefs::SetValue("i", 42);
  OPrefs::SetValue("f", 1.5f);
  OPrefs::SetValue("b", true);
  // Kept in the float slot. 1234567 is below 2^24 = 16777216, so a 32-bit float holds it exactly
  // and the int64_t read further down matches.
  OPrefs::SetValue("l", int64_t{1234567});
  OPrefs::SetValue("list", std::vector<std::string>{"FILL", "FLOW"});
  OPrefs::SetValue("map", std::map<GameType, int>{{GameType::FILL, 3}});

  EXPECT_EQ(engine::Prefs::GetString("s"), "text");
  EXPECT_EQ(engine::Prefs::GetString("c"), "literal");
  EXPECT_EQ(engine::Prefs::GetInt("i"), 42);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("f"), 1.5f);
  // There is no slot for flags: true is stored as the int 1.
  EXPECT_EQ(engine::Prefs::GetInt("b"), 1);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("l"), 1234567.f);
  EXPECT_EQ(engine::Prefs::GetString("list"), R"(["FILL","FLOW"])");
  EXPECT_EQ(engine::Prefs::GetString("map"), R"({"FILL":3})");

  EXPECT_EQ(OPrefs::GetValue<std::string>("s"), "text");
  EXPECT_EQ(OPrefs::GetValue<int>("i"), 42);
  EXPECT_FLOAT_EQ(OPrefs::GetValue<float>("f"), 1.5f);
  EXPECT_TRUE(OPrefs::GetValue<bool>("b"));
  EXPECT_EQ(OPrefs::GetValue<int64_t>("l"), 1234567);
  EXPECT_EQ(OPrefs::GetValue<std::vector<std::string>>("list"), (std::vector<std::string>{"FILL", "FLOW"}));
  EXPECT_EQ((OPrefs::GetValue<std::map<GameType, int>>("map")), (std::map<GameType, int>{{GameType::FILL, 3}}));
}

// Without a given default, an absent key yields the empty or zero value of the type. A record
// asked for by shared pointer comes back as null rather than as a default-built one.
TEST_F(OPrefsTest, AbsentKeysReadAsTheTypesDefault) {
  EXPECT_EQ(OPrefs::GetValue<std::string>("none"), "");
  EXPECT_EQ(OPrefs::GetValue<int>("none"), 0);
  EXPECT_EQ(OPrefs::GetValue<float>("none"), 0.f);
  EXPECT_FALSE(OPrefs::GetValue<bool>("none"));
  EXPECT_EQ(OPrefs::GetValue<int64_t>("none"), 0);
  EXPECT_TRUE(OPrefs::GetValue<std::vector<int>>("none").empty());
  EXPECT_EQ(OPrefs::GetValue<DateTime>("none"), DateTime::MinValue());
  EXPECT_EQ(OPrefs::GetValue<std::shared_ptr<Rec>>("none"), nullptr);
}

// Flags share the int slot, so other numbers can turn up there. The test is "greater than zero"
// and not C++'s "not zero", which is why -3 reads as false.
TEST_F(OPrefsTest, FlagsReadTrueAboveZero) {
  for (auto [stored, expected] : std::vector<std::pair<int, bool>>{{5, true}, {1, true}, {0, false}, {-3, false}}) {
    engine::Prefs::SetInt("flag", stored);
    EXPECT_EQ(OPrefs::GetValue<bool>("flag"), expected) << stored;
  }
}

TEST_F(OPrefsTest, DefaultOnlyWhenTheKeyIsAbsent) {
  EXPECT_EQ(OPrefs::GetValue<int>("k", -1), -1);
  EXPECT_EQ(OPrefs::GetValue("txt", "fallback"), "fallback");
  engine::Prefs::SetString("list", "");
  EXPECT_EQ(OPrefs::GetValue<std::vector<int>>("list", std::vector<int>{7}), std::vector<int>{})
      << "a present empty text gives the type's default, not the given default";
  // A stored 0 equals the type's default, yet the key now exists, so the given -1 is no longer
  // used.
  OPrefs::SetValue("k", 0);
  EXPECT_EQ(OPrefs::GetValue<int>("k", -1), 0);
}

TEST_F(OPrefsTest, WritesDoNotDependOnTheNetwork) {
  // With the network marked unreachable, a plain value and a JSON value must both still be stored
  // and report success.
  app.SetReachable(false);
  EXPECT_TRUE(OPrefs::SetValue("KEY_DELAY_DIALOG_DISPLAY", 1));
  EXPECT_EQ(OPrefs::GetValue<int>("KEY_DELAY_DIALOG_DISPLAY"), 1);
  auto list = std::vector<std::string>{"a"};
  EXPECT_TRUE(OPrefs::SetValue("list", list));
  EXPECT_EQ(engine::Prefs::GetString("list"), R"(["a"])");
}

TEST_F(OPrefsTest, SharedReadsGiveTheCachedObjectUntilTheTextChanges) {
  // Stored as JSON text. The two shared reads below find the same text and therefore get the same
  // cached object.
  OPrefs::SetValue("rec", Rec{1, {"x"}});
  auto a = OPrefs::GetValue<std::shared_ptr<Rec>>("rec");
  auto b = OPrefs::GetValue<std::shared_ptr<Rec>>("rec");
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  // Changes the cached object but not the store. The next line writes it back, and as names now
  // holds x and y the text differs from the old one, so the read after it misses the cached entry.
  a->names.push_back("y");
  OPrefs::SetValue("rec", *a);
  auto c = OPrefs::GetValue<std::shared_ptr<Rec>>("rec");
  EXPECT_NE(c.get(), a.get()) << "a written change is a new text, parsed anew";
  EXPECT_EQ(c->names, (std::vector<std::string>{"x", "y"}));
  auto copy = OPrefs::GetValue<Rec>("rec");
  // Changes the local copy alone. The cached record and the stored text keep n at 1, which the
  // next read confirms.
  copy.n = 50;
  EXPECT_EQ(OPrefs::GetValue<Rec>("rec").n, 1) << "a plain read is a copy";
}

TEST_F(OPrefsTest, UnparsableStoredTextThrows) {
  // Written past OPrefs, since SetValue would produce valid JSON. A broken text raises an error
  // and is not treated like an absent key.
  engine::Prefs::SetString("bad", "{nope");
  EXPECT_ANY_THROW(OPrefs::GetValue<std::vector<int>>("bad"));
}

// A plain TEST, so no TestApp has set up a platform. The two assertions make sure of that first,
// because with an open store the write below would succeed.
TEST(OPrefsWithoutPlatform, ReadsDefaultsAndRefusesWrites) {
  ASSERT_FALSE(engine::Platform::initialized());
  ASSERT_FALSE(engine::Prefs::isOpen());
  // No fixture manages the capture here, so the test turns it on and off itself.
  engine::Log::SetCapture(true);
  engine::Log::ClearCaptured();
  EXPECT_FALSE(OPrefs::SetValue("x", 1));
  EXPECT_EQ(OPrefs::GetValue<int>("x", 9), 9);
  EXPECT_FALSE(OPrefs::HasKey("x"));
  EXPECT_TRUE(engine::Log::CapturedContains("not stored"));
  EXPECT_FALSE(engine::Prefs::isOpen()) << "no store is opened in a guessed place";
  engine::Log::SetCapture(false);
}

}  // namespace
