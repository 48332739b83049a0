/*
 * Checks the reward helpers of CoreExtension: splitting texts such as coin50 into a kind and an
 * amount, and choosing icon names and captions from them, along with general parsing, list, map
 * and colour helpers. The icon tests take their tiers and names from a fake settings object, which
 * the fixture registers before a test and unregisters afterwards. Much of the checking is table
 * driven, one row per input. Bad input shows up as a fallback value plus a log line, so tests that
 * expect a message clear the captured log before the call.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "framework/text/LanguagesManager.h"
#include "framework/util/CoreExtension.h"
#include "util_fixture.h"

namespace {

// Settings as the server settings and the reward-icon tables provide them.
class FakeRewardSettings : public IRewardSettings {
 public:
  // The position in this list is what counts, not only the amount: 20 is index 0 and 500 is index
  // 4. Reordering the list changes the icons that IconsByTierAndKind expects.
  std::vector<int> timedCoins{20, 50, 100, 200, 500};
  std::vector<int> newPlayerCoins{50, 100, 300};
  // The transparent comparator std::less<> lets find take a string_view directly, without building
  // a std::string for the lookup.
  std::map<std::string, std::string, std::less<>> icons{
      {"coin0", "gift-coins-1"}, {"coin1", "gift-coins-2"},  {"coin2", "gift-coins-3"},
      {"coin3", "commodity3"},   {"halfOff", "gift-free50"}, {"oneMore", "gift-palyagain-coins"},
      {"xp", "gift-xp"}};
  std::map<std::string, std::string, std::less<>> bigIcons{{"coin0", "gift-big-coins-1"},
                                                           {"halfOff", "gift-big-free50"},
                                                           {"oneMore", "gift-big-palyagain-coins"},
                                                           {"xp", "gift-big-xp"}};
  // A linear search that returns the position of the exact amount: 50 gives 1, while 77 is not
  // listed and gives -1.
  int TimedRewardCoinIndex(int32_t amount) const override {
    for (size_t i = 0; i < timedCoins.size(); ++i)
      if (timedCoins[i] == amount) return static_cast<int>(i);
    return -1;
  }
  bool NewPlayerIsLastCoin(int32_t amount) const override {
    // The empty check has to come first, because back() on an empty vector is undefined.
    return !newPlayerCoins.empty() && newPlayerCoins.back() == amount;
  }
  std::optional<std::string> RewardIcon(std::string_view key) const override {
    auto it = icons.find(key);
    return it == icons.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  std::optional<std::string> RewardBigIcon(std::string_view key) const override {
    auto it = bigIcons.find(key);
    return it == bigIcons.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

class RewardTest : public fwtest::FrameworkTest {
 protected:
  // The base fixture is set up before the settings are registered, and TearDown undoes the two
  // steps in reverse order.
  void SetUp() override {
    fwtest::FrameworkTest::SetUp();
    CoreExtension::SetRewardSettings(&settings);
    LogAll();
  }
  void TearDown() override {
    // CoreExtension is handed a pointer to a member of this fixture, so it must be cleared before
    // the fixture is destroyed, or it would dangle.
    CoreExtension::SetRewardSettings(nullptr);
    fwtest::FrameworkTest::TearDown();
  }
  FakeRewardSettings settings;
};

TEST_F(RewardTest, SplitRewardTable) {
  // The rows fix the parsing rules. The first number and kind win (xp10coin5 is xp 10), a minus
  // sign is dropped (coin-5 gives 5), and the number may stand before the kind. A kind without a
  // number succeeds with -1, but a number without a kind fails. An amount too large for 32 bits
  // still succeeds, with amount 0 and a logged error.
  struct Case {
    const char* text;
    bool ok;
    const char* kind;
    int amount;
    const char* logged;  // a line that must be logged, or null
  } cases[] = {
      {"coin50", true, "coin", 50, nullptr},
      {"halfOff", true, "halfOff", -1, nullptr},
      {"xp10coin5", true, "xp", 10, nullptr},
      {"coin-5", true, "coin", 5, nullptr},
      {"oneMore30", true, "oneMore", 30, nullptr},
      {" 12 gold ", true, "gold", 12, nullptr},
      {"50", false, "unKnown", -1, "UnKnown rewards:50"},
      {"", false, "unKnown", -1, "UnKnown rewards:"},
      {"coin99999999999", true, "coin", 0, "toInt32 error:99999999999"},
      {"coin2147483647", true, "coin", 2147483647, nullptr},
  };
  for (const auto& c : cases) {
    // Each row starts with an empty log, so a message from an earlier row can neither satisfy nor
    // break the check below.
    engine::Log::ClearCaptured();
    // Both outputs start with values that no row expects, which proves that SplitReward overwrites
    // them even when it returns false.
    std::string kind = "stale";
    int32_t amount = 12345;
    EXPECT_EQ(CoreExtension::SplitReward(c.text, kind, amount), c.ok) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(amount, c.amount) << c.text;
    if (c.logged) {
      EXPECT_TRUE(engine::Log::CapturedContains(c.logged)) << c.text;
    } else {
      // Rows without an expected message require that nothing at all was logged.
      EXPECT_TRUE(engine::Log::Captured().empty()) << c.text;
    }
  }
}

TEST_F(RewardTest, KindPrefixes) {
  EXPECT_TRUE(CoreExtension::HasCoin("coin20"));
  // A oneMore reward counts as holding coins too, while IsOneMoreReward below does not accept a
  // plain coin reward.
  EXPECT_TRUE(CoreExtension::HasCoin("oneMore20"));
  EXPECT_FALSE(CoreExtension::HasCoin("xp20"));
  EXPECT_FALSE(CoreExtension::HasCoin("Coin20")) << "kinds are case-sensitive";
  EXPECT_TRUE(CoreExtension::IsOneMoreReward("oneMore1"));
  EXPECT_FALSE(CoreExtension::IsOneMoreReward("coin1"));
  EXPECT_TRUE(CoreExtension::IsXp("xp5"));
  // The kind is taken from the start of the text, so xp further along does not count.
  EXPECT_FALSE(CoreExtension::IsXp("coinxp"));
}

TEST_F(RewardTest, IconsByTierAndKind) {
  // Timed amounts map to tiers by their index in timedCoins: index 0 uses coin0, indexes 1 and 2
  // share coin1, and 3 and 4 share coin2. So coin100, at index 2, gives gift-coins-2. For a new
  // player only the last amount, 300, gets coin3, and the 50 tested here gets coin0. The same
  // coin50 therefore has a different icon depending on the flag.
  struct Case {
    const char* text;
    bool newPlayer;
    const char* icon;
  } cases[] = {
      {"coin20", false, "gift-coins-1"},   // first timed amount: tier 0
      {"coin50", false, "gift-coins-2"},   // second: tier 1
      {"coin100", false, "gift-coins-2"},  // third: tier 1
      {"coin200", false, "gift-coins-3"},  // fourth: tier 2
      {"coin500", false, "gift-coins-3"},
      {"coin77", false, ""},            // not a timed amount
      {"coin300", true, "commodity3"},  // the last new-player coin amount
      {"coin50", true, "gift-coins-1"},
      {"xp10", false, "gift-xp"},
      {"halfOff", true, "gift-free50"},
      {"oneMore5", false, "gift-palyagain-coins"},
      {"gem5", false, ""},
      {"5", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CoreExtension::GetRewardIco(c.text, c.newPlayer), c.icon) << c.text;
  // The loop has already asked for gem5, so the log is cleared to tie the message to the call
  // below.
  engine::Log::ClearCaptured();
  EXPECT_EQ(CoreExtension::GetRewardIco("gem5", false), "");
  EXPECT_TRUE(engine::Log::CapturedContains("UnKnown reward type:gem"));
}

TEST_F(RewardTest, BigIconsOnlyForNonCoinKinds) {
  EXPECT_EQ(CoreExtension::GetRewardBigIco("xp10", false), "gift-big-xp");
  EXPECT_EQ(CoreExtension::GetRewardBigIco("halfOff", false), "gift-big-free50");
  EXPECT_EQ(CoreExtension::GetRewardBigIco("oneMore3", true), "gift-big-palyagain-coins");
  engine::Log::ClearCaptured();
  // Coin rewards have no big icon here, even though bigIcons holds a coin0 entry: the result is
  // empty and the kind is logged as unknown.
  EXPECT_EQ(CoreExtension::GetRewardBigIco("coin50", false), "");
  EXPECT_TRUE(engine::Log::CapturedContains("UnKnown reward type:coin"));
}

TEST_F(RewardTest, IconsWithoutRegisteredSettingsAreEmptyAndLogged) {
  // This undoes the registration made in SetUp. Coin and xp rewards both need the settings, so
  // both must come back empty instead of failing on a null pointer.
  CoreExtension::SetRewardSettings(nullptr);
  engine::Log::ClearCaptured();
  EXPECT_EQ(CoreExtension::GetRewardIco("coin20", false), "");
  EXPECT_EQ(CoreExtension::GetRewardIco("xp20", false), "");
  EXPECT_TRUE(engine::Log::CapturedContains("not registered"));
}

TEST_F(RewardTest, CaptionsUseTheLanguageTables) {
  // The language is set explicitly, so the expected texts do not depend on which one was active
  // before.
  LanguagesManager::Instance()->ChangeLanguage(enLanguage::en);
  struct Case {
    const char* text;
    const char* desc;
    // The two captions differ for coins, where a new player sees the bare number, and for halfOff.
    // An unknown kind or a missing kind gives an empty text in both.
    const char* newPlayerDesc;
  } cases[] = {
      {"coin50", "50 coins", "50"},
      {"xp120", "120 xp", "120 xp"},
      {"halfOff", "50% off hints", "50% OFF"},
      {"oneMore30", "OneMore & 30 coins", "OneMore & 30 coins"},
      {"gem3", "", ""},
      {"123", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CoreExtension::GetRewardDesc(c.text), c.desc) << c.text;
    EXPECT_EQ(CoreExtension::GetRewardDescForNewPlayer(c.text), c.newPlayerDesc) << c.text;
  }
  // Switching the language changes the result for the same reward, so a caption must not be kept
  // across a switch.
  LanguagesManager::Instance()->ChangeLanguage(enLanguage::zh);
  EXPECT_EQ(CoreExtension::GetRewardDesc("coin50"), "50 金币");
  EXPECT_EQ(CoreExtension::GetRewardDesc("halfOff"), "提示五折");
}

TEST_F(RewardTest, ConfigurationListsTable) {
  // Both the ASCII comma and the full-width comma (the UTF-8 bytes EF BC 8C) separate values, and
  // empty pieces are dropped. The first literal is broken before its c because that letter is a
  // hex digit and would otherwise be read as part of the escape.
  struct Case {
    const char* text;
    std::vector<std::string> values;
  } cases[] = {
      {"a,,b\xEF\xBC\x8C"
       "c",
       {"a", "b", "c"}},
      {"", {}},
      {",,\xEF\xBC\x8C,", {}},
      {" a , b", {" a ", " b"}},  // values are not trimmed
      {"coin50,xp20\xEF\xBC\x8ChalfOff", {"coin50", "xp20", "halfOff"}},
      {"one", {"one"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CoreExtension::ConfigSplit(c.text), c.values) << c.text;
  EXPECT_TRUE(CoreExtension::ConfigSplit(static_cast<const char*>(nullptr)).empty());
  EXPECT_TRUE(CoreExtension::CheckLength(std::vector<int>{1, 2}, std::vector<std::string>{"a", "b"}));
  // Two empty lists are refused although their sizes match, so a true result also means there is
  // something to read.
  EXPECT_FALSE(CoreExtension::CheckLength(std::vector<int>{}, std::vector<int>{}));
  EXPECT_FALSE(CoreExtension::CheckLength(std::vector<int>{1}, std::vector<int>{1, 2}));
}

TEST_F(RewardTest, IntegersAndGameTypesTable) {
  // Surrounding blanks and a sign are accepted. Trailing characters, fractions, empty text and
  // overflow give 0, so only the log tells a failed parse from a real 0.
  struct IntCase {
    const char* text;
    int value;
    bool logged;
  } ints[] = {
      {"42", 42, false}, {" -7 ", -7, false}, {"+3", 3, false},        {"", 0, true},
      {"12a", 0, true},  {"3.5", 0, true},    {"2147483648", 0, true}, {"-2147483648", INT32_MIN, false}};
  for (const auto& c : ints) {
    engine::Log::ClearCaptured();
    EXPECT_EQ(CoreExtension::ToInt32(c.text), c.value) << c.text;
    EXPECT_EQ(engine::Log::CapturedContains("toInt32 error:"), c.logged) << c.text;
  }
  // A type may be given by its exact name or by its number, as 6 for FILL. Names are
  // case-sensitive, so fill ends as UNKNOW and is logged.
  struct GameCase {
    const char* text;
    GameType type;
    bool logged;
  } games[] = {{"FILL", GameType::FILL, false},        {"FLOW", GameType::FLOW, false},
               {"6", GameType::FILL, false},           {"fill", GameType::UNKNOW, true},
               {"", GameType::UNKNOW, true},           {"NOPE", GameType::UNKNOW, true},
               {"BLENDOKU", GameType::BLENDOKU, false}};
  for (const auto& c : games) {
    engine::Log::ClearCaptured();
    EXPECT_EQ(CoreExtension::ToGameType(c.text), c.type) << c.text;
    EXPECT_EQ(engine::Log::CapturedContains(std::string("UnKnown game type:") + c.text + "   "), c.logged)
        << c.text;
  }
}

TEST_F(RewardTest, CursorsAroundACollection) {
  std::vector<int> five{10, 11, 12, 13, 14};
  // The range runs from the first index up to but not including the second and wraps at the end:
  // from 3 to 1 in five elements visits 3, 4 and 0. Equal indexes give an empty range, not a full
  // round.
  EXPECT_EQ(CoreExtension::GetCursores(five, 3, 1), (std::vector<int>{3, 4, 0}));
  EXPECT_EQ(CoreExtension::GetCursores(five, 1, 3), (std::vector<int>{1, 2}));
  EXPECT_TRUE(CoreExtension::GetCursores(five, 2, 2).empty());
  EXPECT_EQ(CoreExtension::GetCursorCount(five, 3, 1), 3);
  EXPECT_EQ(CoreExtension::GetNextIndex(five, 4), 0);
  EXPECT_EQ(CoreExtension::GetNextIndex(five, 1), 2);
  std::vector<std::string> names{"a", "b", "c"};
  // Here the argument is a value to look up. A value that is not in the list gives 0, the same
  // result as wrapping from the last one.
  EXPECT_EQ(CoreExtension::GetNextIndex(names, std::string("b")), 2);
  EXPECT_EQ(CoreExtension::GetNextIndex(names, std::string("c")), 0);
  EXPECT_EQ(CoreExtension::GetNextIndex(names, std::string("zz")), 0);
  // In a list of ints the plain call takes its argument as an index, so lookup by value has its
  // own name: 13 sits at index 3, so the next is 4.
  EXPECT_EQ(CoreExtension::GetNextIndexByValue(five, 13), 4);
  EXPECT_EQ(CoreExtension::Join(five, ','), "10,11,12,13,14");
  EXPECT_EQ(CoreExtension::Join(std::vector<int>{}, ','), "");
}

TEST_F(RewardTest, DictionaryShortcuts) {
  std::map<GameType, int> coins{{GameType::FILL, 5}};
  EXPECT_EQ(CoreExtension::TryGet(coins, GameType::FILL), 5);
  EXPECT_EQ(CoreExtension::TryGet(coins, GameType::FLOW), 0);
  EXPECT_EQ(CoreExtension::TryGet(coins, GameType::FLOW, 9), 9);
  CoreExtension::TryAdd(coins, GameType::FILL, 7);
  EXPECT_EQ(coins[GameType::FILL], 5) << "an existing value stays";
  std::map<std::string, std::vector<int>> lists;
  // The missing list is created and returned by reference. The second call must reach the same
  // stored list, or the 1 would be lost.
  CoreExtension::TryGetInstance(lists, std::string("x")).push_back(1);
  CoreExtension::TryGetInstance(lists, std::string("x")).push_back(2);
  EXPECT_EQ(lists["x"], (std::vector<int>{1, 2}));
}

TEST_F(RewardTest, ColourTexts) {
  // Eight digits carry alpha last, so 80 is 128/255. Six or three digits mean full alpha. Text
  // that cannot be read, has a wrong length or lacks the # gives zero in all four channels,
  // including alpha.
  struct Case {
    const char* text;
    engine::Color color;
  } cases[] = {
      {"#FF000080", {1, 0, 0, 128.f / 255}},
      {"#f165a0ff", {241.f / 255, 101.f / 255, 160.f / 255, 1}},
      {"#00FF00", {0, 1, 0, 1}},
      {"#F00", {1, 0, 0, 1}},
      {"red", {1, 0, 0, 1}},
      {"#GG0000FF", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
      {"FF0000FF", {0, 0, 0, 0}},
      {"#12345", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    engine::Color got = CoreExtension::parseColorStr(c.text);
    EXPECT_NEAR(got.r, c.color.r, 1e-6) << c.text;
    EXPECT_NEAR(got.g, c.color.g, 1e-6) << c.text;
    EXPECT_NEAR(got.b, c.color.b, 1e-6) << c.text;
    EXPECT_NEAR(got.a, c.color.a, 1e-6) << c.text;
  }
}

}  // namespace
