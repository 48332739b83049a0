// The daily challenge's list: drawn once per local day, kept across restarts, redrawn on a
// new day or from a record it cannot use; completions add one star the first time only.
#include <filesystem>
#include <fstream>

#include "data/config/VantorConfig.h"
#include "data/records/FileUtils.h"
#include "data/save/GameData.h"
#include "engine/platform/Prefs.h"
#include "framework/util/TimeMath.h"
#include "rewards/daily/DailyManager.h"
#include "tests/rewards/mission/mission_fixture.h"

namespace {

// Takes the DailyManager singleton through days, restarts and completions by moving the app's
// clock and clearing the manager's memory. The fixture sets the clock before the base set-up, so a
// list for kMorning is in place when a test body starts. Restart() empties that list and calls
// Init(), which must rebuild it from the record file or draw again when the file does not serve.
// Stars and coins are held by GameData, apart from that file, and one test makes the two disagree
// on purpose. Times are in milliseconds.
constexpr int64_t kDay = 86'400'000;
// 2026-12-26 10:00 local time in a zone at +60 minutes.
const int64_t kMorning = timemath::DaysFromCivil(2026, 12, 26) * kDay + 10 * 3'600'000LL - 3'600'000LL;

class Daily : public mission_test::Missions {
 protected:
  // The clock has to be set before the base set-up, since the day of the draw is taken from it.
  // The zone is +60 minutes, so 10:00 local is 09:00 UTC.
  void SetUp() override {
    app.SetWallClock(kMorning, 60);
    mission_test::Missions::SetUp();
    daily = DailyManager::GetSingleton();
    ASSERT_TRUE(daily->inited());
  }
  // DrawLevel is static and outlives the fixture; a hook left in place would steer the draws of
  // later tests.
  void TearDown() override {
    DailyManager::DrawLevel = nullptr;
    mission_test::Missions::TearDown();
  }
  // A start of the app as far as the daily list is concerned.
  void Restart() {
    // The manager is a singleton that lives on between calls, so its fields are cleared by hand.
    // Whatever is back after Init() must have come from storage or from a new draw.
    daily->entries.clear();
    daily->isShowUnlockHint = false;
    daily->lastCreateTime = 0;
    daily->Init();
  }
  // Ids are in entry order, so comparing two results also compares which mode got which level.
  std::vector<int> Drawn() const {
    std::vector<int> ids;
    for (const DailyInfo& e : daily->entries) ids.push_back(e.uId);
    return ids;
  }
  DailyManager* daily = nullptr;
};

TEST_F(Daily, FourModesAreDrawnInModeOrderWithinTheirRanges) {
  ASSERT_EQ(daily->entries.size(), 4u);
  const GameConfigAll* config = vantor::VantorConfig::getConfig();
  for (int mode = 0; mode < 4; ++mode) {
    // An entry's position is its mode, and the same index picks the mode's row in the config. Both
    // level bounds are inclusive.
    const DailyInfo& e = daily->entries[static_cast<size_t>(mode)];
    const GameConfigDailyMatch& match = config->dailymatchs(mode);
    EXPECT_EQ(e.mode, mode);
    EXPECT_EQ(match.mode(), mode);
    EXPECT_GE(e.uId, match.minlevel());
    EXPECT_LE(e.uId, match.maxlevel());
    // section and level index name the drawn level.
    const GameConfigWorld* world = vantor::VantorConfig::GetWorldConfig(e.section);
    // Fatal because the next line dereferences the world; at() there throws on a bad level index
    // instead of reading past the list.
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(vantor::VantorConfig::GetLevels(*world).at(static_cast<size_t>(e.levelId))->uid(), e.uId);
    EXPECT_FALSE(e.isComplete);
  }
  EXPECT_FALSE(daily->entries[0].isUnlock) << "a new player has no star yet";
  EXPECT_FALSE(daily->entries[3].isUnlock);
}

TEST_F(Daily, SameDayRestartKeepsTheDrawAndTheNextDayDrawsAgain) {
  const std::vector<int> first = Drawn();
  daily->FinishMatch(GameConfigDailyMatch::EASY);
  // The flag is set through IsShowUnlockHint and read back below as isShowUnlockHint, which
  // Restart() clears first, so a true value there shows that it was saved.
  daily->IsShowUnlockHint = true;
  // Installed after the first draw. It makes the next day's draw predictable, as each mode gets
  // its lowest level.
  DailyManager::DrawLevel = [](int minLevel, int) { return minLevel; };

  // In UTC this is 22:00 and the later time is 23:01 of the same date. The second restart must
  // draw again all the same, so the day has to be counted in local time.
  app.SetWallClock(kMorning + 13 * 3'600'000LL, 60);  // 23:00 the same day
  Restart();
  EXPECT_EQ(Drawn(), first);
  EXPECT_TRUE(daily->entries[0].isComplete);
  EXPECT_TRUE(daily->isShowUnlockHint);

  app.SetWallClock(kMorning + 14 * 3'600'000LL + 60'000, 60);  // 00:01 the next day
  Restart();
  ASSERT_EQ(daily->entries.size(), 4u);
  const GameConfigAll* config = vantor::VantorConfig::getConfig();
  for (int mode = 0; mode < 4; ++mode) {
    EXPECT_EQ(daily->entries[static_cast<size_t>(mode)].uId, config->dailymatchs(mode).minlevel());
    // Completion belongs to the day's list and starts over with it, while the unlock hint flag
    // below is carried into the new record.
    EXPECT_FALSE(daily->entries[static_cast<size_t>(mode)].isComplete);
  }
  EXPECT_TRUE(daily->isShowUnlockHint) << "the unlock dialog is shown once per record";
}

TEST_F(Daily, CompletionMatchesSectionAndLevelAndStarsOnce) {
  mission_test::Bus bus({enUIEventID::UI_Game_Completed});
  // A copy, so the section and level stay as they were whatever happens to the list.
  const DailyInfo hard = daily->entries[2];
  const int stars = GameData::GetPlayerData()->GetAllStar();
  // Section and level must both match an entry. These two calls each get one of them wrong, and
  // neither may send the event.
  daily->LevelComplete(hard.section, hard.levelId + 1000);  // no such entry
  daily->LevelComplete(hard.section + 1000, hard.levelId);
  EXPECT_EQ(bus.Count(enUIEventID::UI_Game_Completed), 0);

  daily->LevelComplete(hard.section, hard.levelId);
  EXPECT_TRUE(daily->entries[2].isComplete);
  EXPECT_FALSE(daily->entries[0].isComplete);
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), stars + 1);
  ASSERT_EQ(bus.Count(enUIEventID::UI_Game_Completed), 1);
  // The event's flag tells a first completion from a repeat. Both send it, but the second carries
  // false and adds no star.
  EXPECT_TRUE(bus.last.bool_param1);

  daily->LevelComplete(hard.section, hard.levelId);
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), stars + 1);
  ASSERT_EQ(bus.Count(enUIEventID::UI_Game_Completed), 2);
  EXPECT_FALSE(bus.last.bool_param1);
}

TEST_F(Daily, StarsOpenModesAtExactlyTheirNeed) {
  const int need = daily->entries[1].UnlockStar();
  // With a need of zero the mode would be open from the start and the checks for a locked mode
  // could not hold.
  ASSERT_GT(need, 0);
  // Brings the total to one below the need, whatever the player already has. Were the need 5 and
  // the total 0, this adds 4, and the star from finishing EASY makes 5.
  GameData::GetPlayerData()->AddStar(need - 1 - GameData::GetPlayerData()->GetAllStar());
  // Adding stars directly does not go through the daily list, so the test asks for the unlock
  // states to be worked out again. FinishMatch below needs no such call.
  daily->CheckMatchStatus();
  EXPECT_FALSE(daily->entries[1].isUnlock);
  EXPECT_FALSE(daily->IsMatchUnlock(GameConfigDailyMatch::NORMAL));
  daily->FinishMatch(GameConfigDailyMatch::EASY);  // its star opens NORMAL at once
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), need);
  EXPECT_TRUE(daily->entries[1].isUnlock);
  EXPECT_TRUE(daily->IsMatchUnlock(GameConfigDailyMatch::NORMAL));
}

TEST_F(Daily, UnlockHintShowsOnceEasyIsOpen) {
  EXPECT_FALSE(daily->CanShowUnlockHint()) << "EASY is still locked";
  // The player starts without stars, so adding the whole need reaches it exactly.
  GameData::GetPlayerData()->AddStar(daily->entries[0].UnlockStar());
  daily->CheckMatchStatus();
  EXPECT_TRUE(daily->CanShowUnlockHint());
  daily->IsShowUnlockHint = true;
  EXPECT_FALSE(daily->CanShowUnlockHint());
  Restart();
  EXPECT_FALSE(daily->CanShowUnlockHint()) << "the flag was saved with the record";
}

TEST_F(Daily, EqualBoundsAlwaysDrawThatLevel) {
  auto* match = vantor::VantorConfig::ConfigAll->mutable_dailymatchs(3);
  match->set_minlevel(1000);
  match->set_maxlevel(1000);
  // Moving to the next day forces a new draw; on the same day the saved list would be kept and the
  // changed bounds would not be used.
  app.SetWallClock(kMorning + kDay, 60);
  Restart();
  EXPECT_EQ(daily->entries[3].uId, 1000);
}

TEST_F(Daily, RecordsItCannotUseAreKeptAsideAndDrawnAgain) {
  const std::string path = FileUtils::FilePath(DailyManager::kFileName);
  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"unreadable bytes", [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a record"; }},
      {"an unknown level id",
       [&] {
         vantor::UserDailyManager r;
         // Keeps the current draw time, so the record is turned down for its level id and not for
         // being from another day. The entry is marked complete, which would show up below if it
         // were taken over.
         r.lastCreateTime = daily->lastCreateTime;
         r.levelInfos = {{999999, true, true}};
         FileUtils::SaveProtoFile(DailyManager::kFileName, r);
       }},
      {"more entries than modes",
       [&] {
         vantor::UserDailyManager r;
         r.lastCreateTime = daily->lastCreateTime;
         // Five entries, one more than the four modes, again with today's draw time.
         r.levelInfos.assign(5, vantor::UserDailyInfo{30, true, true});
         FileUtils::SaveProtoFile(DailyManager::kFileName, r);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the copy put aside by the previous case, so the check for it below speaks for this
    // case alone.
    std::filesystem::remove(path + ".bad");
    c.spoil();
    Restart();
    ASSERT_EQ(daily->entries.size(), 4u);
    for (const DailyInfo& e : daily->entries) EXPECT_FALSE(e.isComplete);
    EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
    // The fresh list was written and reads back.
    auto saved = FileUtils::LoadProtoFile<vantor::UserDailyManager>(DailyManager::kFileName);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->levelInfos.size(), 4u);
  }
}

TEST_F(Daily, SavedListIsReadBackByPosition) {
  vantor::UserDailyManager r;
  r.lastCreateTime = daily->lastCreateTime;
  r.isShowUnlockHint = true;
  // The fields are level id, complete and unlocked, and the position gives the mode. EASY is saved
  // as unlocked though the player has no stars, and NORMAL as complete but locked.
  r.levelInfos = {{21, false, true}, {171, true, false}, {471, false, false}, {971, false, false}};
  FileUtils::SaveProtoFile(DailyManager::kFileName, r);
  Restart();
  EXPECT_EQ(Drawn(), (std::vector<int>{21, 171, 471, 971}));
  EXPECT_TRUE(daily->entries[1].isComplete);
  EXPECT_FALSE(daily->entries[1].isUnlock);
  EXPECT_FALSE(daily->entries[0].isUnlock) << "a saved unlock state is checked against the stars at start";
  // Section and level index are not in the saved entry; they are worked out from the id, and 21 is
  // the first level of section 2.
  EXPECT_EQ(daily->entries[0].section, 2);
  EXPECT_EQ(daily->entries[0].levelId, 0);
}

// A run that ends after the completion's payment was committed but before the record file
// was written: the next start finds the paid mark, completes the mode, and pays nothing again.
TEST_F(Daily, APaidCompletionWhoseRecordWasNotWrittenIsCompletedAtTheNextStart) {
  const std::string path = FileUtils::FilePath(DailyManager::kFileName);
  std::string before;
  {
    // Keeps the record's exact bytes from before the completion, in binary so that they can be put
    // back unchanged. The block closes the file before FinishMatch writes to it.
    std::ifstream in(path, std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(before.empty());
  PlayerData* player = GameData::GetPlayerData();
  const int coins = player->Coin();
  const int stars = player->GetAllStar();
  daily->FinishMatch(GameConfigDailyMatch::NORMAL);
  EXPECT_EQ(player->Coin(), coins + DailyManager::kCompletionCoins);
  EXPECT_EQ(player->GetAllStar(), stars + 1);
  EXPECT_TRUE(daily->IsPaid(GameConfigDailyMatch::NORMAL));
  EXPECT_FALSE(daily->IsPaid(GameConfigDailyMatch::EASY));
  // From here the two stores disagree: the record says NORMAL is not complete, while the player's
  // data holds the payment and the paid mark.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << before;  // the file write never happened

  // What the store holds is the payment, star and coins together.
  GameData::ResetForTests();
  // The player data is fetched anew, because the pointer taken before the reset may no longer be
  // valid.
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + DailyManager::kCompletionCoins);
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), stars + 1);

  Restart();
  ASSERT_EQ(daily->entries.size(), 4u);
  EXPECT_TRUE(daily->entries[1].isComplete) << "the paid mode is complete";
  EXPECT_FALSE(daily->entries[0].isComplete);
  auto saved = FileUtils::LoadProtoFile<vantor::UserDailyManager>(DailyManager::kFileName);
  ASSERT_TRUE(saved);
  // Checks the file as well as the list in memory, so the repair at the start was also saved.
  EXPECT_TRUE(saved->levelInfos.at(1).isComplete) << "and written so";
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + DailyManager::kCompletionCoins);
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), stars + 1);

  // A mark of another day completes nothing.
  app.SetWallClock(kMorning + kDay, 60);
  Restart();
  for (const DailyInfo& e : daily->entries) EXPECT_FALSE(e.isComplete);
}

// A daily record that cannot be written is the run's save problem, as a failed store write.
TEST_F(Daily, ARecordThatCannotBeWrittenIsASaveProblem) {
  // No problem may be pending beforehand, otherwise the message below could stem from an earlier
  // write.
  ASSERT_TRUE(engine::Prefs::SaveProblem().empty());
  const std::string path = FileUtils::FilePath(DailyManager::kFileName);
  std::filesystem::remove(path);
  // The record file is removed first, as a folder cannot be made where a file exists. The inner
  // folder keeps the outer one from being empty, so a plain remove cannot clear the way for the
  // write.
  std::filesystem::create_directories(path + "/blocked");  // a folder where the file goes
  daily->SaveData();
  EXPECT_NE(engine::Prefs::SaveProblem().find("daily record"), std::string::npos) << engine::Prefs::SaveProblem();
  // remove_all is needed because the folder is not empty.
  std::filesystem::remove_all(path);
}

}  // namespace
