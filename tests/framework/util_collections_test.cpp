/*
 * Exercises the container helpers on their own, without an engine or data folder. The serializable
 * dictionary goes from parallel key and value lists to a map and back, the pools are watched
 * through a counter of created objects, and the read-only wrapper is compared with the map behind
 * it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/scene/Registry.h"
#include "framework/util/DictionaryExtension.h"
#include "framework/util/ObjectPool.h"
#include "framework/util/Pair.h"
#include "framework/util/ReadOnlyDictionary.h"
#include "framework/util/SerializableDictionary.h"

namespace {

// The codec wants a context that resolves object references. The dictionary tested here holds
// strings and ints, so answering any reference with null is enough; NullSave does the same for
// saving.
class NullLoad : public engine::LoadContext {
 public:
  void DeferRef(const engine::Json&, std::function<void(engine::GameObject*)> assign) override {
    assign(nullptr);
  }
};
class NullSave : public engine::SaveContext {
 public:
  engine::Json RefTo(const engine::GameObject*) override { return nullptr; }
};

TEST(CollectionsTest, RestoredDictionaryKeepsTheLaterValueOfARepeatedKey) {
  StringIntDictionary d;
  d.keys = {"a", "b", "a"};
  d.values = {1, 2, 3};
  // Pairs are entered in list order, so "a" first gets 1 and then 3. The lists are emptied
  // afterwards and filled again only by OnBeforeSerialize, which writes them in the key order of
  // the map.
  d.OnAfterDeserialize();
  EXPECT_EQ(d.dictionary, (std::map<std::string, int>{{"a", 3}, {"b", 2}}));
  EXPECT_TRUE(d.keys.empty());
  EXPECT_TRUE(d.values.empty());

  d.OnBeforeSerialize();
  EXPECT_EQ(d.keys, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.values, (std::vector<int>{3, 2}));
}

TEST(CollectionsTest, DictionaryLoadsFromTemplateJsonAndSavesBack) {
  NullLoad load;
  NullSave save;
  StringIntDictionary d = SerializableDictionary<std::string, int>::New<StringIntDictionary>();
  EXPECT_TRUE(d.dictionary.empty());
  engine::Codec<StringIntDictionary>::Load(engine::Json::parse(R"({"keys":["x","y","x"],"values":[1,2,5]})"),
                                           d, load);
  EXPECT_EQ(d.dictionary, (std::map<std::string, int>{{"x", 5}, {"y", 2}}));
  engine::Json back = engine::Codec<StringIntDictionary>::Save(d, save);
  EXPECT_EQ(back, engine::Json::parse(R"({"keys":["x","y"],"values":[5,2]})"));
}

TEST(CollectionsTest, TryAddKeepsAndAddOrReplaceReplaces) {
  std::map<int, std::string> m{{1, "old"}};
  Orvo::DictionaryExtension::TryAdd(m, 1, std::string("new"));
  EXPECT_EQ(m[1], "old");
  Orvo::DictionaryExtension::TryAdd(m, 2, std::string("two"));
  EXPECT_EQ(m[2], "two");
  // The map itself comes back by reference, so calls can be chained.
  auto& same = Orvo::DictionaryExtension::AddOrReplace(m, 1, std::string("new"));
  EXPECT_EQ(m[1], "new");
  EXPECT_EQ(&same, &m);
}

TEST(CollectionsTest, PairsOrderedAndUnordered) {
  using SP = SinglePair<int, int>;
  using P = Pair<int, int>;
  EXPECT_TRUE(SP(3, 5) == SP(5, 3));
  EXPECT_TRUE(SP(3, 5) == SP(3, 5));
  // Both values of (3, 3) occur in (3, 5), so a comparison that only looked for them one way round
  // would wrongly call the pairs equal.
  EXPECT_FALSE(SP(3, 5) == SP(3, 3));
  EXPECT_FALSE(P(3, 5) == P(5, 3));
  EXPECT_TRUE(P(3, 5) == P(3, 5));
  EXPECT_FALSE(SP(3, 5).Equals(nullptr));
  EXPECT_EQ((Pair<int, std::string>(3, "x").ToString()), "3-x");
  EXPECT_EQ(SP(4, 9).ToString(), "4-9");
  // Membership in a list of unordered pairs, as the pipe puzzle tests it.
  std::vector<SinglePair<int, int>> edges{{1, 2}, {2, 3}};
  // std::find compares with ==, so (3, 2) matches the stored (2, 3).
  EXPECT_NE(std::find(edges.begin(), edges.end(), SP(3, 2)), edges.end());
}

TEST(CollectionsTest, PoolReturnsTheLastPushedAndResetsOnPush) {
  int made = 0;
  ObjectPool<std::shared_ptr<std::string>> pool(
      [&] { return std::make_shared<std::string>("new" + std::to_string(++made)); },
      [](std::shared_ptr<std::string>& s) { *s += "-reset"; });
  auto a = pool.Get();
  auto b = pool.Get();
  EXPECT_EQ(made, 2);
  // The reset runs on Push and not on Get: "new2" becomes "new2-reset" here and is handed out in
  // that state. The object pushed last comes back first, and the counter stays at 2 because both
  // later calls are served from the pool.
  pool.Push(a);
  pool.Push(b);
  auto c = pool.Get();
  EXPECT_EQ(c, b);
  EXPECT_EQ(*c, "new2-reset");
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(made, 2);
  ObjectPool<int> plain([] { return 7; });
  plain.Push(1);
  EXPECT_EQ(plain.Get(), 1) << "no reset method";
  // The pool is empty again, so the factory supplies the 7.
  EXPECT_EQ(plain.Get(), 7);
}

TEST(CollectionsTest, ObjectCacheOnePoolPerType) {
  struct Bullet {
    int hits = 0;
  };
  ObjectCache cache;
  // Push does not create a pool for its type, whereas the first Get does, which is why the same
  // kind of push succeeds below.
  EXPECT_THROW(cache.Push(std::make_shared<Bullet>()), std::logic_error) << "no pool yet";
  auto b = cache.Get<Bullet>();
  b->hits = 3;
  cache.Push(b);
  EXPECT_EQ(cache.Get<Bullet>(), b);
  auto custom =
      std::make_shared<ObjectCache::Pool<std::string>>([] { return std::make_shared<std::string>("made"); });
  cache.RegisterCustomObjectPool<std::string>(custom);
  EXPECT_EQ(*cache.Get<std::string>(), "made");
  // A type can have one pool only, so a second registration throws and does not replace the first.
  EXPECT_THROW(cache.RegisterCustomObjectPool<std::string>(custom), std::logic_error);
  // Reset drops the pools themselves, custom ones included, so a push fails again as it did at the
  // start.
  cache.Reset();
  EXPECT_THROW(cache.Push(std::make_shared<std::string>()), std::logic_error);
}

TEST(CollectionsTest, ReadOnlyDictionaryRefusesWritesAndLeavesTheMap) {
  std::map<std::string, int> m{{"a", 1}};
  ReadOnlyDictionary<std::string, int> ro(m);
  EXPECT_TRUE(ro.IsReadOnly());
  EXPECT_TRUE(ro.ContainsKey("a"));
  int v = 0;
  EXPECT_TRUE(ro.TryGetValue("a", v));
  EXPECT_EQ(v, 1);
  EXPECT_EQ(ro["a"], 1);
  EXPECT_EQ(ro.Count(), 1u);
  // Contains compares the value as well as the key.
  EXPECT_TRUE(ro.Contains({"a", 1}));
  EXPECT_FALSE(ro.Contains({"a", 2}));
  // Each kind of write must throw, even Remove and Set on a key that exists. An exception of
  // another type would not be caught below and would fail the test.
  std::function<void()> writes[] = {[&] { ro.Add("b", 2); }, [&] { ro.Remove("a"); }, [&] { ro.Clear(); },
                                    [&] { ro.Set("a", 9); }};
  for (auto& w : writes) {
    try {
      w();
      ADD_FAILURE() << "a write went through";
    } catch (const NotSupportedException& e) {
      EXPECT_STREQ(e.what(), "This dictionary is read-only");
    }
  }
  EXPECT_EQ(m, (std::map<std::string, int>{{"a", 1}}));
  m["c"] = 3;
  EXPECT_EQ(ro.Count(), 2u) << "a view, not a copy";
  std::vector<std::pair<std::string, int>> out(1);
  // Copying starts at index 1 of a vector of size 1, so the vector has to grow: "a" lands at 1 and
  // "c" at 2.
  ro.CopyTo(out, 1);
  EXPECT_EQ(out[2], (std::pair<std::string, int>{"c", 3}));
}

}  // namespace
