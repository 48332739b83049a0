// Local notifications after the real start-up: the scheduling table (same-time chaining of
// one-shot conditions, exact "on" switches, full-width colons), focus loss and gain, the
// settings switch and the level-up text, all read back from the stand-in plug-in's file.
#include <gtest/gtest.h>

#include "data/config/ServerConfig.h"
#include "data/prefs/JsonHelper.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/platform/Files.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "framework/text/LanguagesManager.h"
#include "framework/util/GameUtil.h"
#include "services/notify/LocalNotificationManager.h"
#include "services/notify/LocalNotificationPlugin.h"
#include "services/notify/OLocalNotification.h"
#include "tests/shell/road_fixture.h"

namespace {

// 2026-12-26 10:00:00 UTC.
constexpr int64_t kNowMs = 1798279200000;

// Each test edits the live ServerData in place, calls Rebuild() so that the conditions pick the
// values up, registers, and then reads the result through Scheduled(). An edit made after
// Rebuild() may not reach the conditions, so keep that order when adding tests.
class Notifications : public road::App {
 protected:
  // The plug-in is cleared and the clock fixed before StartToHome(), because start-up itself
  // builds the conditions and touches the plug-in. A fatal assertion here keeps the test body from
  // running with a null data or manager.
  void SetUp() override {
    LocalNotificationPlugin::ResetForTests();
    app.SetWallClock(kNowMs, 0);
    ASSERT_TRUE(StartToHome());
    data = ServerConfig::Instance()->GetServerData().get();
    ASSERT_NE(data, nullptr);
    manager = LocalNotificationManager::Instance();
    ASSERT_NE(manager, nullptr);
  }
  // HasMissionReward is a static hook, so a lambda left in it would decide the mission condition
  // in later tests as well.
  void TearDown() override {
    MissionHasCollectNotification::HasMissionReward = nullptr;
    LocalNotificationPlugin::ResetForTests();
  }

  // The order matches the ids, pushLevelUp as 1 up to pushNoActive as 6. The pointers are borrowed
  // and AllAt() dereferences each one, so do not call it while a section is moved out.
  std::vector<BasePushData*> Sections() {
    return {data->pushLevelUp.get(),    data->pushSectionPass.get(), data->pushNoCoin.get(),
            data->pushGiveUpGame.get(), data->pushMission.get(),     data->pushNoActive.get()};
  }
  // Every condition at one time of day, switched as given.
  void AllAt(int hour, int minute, const std::string& onSwitch = "on") {
    for (BasePushData* s : Sections()) {
      s->pushSwitch = onSwitch;
      // The stored date is today, but the tests find the first notification tomorrow: with the
      // clock at 10:00, a 20:00 push comes due at At(1, 20, 0), although 20:00 today is still
      // ahead.
      s->PushTime = DateTime::Today().AddHours(hour).AddMinutes(minute);
    }
  }
  // The conditions are built from the settings as they are now.
  void Rebuild() {
    manager->ResetForTests();
    manager->Initialize();
  }
  // Reads the file anew on each call. Entries are keyed by id, so two entries with the same id
  // would count as one, the later replacing the earlier.
  std::map<int, LocalNotificationPlugin::Pending> Scheduled() {
    std::map<int, LocalNotificationPlugin::Pending> out;
    for (const auto& p : LocalNotificationPlugin::ReadFile()) out[p.id] = p;
    return out;
  }
  // Local unix ms of today + days at hh:mm (the zone is UTC here).
  static int64_t At(int days, int hour, int minute) {
    // The integer division drops the time of day: 1798279200000 becomes midnight, 1798243200000,
    // and At(1, 20, 0) gives 1798401600000. The LL suffixes keep the products in 64 bits; in a
    // 32-bit int the day product would overflow from 25 days on.
    return (kNowMs / 86400000) * 86400000 + days * 86400000LL + hour * 3600000LL + minute * 60000LL;
  }
  // Allows one second either way, so rounding between DateTime and unix milliseconds does not fail
  // a test.
  static void ExpectDue(const LocalNotificationPlugin::Pending& p, int64_t wantMs) {
    EXPECT_LE(std::llabs(p.dueUnixMs - wantMs), 1000) << "id " << p.id;
  }

  ServerData* data = nullptr;
  LocalNotificationManager* manager = nullptr;
};

TEST_F(Notifications, TheStartUpBuildsTheSixConditionsInOrderAndCancelsThem) {
  const auto& table = manager->GetNotificationConditions();
  ASSERT_EQ(table.size(), 6u);
  const char* keys[] = {"pushLevelUp", "pushSectionPass", "pushNoCoin", "pushGiveUpGame", "pushMission", "pushNoActive"};
  // Ids are the table index plus one. The other tests rely on this when they look up 1 for
  // pushLevelUp or 6 for pushNoActive.
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(table[i].first, keys[i]);
    EXPECT_EQ(table[i].second->GetId(), static_cast<int>(i) + 1);
    EXPECT_EQ(table[i].second->GetPushName(), keys[i]);
  }
  // The file must exist as well as hold nothing: an empty list alone would not show that start-up
  // had reached the plug-in.
  EXPECT_TRUE(engine::Files::Exists(LocalNotificationPlugin::FilePath()));
  EXPECT_TRUE(Scheduled().empty());
}

// All six conditions are switched on for 20:00. The level-up entry repeats every 86400000 ms, one
// day, so it occupies that time on each following day and the other five get no entry. The next
// test shows how one-shot entries share a time instead.
TEST_F(Notifications, SixConditionsAtOneTimeScheduleOnlyTheRepeatingLevelUpForTomorrow) {
  AllAt(20, 0);
  data->pushLevelUp->pushCondition = 1.0f;  // any missing share qualifies
  // 1 << 30 is 1073741824 coins, far above the player's balance, so the balance counts as low.
  data->pushNoCoin->pushCondition = 1 << 30;
  GameData::GetPlayerActiveData()->ContinuousActiveDays = 3;
  MissionHasCollectNotification::HasMissionReward = [] { return true; };
  Rebuild();
  manager->ReisterNotifications();
  auto s = Scheduled();
  ASSERT_EQ(s.size(), 1u);
  // Checked before s[1] is read, because operator[] on a map would insert an empty entry for a
  // missing id and blur the failure.
  ASSERT_TRUE(s.count(1));
  EXPECT_EQ(s[1].repeatMs, 86400000);
  EXPECT_EQ(s[1].pushName, "pushLevelUp");
  EXPECT_EQ(s[1].title, "Kivora");
  ExpectDue(s[1], At(1, 20, 0));
}

// With ids 1 and 2 failing, id 3 takes tomorrow at 20:00 and id 4 the day after. A one-shot entry
// uses up one day only, so the next qualifying condition moves on by a day. Ids 5 and 6 are
// switched on for the same time and still get no entry, which the count of two pins down.
TEST_F(Notifications, AOneShotAtASharedTimeHandsTheNextDayToTheNextQualifyingCondition) {
  AllAt(20, 0);
  data->pushLevelUp->pushCondition = -1.0f;  // fails
  data->pushSectionPass->pushCondition = 0;   // fails: no world has 0 levels left and more than 0
  data->pushNoCoin->pushCondition = 1 << 30;  // qualifies with 3 active days
  GameData::GetPlayerActiveData()->ContinuousActiveDays = 3;
  data->pushGiveUpGame->pushCondition = 0;  // qualifies: three days of more than 0 levels
  auto& history = GameData::GetPlayerActiveData()->levelsHistory;
  history.clear();
  // Adds the days oldest first: three, two and one day ago with 5 levels each, every one above the
  // threshold of 0. Today gets no entry.
  for (int d = 3; d >= 1; --d) history.emplace_back(DateTime::Today().AddDays(-d), 5);
  MissionHasCollectNotification::HasMissionReward = [] { return true; };
  Rebuild();
  manager->ReisterNotifications();
  auto s = Scheduled();
  ASSERT_EQ(s.size(), 2u);
  ASSERT_TRUE(s.count(3));
  ASSERT_TRUE(s.count(4));
  EXPECT_EQ(s[3].repeatMs, 0);
  EXPECT_EQ(s[4].repeatMs, 0);
  ExpectDue(s[3], At(1, 20, 0));
  ExpectDue(s[4], At(2, 20, 0));
}

TEST_F(Notifications, OnlyALowerCaseOnSwitchesAConditionOn) {
  struct Case {
    const char* value;
    bool scheduled;
  } cases[] = {{"on", true}, {"On", false}, {"ON", false}, {"off", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Everything else is off, so the presence of id 6 depends on the value under test alone.
    AllAt(9, 0, "off");
    data->pushNoActive->pushSwitch = c.value;
    Rebuild();
    manager->ReisterNotifications();
    EXPECT_EQ(Scheduled().count(6), c.scheduled ? 1u : 0u);
    // Empties the schedule between cases; otherwise the entry from "on" could still be there when
    // "On" is checked.
    manager->clearNotifications();
  }
}

TEST_F(Notifications, APushTimeWithFullWidthColonsIsReadAsHoursMinutesSeconds) {
  // The section goes through the JSON reader instead of having PushTime set directly, since the
  // reading of the time text is what is tested.
  auto section = JsonHelper::DeserializeObject<pushNoActive>(
      R"({"pushSwitch":"on","pushTime":"20：30：00","multi_pushText":{"en":"Come back"}})");
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->PushTime.Hour(), 20);
  EXPECT_EQ(section->PushTime.Minute(), 30);
  EXPECT_EQ(section->PushTime.Second(), 0);
  // Must come before the parsed section is put in place. The other way round, AllAt() would
  // overwrite its 20:30 with 9:00 and its switch with "off".
  AllAt(9, 0, "off");
  data->pushNoActive = section;
  Rebuild();
  manager->ReisterNotifications();
  auto s = Scheduled();
  ASSERT_TRUE(s.count(6));
  EXPECT_EQ(s[6].text, "Come back");
  ExpectDue(s[6], At(1, 20, 30));
}

// Goes through the app's focus events rather than calling ReisterNotifications(), so it also
// covers the wiring between the application and the manager. One condition is on, which makes the
// expected count one or zero throughout.
TEST_F(Notifications, FocusLossSchedulesFocusGainClearsAndTheSwitchOffCancelsAll) {
  AllAt(21, 0, "off");
  data->pushNoActive->pushSwitch = "on";
  Rebuild();
  app.Focus(false);
  EXPECT_EQ(Scheduled().size(), 1u);
  app.Focus(true);
  EXPECT_TRUE(Scheduled().empty());
  // Switched off: focus loss cancels what is pending and schedules nothing.
  app.Focus(false);
  // One entry has to be pending here, or the empty result after the switch goes off would prove
  // nothing.
  ASSERT_EQ(Scheduled().size(), 1u);
  OPrefs::SetValue(OPrefs::KEY_NOTIFICATION_SWITCH, false);
  app.Focus(false);
  EXPECT_TRUE(Scheduled().empty());
  // The settings switch back on schedules again; off clears.
  OPrefs::SetValue(OPrefs::KEY_NOTIFICATION_SWITCH, true);
  manager->UpdateNoficication(true);
  EXPECT_EQ(Scheduled().size(), 1u);
  manager->UpdateNoficication(false);
  EXPECT_TRUE(Scheduled().empty());
}

TEST_F(Notifications, TheLevelUpTextShowsTheMissingShareInPercent) {
  PlayerData* player = GameData::GetPlayerData();
  int level = 1;
  // Looks for a level that needs exactly 100 experience points, so that points gained read
  // directly as percent. If no level below 30 fits, the assertion after the loop stops the test.
  // The present coin count is passed back in to leave it unchanged.
  for (; level < 30; ++level) {
    player->SetDefaultValue(level, 0, player->Coin());
    if (player->GetUpgradeLevelNeedExp() == 100) break;
  }
  ASSERT_EQ(player->GetUpgradeLevelNeedExp(), 100);
  player->SetDefaultValue(level, 14, player->Coin());  // 14 of 100 gained: 86 % missing
  AllAt(19, 0, "off");
  data->pushLevelUp->pushSwitch = "on";
  // The missing share is (100 - 14) / 100 = 0.86. It is within 0.9, so the notification is
  // scheduled; with 0.85 further down it is over the limit and nothing is.
  data->pushLevelUp->pushCondition = 0.9f;
  Rebuild();
  manager->ReisterNotifications();
  auto s = Scheduled();
  ASSERT_TRUE(s.count(1));
  const std::string en = data->pushLevelUp->multi_pushText.at("en");
  EXPECT_EQ(s[1].text, GameUtil::Format(en, "86%"));
  // Needed beside the equality above: if the text had no placeholder, both sides there could be
  // the same text without a percentage.
  EXPECT_NE(s[1].text.find("86%"), std::string::npos);
  // Above the threshold nothing is scheduled.
  data->pushLevelUp->pushCondition = 0.85f;
  manager->clearNotifications();
  Rebuild();
  manager->ReisterNotifications();
  EXPECT_TRUE(Scheduled().empty());
}

TEST_F(Notifications, AMissingSectionLeavesItsConditionOutAndASecondInitializeKeepsTheTable) {
  // The run's settings outlive the test: the section is put back when it ends.
  struct Restore {
    ServerData* data;
    decltype(ServerData::pushMission) section;
    ~Restore() { data->pushMission = std::move(section); }
  } restore{data, std::move(data->pushMission)};
  Rebuild();
  const auto& table = manager->GetNotificationConditions();
  ASSERT_EQ(table.size(), 5u);
  for (const auto& [key, c] : table) EXPECT_NE(key, "pushMission");
  // Called without ResetForTests(), so the table already exists. It must stay at five entries and
  // not be filled a second time.
  manager->Initialize();
  EXPECT_EQ(manager->GetNotificationConditions().size(), 5u);
}

}  // namespace

namespace {

TEST(NotificationActions, EachActionBecomesOneItemOfTheNativeListWithItsSettersInOrder) {
  EXPECT_TRUE(OLocalNotification::PopulateActions({}).is_null()) << "no actions: no list";
  engine::testing::TestApp app;
  auto* receiver = engine::GameObject::Create("NotificationReceiver")->AddComponent<engine::ui::Image>();
  // The action takes two things from the receiver: the name of its object, as GameObject, and the
  // default handler name "OnAction". Without a receiver the handler stays empty, as the second
  // action shows.
  OLocalNotification::Action open("open", "Open", receiver);
  open.Icon = "icon_open";
  const OLocalNotification::Action later("later", "Later");
  EXPECT_TRUE(open.Foreground);
  EXPECT_EQ(open.GameObject, "NotificationReceiver");
  EXPECT_EQ(open.HandlerMethod, "OnAction");
  EXPECT_EQ(later.HandlerMethod, "") << "no receiver, no handler";
  const nlohmann::json list = OLocalNotification::PopulateActions({open, later});
  EXPECT_EQ(list["class"], "java.util.ArrayList");
  ASSERT_EQ(list["items"].size(), 2u);
  const nlohmann::json& first = list["items"][0];
  EXPECT_EQ(first["class"], OLocalNotification::actionClassName());
  EXPECT_FALSE(OLocalNotification::actionClassName().empty());
  // json::array is spelled out because a braced list of pairs that start with strings would
  // otherwise become a JSON object. An object would lose the call order, which this comparison
  // checks.
  const nlohmann::json expected = nlohmann::json::array({{"setIdentifier", "open"},
                                                         {"setTitle", "Open"},
                                                         {"setIcon", "icon_open"},
                                                         {"setForeground", true},
                                                         {"setGameObject", "NotificationReceiver"},
                                                         {"setHandlerMethod", "OnAction"}});
  EXPECT_EQ(first["calls"], expected);
  EXPECT_EQ(list["items"][1]["calls"][0], nlohmann::json::array({"setIdentifier", "later"}));
}

}  // namespace
