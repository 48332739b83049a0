/*
 * Runs JsonHelper over small records that list their members through a JsonFields template, which
 * the writer and the reader share. The tests go from exact text and round trips, through defaults,
 * bad input, dates and the hook after reading, to the cached and asynchronous parses. The parse
 * cache, the log capture and the clock override are process-wide state, so the fixture resets them
 * around each test. Synchronous parses report bad input by throwing, while the asynchronous one
 * hands a null pointer to its action.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/prefs/JsonHelper.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// The values have gaps, so a writer that used the position (0, 1) instead of the value (2, 7)
// would show up in the text.
enum class Colour : int { Red = 2, Blue = 7 };

// The defaults differ from what the tests write over them, so a nested record that was rebuilt can
// be told from one that was filled in place.
struct Inner {
  int a = 5;
  std::string b = "keep";
  // V is either the writer or the reader. The strings are the JSON names, and the call order is
  // the order in the text.
  template <class V>
  void JsonFields(V& v) {
    v.Field("a", a);
    v.Field("b", b);
  }
};

// Members declared out of alphabetical order, so the order of the text is the declaration's.
struct Sample {
  int zeta = 1;
  std::string alpha = "x";
  Colour colour = Colour::Red;
  GameType game = GameType::FILL;
  // The enum key is written as its member name, whereas an enum value such as game is written as a
  // number.
  std::map<GameType, int> perGame;
  std::map<int, std::string> perId;
  std::optional<std::vector<int>> maybe;
  std::shared_ptr<Inner> shared;
  Inner inner;
  float ratio = 0.1f;
  bool flag = false;
  int64_t big = 0;
  template <class V>
  void JsonFields(V& v) {
    v.Field("zeta", zeta);
    v.Field("alpha", alpha);
    v.Field("colour", colour);
    v.Field("game", game);
    v.Field("perGame", perGame);
    v.Field("perId", perId);
    v.Field("maybe", maybe);
    v.Field("shared", shared);
    v.Field("inner", inner);
    v.Field("ratio", ratio);
    v.Field("flag", flag);
    v.Field("big", big);
    // This has no member to read back into, so a parse drops it like an unknown name. With zeta at
    // 1 the text holds 2.
    v.WriteOnly("derived", zeta * 2);
  }
};

struct Dated {
  DateTime when;
  template <class V>
  void JsonFields(V& v) {
    v.Field("when", when);
  }
};

struct Hooked {
  int value = 0;
  // Left out of JsonFields, so it never reaches the text and counts the hook calls on this one
  // object.
  int hookRuns = 0;
  bool fail = false;
  template <class V>
  void JsonFields(V& v) {
    v.Field("value", value);
    v.Field("fail", fail);
  }
  // Called by the reader after the fields are in, which is why fail can already be true here. The
  // count goes up before the throw so that a failing record still shows one run.
  void OnDeserialized() {
    ++hookRuns;
    if (fail) throw std::runtime_error("hook fault");
  }
};

struct HookedHolder {
  std::vector<Hooked> items;
  template <class V>
  void JsonFields(V& v) {
    v.Field("items", items);
  }
};

// Clearing the cache on both sides keeps an object that one test parsed, and perhaps changed, from
// being handed to a later test with the same text.
class JsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JsonHelper::ClearCacheForTests();
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
  }
  void TearDown() override {
    JsonHelper::ClearCacheForTests();
    engine::Log::SetCapture(false);
    // The override is dropped here rather than in the date test, so it also goes away when an
    // assertion ends that test early.
    engine::Clock::ClearOverride();
  }
};

TEST_F(JsonTest, WritesMembersInDeclarationOrderCompactWithEnumsAsNumbersAndKeysAsNames) {
  Sample s;
  // Given with NUMBERLINK first, but std::map sorts by enum value, so FILL (6) comes first in the
  // text.
  s.perGame = {{GameType::NUMBERLINK, 3}, {GameType::FILL, 1}};
  s.perId = {{12, "twelve"}};
  const std::string text = JsonHelper::SerializeObject(s);
  // The float is written in its short form: 0.1f widened to double would print as
  // 0.10000000149011612.
  EXPECT_EQ(text,
            R"({"zeta":1,"alpha":"x","colour":2,"game":6,"perGame":{"FILL":1,"NUMBERLINK":3},)"
            R"("perId":{"12":"twelve"},"maybe":null,"shared":null,"inner":{"a":5,"b":"keep"},)"
            R"("ratio":0.1,"flag":false,"big":0,"derived":2})");
}

TEST_F(JsonTest, RoundTripGivesTheSameRecord) {
  // Each member that is read back gets a value other than its default, so a member the reader
  // skipped would fail the comparison.
  Sample s;
  s.zeta = -4;
  s.alpha = "中文 text";
  s.colour = Colour::Blue;
  s.game = GameType::UNKNOW;
  s.perGame = {{GameType::BLENDOKU, 9}};
  s.perId = {{-3, "neg"}};
  s.maybe = std::vector<int>{3, 1};
  s.shared = std::make_shared<Inner>(Inner{8, "s"});
  s.inner = {9, "i"};
  s.ratio = 2.5f;
  s.flag = true;
  // Too large for 32 bits, so a cut to int on either side would be noticed.
  s.big = 1234567890123LL;
  auto back = JsonHelper::Parse<Sample>(JsonHelper::SerializeObject(s));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->zeta, -4);
  EXPECT_EQ(back->alpha, "中文 text");
  EXPECT_EQ(back->colour, Colour::Blue);
  EXPECT_EQ(back->game, GameType::UNKNOW);
  EXPECT_EQ(back->perGame, (std::map<GameType, int>{{GameType::BLENDOKU, 9}}));
  EXPECT_EQ(back->perId, (std::map<int, std::string>{{-3, "neg"}}));
  EXPECT_EQ(back->maybe, (std::vector<int>{3, 1}));
  ASSERT_TRUE(back->shared);
  EXPECT_EQ(back->shared->a, 8);
  EXPECT_EQ(back->inner.b, "i");
  EXPECT_FLOAT_EQ(back->ratio, 2.5f);
  EXPECT_TRUE(back->flag);
  EXPECT_EQ(back->big, 1234567890123LL);
}

TEST_F(JsonTest, MissingMembersKeepDefaultsUnknownOnesAreIgnoredAndNestedRecordsFillInPlace) {
  auto s = JsonHelper::Parse<Sample>(R"({"alpha":"y","unknown":{"deep":[1,2]},"inner":{"a":42},"extra":7})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->alpha, "y");
  EXPECT_EQ(s->zeta, 1);
  EXPECT_FLOAT_EQ(s->ratio, 0.1f);
  EXPECT_EQ(s->inner.a, 42);
  EXPECT_EQ(s->inner.b, "keep") << "a nested record is filled, not replaced";
  EXPECT_FALSE(s->maybe.has_value());
}

TEST_F(JsonTest, EnumerationsAndKeysAlsoReadFromMemberNames) {
  // The key "6" is digits in quotes and is taken as the enum's number, giving FILL, while DOTLINE
  // is looked up by name.
  auto s = JsonHelper::Parse<Sample>(R"({"game":"NUMBERLINK","perGame":{"DOTLINE":4,"6":2}})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->game, GameType::NUMBERLINK);
  EXPECT_EQ(s->perGame, (std::map<GameType, int>{{GameType::FILL, 2}, {GameType::DOTLINE, 4}}));
}

TEST_F(JsonTest, WrongTypesAndBadTextThrow) {
  // The first five are a word for a number, a fraction for an int, a number above the int limit of
  // 2147483647, an unknown enum name and an array for a record. Then come an object for a list and
  // three texts that are not JSON: an unquoted name, no text and an unclosed array.
  for (const char* bad : {R"({"zeta":"many"})", R"({"zeta":1.5})", R"({"zeta":3000000000})", R"({"perGame":{"NOPE":1}})",
                          R"({"inner":[1]})", R"({"maybe":{"a":1}})", "{zeta:1}", "", "[1,"}) {
    SCOPED_TRACE(bad);
    EXPECT_ANY_THROW(JsonHelper::Parse<Sample>(bad));
  }
}

TEST_F(JsonTest, DatesRoundTripAsIsoTextWithTheirKind) {
  // The offset is in minutes: 8 * 60 = 480, which the Local case writes as +08:00.
  engine::Clock::SetOverride(1767225600000LL, 8 * 60);  // a zone 8 hours east of UTC
  const DateTime local(2026, 12, 31, 23, 59, 58, 125, DateTimeKind::Local);
  const DateTime utc(2026, 1, 2, 3, 4, 5, 6, DateTimeKind::Utc);
  const DateTime zero;
  struct Case {
    DateTime value;
    std::string text;
  };
  // The fraction has seven digits, so 125 ms becomes .1250000 and 6 ms becomes .0060000. The
  // suffix carries the kind: an offset for Local, Z for Utc and nothing for the default value.
  for (const Case& c : {Case{local, R"({"when":"2026-12-31T23:59:58.1250000+08:00"})"},
                        Case{utc, R"({"when":"2026-01-02T03:04:05.0060000Z"})"},
                        Case{zero, R"({"when":"0001-01-01T00:00:00.0000000"})"}}) {
    Dated d{c.value};
    const std::string text = JsonHelper::SerializeObject(d);
    EXPECT_EQ(text, c.text);
    auto back = JsonHelper::Parse<Dated>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->when.Ticks(), c.value.Ticks()) << text;
    // Compared apart from the ticks, which alone would not reveal a kind lost on the way.
    EXPECT_EQ(back->when.Kind(), c.value.Kind()) << text;
  }
  EXPECT_ANY_THROW(JsonHelper::Parse<Dated>(R"({"when":"yesterday"})"));
}

TEST_F(JsonTest, PostReadHookRunsPerRecordAndItsFaultIsLoggedNotThrown) {
  auto h = JsonHelper::Parse<HookedHolder>(R"({"items":[{"value":1},{"value":2,"fail":true},{"value":3}]})");
  ASSERT_TRUE(h);
  ASSERT_EQ(h->items.size(), 3u);
  for (const auto& item : h->items) EXPECT_EQ(item.hookRuns, 1);
  EXPECT_EQ(h->items[1].value, 2) << "the faulty record keeps what was read";
  EXPECT_EQ(h->items[2].value, 3) << "reading goes on after the fault";
  EXPECT_TRUE(engine::Log::CapturedContains("hook fault"));
}

TEST_F(JsonTest, ParseCacheSharesTheObjectPerTextAndType) {
  const std::string text = R"({"value":5})";
  auto a = JsonHelper::DeserializeObject<Hooked>(text);
  a->value = 99;  // a holder's change is seen by the next reader of the same text
  auto b = JsonHelper::DeserializeObject<Hooked>(text);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(b->value, 99);
  // Still one run, because the second call returned the cached object without reading the text
  // again.
  EXPECT_EQ(b->hookRuns, 1);
  // One added space is enough to miss the cache, since the raw text is the key and not its
  // meaning.
  auto other = JsonHelper::DeserializeObject<Hooked>(R"({"value": 5})");
  EXPECT_NE(other.get(), a.get()) << "another text is another entry";
  // The same text under another type must not return the Hooked object. Dated has no member called
  // value, so it simply keeps its default.
  auto otherType = JsonHelper::DeserializeObject<Dated>(R"({"value":5})");
  EXPECT_NE(static_cast<void*>(otherType.get()), static_cast<void*>(a.get()));
}

TEST_F(JsonTest, NullIsCachedAndParseErrorsCacheNothing) {
  EXPECT_EQ(JsonHelper::DeserializeObject<Sample>("null"), nullptr);
  // Taken after the first null parse and used as the baseline: neither a repeat of that parse nor
  // a failed one may add an entry.
  const size_t afterNull = JsonHelper::CacheSize();
  EXPECT_EQ(JsonHelper::DeserializeObject<Sample>("null"), nullptr);
  EXPECT_EQ(JsonHelper::CacheSize(), afterNull);
  EXPECT_ANY_THROW(JsonHelper::DeserializeObject<Sample>("{oops"));
  EXPECT_EQ(JsonHelper::CacheSize(), afterNull);
}

TEST_F(JsonTest, AsyncParseHandsTheResultToTheAction) {
  std::mutex m;
  std::condition_variable cv;
  int calls = 0;
  std::shared_ptr<Inner> got;
  // Starts non-null, so a null at the end shows that the action received null, not that it never
  // ran.
  std::shared_ptr<Inner> bad = std::make_shared<Inner>();
  JsonHelper::DeserializeObjectAsync<Inner>(R"({"a":11})", [&](std::shared_ptr<Inner> r) {
    std::lock_guard<std::mutex> lock(m);
    got = std::move(r);
    ++calls;
    // Notified with the lock held, so the waiting test cannot return and destroy cv during the
    // call.
    cv.notify_all();
  });
  JsonHelper::DeserializeObjectAsync<Inner>("not json", [&](std::shared_ptr<Inner> r) {
    std::lock_guard<std::mutex> lock(m);
    bad = std::move(r);
    ++calls;
    cv.notify_all();
  });
  // Locked after both calls have been made. With fixed delivery a call returns once its action has
  // run on the worker, and that action needs m, so locking earlier would deadlock.
  std::unique_lock<std::mutex> lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return calls == 2; }));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->a, 11);
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(JsonHelper::CacheSize(), 0u) << "the asynchronous parse does not use the cache";
}

TEST_F(JsonTest, WithFixedDeliveryTheAsyncParseHasRunWhenTheCallReturns) {
  ASSERT_TRUE(engine::MainThread::FixedDelivery()) << "tests run with fixed delivery";
  // Shared with the action by pointer, so it outlives the test body if the action runs late. An a
  // of -1 means the action has not run and 0 means it got null.
  struct Seen {
    std::mutex m;
    int a = -1;
    std::thread::id where;
  };
  auto seen = std::make_shared<Seen>();
  JsonHelper::DeserializeObjectAsync<Inner>(R"({"a":5})", [seen](std::shared_ptr<Inner> r) {
    std::lock_guard<std::mutex> lock(seen->m);
    seen->a = r ? r->a : 0;
    seen->where = std::this_thread::get_id();
  });
  // There is no wait here: the action must already be done, and the lock just guards the reads.
  std::lock_guard<std::mutex> lock(seen->m);
  EXPECT_EQ(seen->a, 5);
  EXPECT_NE(seen->where, std::this_thread::get_id()) << "still parsed on a worker thread";
}

}  // namespace
