/*
 * Tests how the server settings turn from JSON into the tables the game asks. Parsing a section
 * also builds its derived tables, such as experience by difficulty, reward ranges and push times,
 * so the tests query the result straight away. The later tests go through ServerConfig, which
 * loads the whole settings and hands them to a callback on a later frame. The game catalogue must
 * be initialised before parsing, because unlock tables drop games it does not hold.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/config/GameConfig.h"
#include "data/config/ServerConfig.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "tests/data/config_fixtures.h"

namespace {

template <class T>
std::shared_ptr<T> Read(const std::string& json) {
  return JsonHelper::Parse<T>(json);
}

class ServerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClientVersion::isTestClient = true;
    JsonHelper::ClearCacheForTests();
    config_test::SetGlobalGames(false);
    config_test::InitCatalogue(config_test::Catalogue());
  }
  void TearDown() override {
    // The flag is static and would otherwise carry over into other tests in this binary.
    ClientVersion::isTestClient = false;
    Orvo::GameConfig::ResetForTests();
    engine::Resources::ClearOverrides();
  }
  engine::testing::TestApp app;
};

TEST_F(ServerSettingsTest, ExperienceTableSplitsOnBothCommas) {
  // The first comma is the full-width one, the second plain ASCII; both separate.
  auto s = Read<gameExperience>(R"({"sectionName":"easy，normal,hard","experience":"10,20,30"})");
  EXPECT_TRUE(s->isInit);
  EXPECT_EQ(s->gameExps.size(), 3u);
  EXPECT_EQ(s->GetExp("normal"), 20);
  EXPECT_EQ(s->GetExp("none"), 0);
  EXPECT_EQ(s->GetDifficultyIndex("hard"), 2);
  // A missing name gives -1 because 0 is a real index, while GetExp falls back to 0.
  EXPECT_EQ(s->GetDifficultyIndex("none"), -1);
  // Two names against one number: the lengths differ, so both tables stay empty instead of keeping
  // the pair that fits.
  auto unpaired = Read<gameExperience>(R"({"sectionName":"easy,normal","experience":"10"})");
  EXPECT_TRUE(unpaired->gameExps.empty());
  EXPECT_TRUE(unpaired->gameDiffculties.empty());
}

TEST_F(ServerSettingsTest, PlayerLevelTable) {
  auto s = Read<userLevel>(R"({"level":"1,2,3","experience":"100,200,300","coin":"10,20,30","coinMultiple":1.5})");
  EXPECT_EQ(s->GetLevelExp(2), 200);
  // Level 1 pays 10 coins times 1.5, which is 15.
  EXPECT_EQ(s->GetLevelUpCoin(1), 15);
  EXPECT_EQ(s->GetMaxlevel(), 3);
  EXPECT_EQ(s->GetLevelExp(9), 0);
  s->coinMultiple = 0.25f;
  // 10 times 0.25 is 2.5 and comes back as 2. The multiple is applied at the call, so a change
  // after parsing still counts.
  EXPECT_EQ(s->GetLevelUpCoin(1), 2);
  auto unpaired = Read<userLevel>(R"({"level":"1,2,3,4","experience":"1,2,3,4","coin":"1,2,3"})");
  EXPECT_TRUE(unpaired->level2exp.empty());
  // With no table built, the highest level stays at its fallback of 200.
  EXPECT_EQ(unpaired->GetMaxlevel(), 200);
  // A strict parse failure is caught by the section and logged; the settings go on.
  engine::Log::ClearCaptured();
  auto bad = Read<userLevel>(R"({"level":"1,x","experience":"1,2","coin":"1,2"})");
  // Level 1 was stored before x stopped the parse, but the highest level was not yet updated and
  // stays 200.
  EXPECT_EQ(bad->GetLevelExp(1), 1);
  EXPECT_EQ(bad->GetMaxlevel(), 200);
  EXPECT_TRUE(engine::Log::CapturedContains("server data section parse failure"));
}

TEST_F(ServerSettingsTest, GameUnlockTableKeepsOnlyCatalogueGames) {
  engine::Log::ClearCaptured();
  auto s = Read<gameUnclock>(R"({"gameName":"FILL,FLOW,FILL","unlockLevel":"0,5,9","unlockCoin":"0,300,7"})");
  EXPECT_EQ(s->GetUnlockGameLevel("FILL"), 0);
  EXPECT_EQ(s->GetUnlockGameCoin("FILL"), 0);  // a repeated name keeps its first values
  // FLOW was dropped, so the 0 means no entry and not the 5 from the text. The count below tells
  // this from a real level 0 such as FILL's.
  EXPECT_EQ(s->GetUnlockGameLevel("FLOW"), 0);
  EXPECT_EQ(s->unlockGameLevel.Count(), 1u);
  EXPECT_TRUE(engine::Log::CapturedContains("gameUnclock init:FLOW's game config is not found."));
  EXPECT_EQ(s->GetLessEqualLevelGames(0), std::vector<std::string>{"FILL"});
  // A shorter level list ends the step at the first missing entry.
  auto shortList = Read<gameUnclock>(R"({"gameName":"FILL,FLOW","unlockLevel":"2","unlockCoin":"1,2"})");
  EXPECT_EQ(shortList->GetUnlockGameLevel("FILL"), 2);
  // Before the catalogue is initialised nothing is added.
  Orvo::GameConfig::ResetForTests();
  auto early = Read<gameUnclock>(R"({"gameName":"FILL","unlockLevel":"2","unlockCoin":"1"})");
  EXPECT_TRUE(early->unlockGameLevel.empty());
}

TEST_F(ServerSettingsTest, TimedRewardsDrawByWeight) {
  auto s = Read<timedReward>(R"({"probability":"0,5,5","value":"coin10,xp20,coin30","time":240})");
  ASSERT_EQ(s->GetRewards().size(), 3u);
  // The weights 0, 5, 5 become running ranges: item 0 is empty, item 1 spans 0 to 5 and item 2
  // spans 5 to 10.
  EXPECT_EQ(s->GetReward(1).beginValue, 0);
  EXPECT_EQ(s->GetReward(1).endValue, 5);
  EXPECT_EQ(s->GetReward(2).endValue, 10);
  EXPECT_EQ(s->coinRewards, (std::vector<int>{10, 30}));
  // The index counts coin rewards, not all items: xp20 is skipped, so coin30 is item 2 but coin
  // index 1.
  EXPECT_EQ(s->GetCoinIndex(30), 1);
  EXPECT_EQ(s->GetCoinIndex(20), -1);
  EXPECT_TRUE(s->IsLastCoinIndex(30));
  EXPECT_DOUBLE_EQ(s->time, 240);
  timedReward::Random().seed(7);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    // -9 is no possible answer, so a draw that leaves idx unset fails the check below.
    int idx = -9;
    const TimeRewardItem* item = s->GetLuckReward(idx);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(idx == 1 || idx == 2) << idx;
    EXPECT_EQ(item, &s->GetReward(idx));
    seen.insert(idx);
  }
  // Item 0 has weight 0 and must not come up; the other two have equal weight, and both must.
  EXPECT_EQ(seen.size(), 2u);
  engine::Log::ClearCaptured();
  auto unpaired = Read<timedReward>(R"({"probability":"1,2","value":"coin1"})");
  EXPECT_TRUE(unpaired->GetRewards().empty());
  EXPECT_TRUE(engine::Log::CapturedContains(" server data timedReward error"));
  int idx = 0;
  // With nothing to draw from, the result is null and idx is overwritten with -1.
  EXPECT_EQ(unpaired->GetLuckReward(idx), nullptr);
  EXPECT_EQ(idx, -1);
}

TEST_F(ServerSettingsTest, NewPlayerRewards) {
  auto s = Read<newPlayerReward>(R"({"value":"coin50,xp120,coin100","circleSwitch":"ON"})");
  EXPECT_EQ(s->GetDaysCount(), 3);
  EXPECT_EQ(s->GetRewardStr(1), "xp120");
  // Days count from 0, so index 3 is past the end of three rewards and gives no value.
  EXPECT_FALSE(s->GetRewardStr(3));
  EXPECT_EQ(s->coinRewards, (std::vector<int>{50, 100}));
  EXPECT_TRUE(s->IsLastCoinIndex(100));
  EXPECT_FALSE(s->IsLastCoinIndex(50));
  EXPECT_TRUE(s->GetCircleSwitch());
  EXPECT_FALSE(Read<newPlayerReward>(R"({"value":""})")->IsLastCoinIndex(0));
}

TEST_F(ServerSettingsTest, MissionTablesAndUnlockRewards) {
  auto s = Read<mission>(R"({"playerLevel":{"Target":"5,10,5","Reward":"50,100,70"},
      "unlock":{"GameName":"FILL,FLOW","Reward":"100,200","unlockGameCoin":{"BLOCKS":9}},
      "dailyHint":{"Target":3,"Reward":"coin20"},"dailyGameTime":{"Target":15,"Reward":30}})");
  ASSERT_TRUE(s->playerLevel);
  EXPECT_EQ(s->playerLevel->targets, (std::vector<int>{5, 10, 5}));
  // Target 5 appears twice, with 50 and 70; the targets list keeps both but the lookup answers
  // with the first.
  EXPECT_EQ(s->playerLevel->GetReward(5), 50);
  ASSERT_TRUE(s->unlock);
  EXPECT_EQ(s->unlock->GetUnlockReward("FILL"), 100);
  // FLOW is not in the catalogue, so its 200 is dropped. BLOCKS below was written straight into
  // unlockGameCoin and stays.
  EXPECT_EQ(s->unlock->GetUnlockReward("FLOW"), 0);
  EXPECT_EQ(s->unlock->GetUnlockReward("BLOCKS"), 9);
  EXPECT_EQ(s->dailyHint->Reward, "coin20");
  EXPECT_EQ(s->dailyGameTime->Reward, 30);
  EXPECT_FALSE(s->dailyVideo);
}

TEST_F(ServerSettingsTest, AdAndPushSections) {
  auto ads = Read<adsettings>(R"({"insertDisplayScene":"Home，FillGame","innerAdsSwitch":"On","levelUpVideo":3})");
  EXPECT_TRUE(ads->ContainScene("FillGame"));
  EXPECT_FALSE(ads->ContainScene("Other"));
  EXPECT_TRUE(ads->IsInnerAdsSwitchOn());
  EXPECT_FALSE(Read<adsettings>("{}")->IsInnerAdsSwitchOn());

  // The time mixes a full-width colon with an ASCII one; both split it into 20, 15 and 30. The
  // switch ignores case.
  auto push = Read<pushActiveUser>(R"({"pushSwitch":"oN","pushTime":"20：15:30","multi_pushText":{"en":"Hi"}})");
  EXPECT_TRUE(push->IsEnable());
  EXPECT_EQ(push->PushTime.Hour(), 20);
  EXPECT_EQ(push->PushTime.Minute(), 15);
  EXPECT_EQ(push->PushTime.Second(), 30);
  EXPECT_EQ(push->GetPushText(enLanguage::en), "Hi");
  EXPECT_FALSE(push->GetPushText(enLanguage::de));

  auto level = Read<pushLevelUp>(R"({"pushSwitch":"on","pushTime":"19:00:00","pushCondition":0.2})");
  EXPECT_TRUE(level->IsSwitchOn());
  EXPECT_FLOAT_EQ(level->pushCondition, 0.2f);
  EXPECT_EQ(level->PushTime.Hour(), 19);
  EXPECT_FALSE(Read<pushNoCoin>(R"({"pushSwitch":"off","pushTime":"1:2:3"})")->IsSwitchOn());
}

TEST_F(ServerSettingsTest, MissingSectionsStayNullAndSaveRefuses) {
  auto data = Read<ServerData>(R"({"global":{"initialCoin":7},"version":3,"unknown":1})");
  EXPECT_EQ(data->global->initialCoin, 7);
  EXPECT_EQ(data->version, 3);
  EXPECT_FALSE(data->userLevel);
  EXPECT_TRUE(data->HasNullData());
  const std::string path = engine::Platform::persistentDataPath() + "/settings.json";
  engine::Log::ClearCaptured();
  // Save returns false and leaves no file, so settings with gaps do not reach the disk.
  EXPECT_FALSE(data->Save(path));
  EXPECT_TRUE(engine::Log::CapturedContains("failed to save server data because of error data."));
  EXPECT_FALSE(engine::Files::Exists(path));
}

TEST_F(ServerSettingsTest, ShippedSettingsAreCompleteAndCoherent) {
  ASSERT_NE(ServerConfig::Instance(), nullptr);
  std::shared_ptr<ServerData> received;
  int calls = 0;
  ServerConfig::Instance()->Initialize(
      false,
      [&](std::shared_ptr<ServerData> d) {
        received = d;
        ++calls;
      },
      false);
  EXPECT_EQ(calls, 0);  // posted, never inside Initialize
  app.StepFrames(1);
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(received);
  EXPECT_EQ(received, ServerConfig::Instance()->ServerData());
  const ServerData& s = *received;
  EXPECT_FALSE(s.HasNullData());
  EXPECT_GT(s.global->initialCoin, 0);
  EXPECT_GT(s.global->hintGuideTime, 0);
  EXPECT_GE(s.userLevel->GetMaxlevel(), 10);
  // Levels start at 1. A lookup without an entry gives 0, so these checks find gaps in the table.
  for (int lv = 1; lv <= s.userLevel->GetMaxlevel(); ++lv) {
    EXPECT_GT(s.userLevel->GetLevelExp(lv), 0) << lv;
    EXPECT_GT(s.userLevel->GetLevelUpCoin(lv), 0) << lv;
  }
  EXPECT_EQ(s.gameUnclock->GetLessEqualLevelGames(0), std::vector<std::string>{"FILL"});
  EXPECT_FALSE(s.timedReward->GetRewards().empty());
  EXPECT_GT(s.newPlayerReward->GetDaysCount(), 0);
  EXPECT_FALSE(s.newPlayerReward->coinRewards.empty());
  ASSERT_TRUE(s.mission->playerLevel && s.mission->unlock && s.mission->dailyPuzzleCompleted &&
              s.mission->puzzleCompleted && s.mission->dailyHint && s.mission->dailyGameTime && s.mission->dailyVideo);
  EXPECT_EQ(s.mission->unlock->GetUnlockReward("FILL"), 100);
  // The push sections have different types; the casts to their common base give the list one
  // element type.
  for (const BasePushData* p : {static_cast<const BasePushData*>(s.pushLevelUp.get()), static_cast<const BasePushData*>(s.pushSectionPass.get()),
                                static_cast<const BasePushData*>(s.pushNoCoin.get()), static_cast<const BasePushData*>(s.pushGiveUpGame.get()),
                                static_cast<const BasePushData*>(s.pushMission.get()), static_cast<const BasePushData*>(s.pushNoActive.get())})
    for (const char* language : {"id", "de", "en", "es", "fr", "pt", "ru", "tr", "zh", "zf"})
      EXPECT_TRUE(p->multi_pushText.count(language)) << language;
  // Every section difficulty of the shipped catalogue has an experience entry.
  auto catalogue = JsonHelper::Parse<Orvo::ResponseGames>(*engine::Resources::LoadText("json_game"));
  for (const auto& section : catalogue->games[0]->Sections)
    EXPECT_GT(s.gameExperience->GetExp(section->difficulty), 0) << section->difficulty;
  // Written back, the settings read again the same.
  auto again = JsonHelper::Parse<ServerData>(s.GetJsonString());
  EXPECT_FALSE(again->HasNullData());
  EXPECT_EQ(again->userLevel->GetLevelExp(3), s.userLevel->GetLevelExp(3));
  auto fromCache = DeserializeServerData(SerializeServerData(s));
  ASSERT_TRUE(fromCache);
  EXPECT_EQ(fromCache->version, s.version);
}

TEST_F(ServerSettingsTest, WithoutACallbackNothingIsPosted) {
  engine::Resources::Override("json_data", R"({"global":{"initialCoin":3}})");
  auto* config = ServerConfig::Instance();
  // The queue may already hold other work, so the count is compared with this value and not with
  // 0.
  const size_t before = engine::MainThread::Pending();
  config->Initialize(true, nullptr, false);
  EXPECT_EQ(engine::MainThread::Pending(), before);
  // The settings are ready when Initialize returns, without a frame being run.
  ASSERT_TRUE(config->ServerData());
  EXPECT_EQ(config->ServerData()->global->initialCoin, 3);
}

}  // namespace
