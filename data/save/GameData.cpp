/*
 * Keeps the player's save as one root object, loaded on first use, and gives the game static
 * access to progress, coins, rewards and flags. Instance loads or creates the root; Initialize
 * then takes the server settings, brings loaded values into range and subscribes the handlers that
 * save on change. The root is written as a whole by Save, which a SaveBatch can hold back and
 * merge into one write. Last-played sections and levels, flags and day counters bypass the root:
 * they go straight to OPrefs under their own keys and need no Save.
 */
#include "data/save/GameData.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

#include "data/DataHooks.h"
#include "data/prefs/JsonHelper.h"
#include "data/prefs/OPrefs.h"
#include "data/save/SaveRecovery.h"
#include "engine/core/Log.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "framework/util/CoreExtension.h"

namespace {
// The game's name is part of the stored key, so a change in what ToString returns would leave
// earlier values unreachable.
std::string GameKey(const char* prefix, GameType t) { return std::string(prefix) + ToString(t); }
std::string NumberKey(const char* prefix, int n) { return std::string(prefix) + std::to_string(n); }

// A daily challenge pays one star a day on top of the levels; more than a century of them
// is no count a player can have.
constexpr int64_t kMaxDailyStars = 36500;

// Brings values a damaged or edited save may hold back into range, logging each change:
// negative coins or more than the cap, negative stars, experience or level, a level past the settings' table, a
// section's progress past the catalogue's levels, more stars than can have been earned.
void ClampLoaded(PlayerData& player, GameLevelData& levels) {
  // Logs one correction; it changes nothing itself, so the caller still has to store the new
  // value.
  auto note = [](const std::string& what, int64_t from, int64_t to) {
    LogUtil::LogError(fmt::format("GameData: stored {} {} is out of range, clamped to {}", what, from, to));
  };
  for (const auto& game : levels.mLevelProgress) {
    if (!game) continue;
    for (const auto& section : game->gameSections) {
      if (!section) continue;
      int last = section->LastCompletedLevelId;
      // -1 stands for no completed level, so it is the lowest value allowed.
      if (last < -1) last = -1;
      // A section the catalogue does not know keeps its progress, apart from the lower bound
      // above, as there is no level count to compare with. With 20 levels the highest index
      // allowed is 19.
      if (SaveConfig::HasSection(game->eGameType, section->Id)) {
        const int count = SaveConfig::GetLevelsCount(game->eGameType, section->Id);
        if (count > 0 && last > count - 1) last = count - 1;
      }
      if (last != section->LastCompletedLevelId) {
        note(fmt::format("progress of {} section {}", ToString(game->eGameType), section->Id),
             section->LastCompletedLevelId, last);
        section->LastCompletedLevelId = last;
      }
    }
  }
  // Levels count from 0, so a table of 50 levels allows 0 to 49. The max with 0 keeps the bounds
  // in order for std::clamp, which requires low not above high, even when the table is empty.
  const int maxLevel = std::max(0, player.GetMaxLevel() - 1);
  const int level = std::clamp(player.Level(), 0, maxLevel);
  const int64_t exp = std::clamp<int64_t>(player.Exp(), 0, std::numeric_limits<int32_t>::max());
  const int coin = std::clamp(player.Coin(), 0, PlayerData::kMaxCoin);
  if (level != player.Level()) note("player level", player.Level(), level);
  if (exp != player.Exp()) note("experience", player.Exp(), exp);
  if (coin != player.Coin()) note("coins", player.Coin(), coin);
  // SetDefaultValue takes all three values together, so one bad value is enough to write the set;
  // those in range are passed back unchanged.
  if (level != player.Level() || exp != player.Exp() || coin != player.Coin())
    player.SetDefaultValue(level, static_cast<int>(exp), coin);
  // Counted after the section loop, so the star limit rests on the corrected progress and not on
  // the damaged one.
  const int64_t maxStars = levels.GelAllCompletedLevels() + kMaxDailyStars;
  const int64_t star = std::clamp<int64_t>(player.GetAllStar(), 0, maxStars);
  if (star != player.GetAllStar()) {
    note("star count", player.GetAllStar(), star);
    // The correction is added as a difference: 40000 stored stars with 100 completed levels exceed
    // 36600, so -3400 is added.
    player.AddStar(static_cast<int>(star - player.GetAllStar()));
  }
}

// A date that cannot be read is logged and replaced by a default DateTime, so callers need no
// handling of their own.
DateTime ReadDate(const char* key) {
  try {
    return OPrefs::GetValue<DateTime>(key);
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("unreadable date under ") + key + ": " + e.what());
    return DateTime();
  }
}
}  // namespace

GameData::GameData() : mGameEnterLevelData(std::make_unique<GameEnterLevelRecordData>()) {
  // The handler is bound to this object's address, so the root must not be copied or moved to
  // another place; it is kept behind a shared pointer.
  mPlayerData.OnLevelUp.Add(Orvo::Delegate<void(int, int)>::Bind(this, &GameData::OnLevelUp));
}

// ---- Root ----

GameData* GameData::Instance() {
  // Each way through Load that returns normally sets _instance, by reading the save or by starting
  // a new one, so the pointer returned is not null. It stays owned here.
  if (!_instance) Load();
  return _instance.get();
}

// Clears the state in memory and leaves the stored save alone, so the next Instance call loads
// again from OPrefs.
void GameData::ResetForTests() {
  _instance.reset();
  batchDepth = 0;
  batchPending = false;
  singleGamePlayTime = 0;
  lastBackupKey.clear();
}

// An exception from the report hook is caught and logged, so a failing report cannot stop the
// loading that called it.
void GameData::LogAndReport(const std::string& message) {
  try {
    LogUtil::LogError(message);
    DataHooks::Call(DataHooks::ReportError, message);
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("GameData: reporting failed: ") + e.what());
  }
}

// An empty text means a new player. A text that throws on reading, or reads as null, is handed to
// StartFreshAfterDamage. Anything else becomes the root, even when the checks further down report
// it as suspicious.
void GameData::Load() {
  const std::string text = OPrefs::GetValue<std::string>(OPrefs::KEY_GAMEDATA);
  if (text.empty()) {
    _instance = std::make_shared<GameData>();
    _instance->NewPlayer = true;
    _instance->Save();
    return;
  }
  std::shared_ptr<GameData> root;
  try {
    root = JsonHelper::DeserializeObject<GameData>(text);
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("解析进度缓存数据失败！！！！") + e.what());
    StartFreshAfterDamage(text, e.what());
    return;
  }
  if (!root) {
    LogAndReport("///GameData reload过程，有可能数据格式不对,升级？" + text);
    StartFreshAfterDamage(text, "the stored root is null");
    return;
  }
  // The reader leaves a record member at its defaults for a JSON null; look at the text.
  bool levelNull = false;
  // The text is parsed a second time just to tell a null "level" from a missing or empty one. A
  // failure here is ignored, since the result decides nothing but which report is sent.
  try {
    const OJson j = OJson::parse(text);
    levelNull = j.is_object() && j.contains("level") && j["level"].is_null();
  } catch (const std::exception&) {
  }
  const PlayerData& p = root->mPlayerData;
  if (levelNull) {
    // Experience or a level without one completed level suggests that progress was lost. Both
    // cases are reported with the full text, and the loaded root is still used.
    LogAndReport("///GameData reload gameLevelData failured 1 " + text);
  } else if ((p.Exp() > 0 || p.Level() > 0) && root->mGameLevelData.GelAllCompletedLevels() <= 0) {
    LogAndReport("///GameData reload gameLevelData failured 2 " + text);
  }
  root->NewPlayer = false;
  _instance = root;
}

// Keeping the damaged text comes first: the Save below writes to the same key and would otherwise
// replace the one copy of it.
void GameData::StartFreshAfterDamage(const std::string& text, const std::string& reason) {
  lastBackupKey = SaveRecovery::KeepAside(OPrefs::KEY_GAMEDATA, text, reason);
  _instance = std::make_shared<GameData>();
  _instance->NewPlayer = true;
  // Stored only when the damaged text was kept (otherwise the key is blocked and Save skips).
  if (!lastBackupKey.empty()) _instance->Save();
}

void GameData::Save() {
  // Inside a batch the call just leaves a mark; the destructor of the outermost SaveBatch does the
  // write.
  if (batchDepth > 0) {
    batchPending = true;
    return;
  }
  SaveRecovery::Write(OPrefs::KEY_GAMEDATA, *this);
}

// Batches may be nested. With two open the depth is 2; the inner destructor brings it to 1 and
// returns, the outer one reaches 0 and writes once, however many saves were asked for.
GameData::SaveBatch::SaveBatch() { ++batchDepth; }

GameData::SaveBatch::~SaveBatch() {
  // The depth is lowered before anything else, so the Save below finds 0 and really writes instead
  // of marking again.
  if (--batchDepth > 0 || !batchPending) return;
  batchPending = false;
  if (_instance) _instance->Save();
}

void GameData::Initialize(const ISaveServerSettings& serverData) {
  try {
    // The address is kept, not a copy, so the settings object must outlive this root.
    mServerData = &serverData;
    const auto onValue = Orvo::Delegate<void(PlayerData&)>::Bind(this, &GameData::OnPlayerValueChanged);
    // Removing before adding keeps one subscription when Initialize runs again; otherwise a single
    // change would be saved twice. The same pattern is used for the other two events.
    mPlayerData.OnValueChanged.Remove(onValue);
    mPlayerData.OnValueChanged.Add(onValue);
    const auto onUnlock =
        Orvo::Delegate<void(enUnlockGameType, const std::string&)>::Bind(this, &GameData::OnUnlocakNewGame);
    mGameUnlockData.OnUnLockGames.Remove(onUnlock);
    mGameUnlockData.OnUnLockGames.Add(onUnlock);
    if (NewPlayer) mPlayerData.SetDefaultValue(0, 0, serverData.InitialCoin());
    // Must come before ClampLoaded, which takes its highest level from GetMaxLevel.
    mPlayerData.SetMaxLevel(serverData.MaxLevel());
    if (!NewPlayer) ClampLoaded(mPlayerData, mGameLevelData);
    // Uses the level after clamping, and catches up on games that a changed settings table now
    // grants at or below it.
    for (const std::string& name : serverData.LessEqualLevelGames(mPlayerData.Level()))
      mGameUnlockData.DoUnlockGame(name, enUnlockGameType::levelup, false);
    mTempUnlockData.ReadUnlockData();
    mTempUnlockSectionData.ReadUnlockData();
  } catch (const std::exception& e) {
    // An exception skips the rest of the setup steps above, but the save, the change subscription
    // and the hook below still take place.
    LogUtil::LogError(std::string("GameData Initialize:") + e.what());
  }
  Save();
  const auto onChanged = Orvo::Delegate<void(GameData&)>::Bind(this, &GameData::OnDataChanged);
  OnGameDataChangedEvent.Remove(onChanged);
  OnGameDataChangedEvent.Add(onChanged);

  DataHooks::Call(DataHooks::GameDataInitialized);
}

void GameData::OnDataChanged(GameData&) { Save(); }

void GameData::OnPlayerValueChanged(PlayerData&) { Save(); }

// Asks for all games up to the new level and not just those of that level, so a jump over several
// levels leaves none out.
void GameData::OnLevelUp(int, int level) {
  const ISaveServerSettings& settings = SaveConfig::Server();
  mPlayerData.AddCoin(settings.LevelUpCoin(level), enCoinChangeType::levelup, false, 0);
  mGameUnlockData.DoUnlockGames(settings.LessEqualLevelGames(level), enUnlockGameType::levelup);
}

void GameData::OnUnlocakNewGame(enUnlockGameType kind, const std::string& game) {
  LogUtil::LogError("解锁新游戏:" + ToString(kind) + "  " + game);
  // Saved at the start, so the unlock is stored before views and hooks react to it.
  Save();
  // A permanent unlock replaces the temporary one, so the temporary entry is dropped.
  if (mTempUnlockData.IsUnlock(game)) {
    mTempUnlockData.RemoveUnlockGame(game);
    LogUtil::LogError("删除临时解锁游戏:" + game);
  }
  Orvo::ContextPtr top = Orvo::ContextManager::Instance()->PeekOrNull();
  // PeekOrNull may give null, in which case the game is queued. The event is sent at once when no
  // game scene is running and the home or unlock view is on top; otherwise the hook keeps the game
  // for later.
  const bool homeOrUnlock =
      top && (top->ViewType == Orvo::UIType::HomeView || top->ViewType == Orvo::UIType::UnLockGameView);
  if (!OrvoSceneManager::IsGame() && homeOrUnlock) {
    stUIEventParams p;
    p.str_gameType = game;
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_UnLockNewGame, p);
  } else {
    DataHooks::Call(DataHooks::QueueUnlockedGame, game);
  }
}

// Read from its own key on first use and then kept. When the read gives no value, an empty record
// is used, so the result is not null.
PlayerActiveData* GameData::PlayerActiveDataRecord() {
  if (!_playerActiveData) {
    auto stored = SaveRecovery::Read<PlayerActiveData>(OPrefs::KEY_PLAYER_ACTIVEDATA);
    _playerActiveData = stored.value ? stored.value : std::make_shared<PlayerActiveData>();
  }
  return _playerActiveData.get();
}

// ---- Progress ----

bool GameData::SetLevelCompleted(GameType gameType, int sectionId, int levelId) {
  // The result tells whether the level was newly completed. Repeating a finished level gives false
  // and adds neither history nor experience, and no change is raised.
  GameData* root = Instance();
  const std::string name = ToString(gameType);
  LogUtil::Log(fmt::format("SetLevelCompleted :{0}-{1}-{2}", name, sectionId, levelId));
  bool isNew = false;
  try {
    // isNew is set before the steps that may throw. If history or experience fails, the error is
    // logged and reported, but the level still counts as new and the change is raised.
    isNew = root->mGameLevelData.SetLevelCompleted(gameType, sectionId, levelId);
    if (isNew) {
      root->PlayerActiveDataRecord()->UpdateLevelsHistory();
      // The difficulty that sets the experience is that of the section DataHooks reports as being
      // played, not one looked up by sectionId.
      const DataHooks::PlayedSectionInfo played = DataHooks::CurrentPlayedSection();
      const SaveSectionInfo* section = played.record;
      if (section == nullptr)
        throw std::runtime_error("the current section " + std::to_string(played.id) + " is not in the catalogue");
      const int exp = root->Settings().SectionExp(section->difficulty);
      root->mPlayerData.AddExp(exp, enXpChangeType::level_complete);
    }
  } catch (const std::exception& e) {
    const std::string msg = fmt::format("SetLevelCompleted failured:{0}-{1}-{2}-{3}", name, sectionId, levelId, e.what());
    LogUtil::LogError(msg);
    DataHooks::Call(DataHooks::ReportError, msg);
  }
  LogUtil::Log(fmt::format("SetLevelCompleted :{0}-{1}-{2}-{3}", name, sectionId, levelId, isNew ? "True" : "False"));
  if (isNew) root->RaiseChanged();
  return isNew;
}

int GameData::GetCompletedSectionCount(GameType gameType, int sectionId) {
  return Instance()->mGameLevelData.GetSectionCompletedCount(gameType, sectionId);
}

void GameData::AddCompletedLevelId(GameType gameType, int sectionId, int levelId) {
  Instance()->mGameLevelData.AddCompletedLevelId(gameType, sectionId, levelId);
}

int GameData::GetCompletedLevelIdCount(GameType gameType, int sectionId) {
  return Instance()->mGameLevelData.GetSectionCompletedLevelIdCount(gameType, sectionId);
}

// Goes by the number of completed levels, whereas GameProgressInfo compares the last completed
// index + 1, so the two answers can differ when levels were finished out of order.
int GameData::GetAllCompletedSectionCount(GameType gameType) {
  int count = 0;
  for (const auto& g : Instance()->mGameLevelData.mLevelProgress) {
    if (!g || g->eGameType != gameType) continue;
    for (const auto& s : g->gameSections) {
      // Sections that have left the catalogue are skipped, as they have no level count to reach.
      if (!s || !SaveConfig::HasSection(gameType, s->Id)) continue;
      if (s->GetCompletedLevelCount() == SaveConfig::GetLevelsCount(gameType, s->Id)) ++count;
    }
  }
  return count;
}

int GameData::GetAllCompletedLevelsCount(GameType gameType) {
  return Instance()->mGameLevelData.GetAllCompletedLevelsCount(gameType);
}

int GameData::GelAllCompletedLevels() { return Instance()->mGameLevelData.GelAllCompletedLevels(); }

// True until the first level of the game is completed, and after that whenever the hook asks for
// it.
bool GameData::IsForceNewbieGuide(GameType gameType) {
  return GetAllCompletedLevelsCount(gameType) <= 0 || DataHooks::LineGuideForced();
}

// ---- Last played ----

void GameData::SetLastPlayGame(GameType gameType) {
  GameData* root = Instance();
  // An unchanged value returns early, so choosing the same game again raises no change and causes
  // no write.
  if (root->mLastPaly == gameType) return;
  root->mLastPaly = gameType;
  root->RaiseChanged();
}

void GameData::SetLastRealPlayGame(GameType gameType) {
  GameData* root = Instance();
  if (root->mLastRealPlay == gameType) return;
  root->mLastRealPlay = gameType;
  root->RaiseChanged();
}

// One key per game, written straight to OPrefs; the getter gives -1 when nothing is stored.
void GameData::SetLastPlaySection(GameType gameType, int sectionId) {
  OPrefs::SetValue(GameKey(OPrefs::KEY_LAST_PLAY_SECTION, gameType), sectionId);
}

int GameData::GetLastPlaySection(GameType gameType) {
  return OPrefs::GetValue<int>(GameKey(OPrefs::KEY_LAST_PLAY_SECTION, gameType), -1);
}

void GameData::SetLastPlayLevel(GameType gameType, int level) {
  OPrefs::SetValue(GameKey(OPrefs::KEY_LAST_PLAY_LEVEL, gameType), level);
}

int GameData::GetLastPlayLevel(GameType gameType) {
  return OPrefs::GetValue<int>(GameKey(OPrefs::KEY_LAST_PLAY_LEVEL, gameType), -1);
}

// ---- Economy ----

bool GameData::IsInHalfOffTime() { return (Instance()->mHalfOffOverTime - DateTime::Now()).TotalSeconds() > 0; }

// Either pays the whole price or changes nothing. Holding exactly the price is enough: 50 coins at
// a price of 50 leave 0.
bool GameData::DoCoinHint() {
  const int price = GetHintCoin();
  PlayerData* player = GetPlayerData();
  if (player->Coin() < price) return false;
  // The discount is looked up again to choose the change type; the price itself was already fixed
  // by GetHintCoin.
  player->AddCoin(-price, IsInHalfOffTime() ? enCoinChangeType::hint_half : enCoinChangeType::hint, true, 0);
  SetIsCoinTipUser(true);
  return true;
}

void GameData::AddHalfOverTime(double seconds) {
  GameData* root = Instance();
  const DateTime before = root->mHalfOffOverTime;
  // A running period is extended from its end, an expired one starts from now. With 10 minutes
  // left, 3600 seconds give 70 minutes; if it ended yesterday, they give 60.
  const DateTime end = IsInHalfOffTime() ? before.AddSeconds(seconds) : DateTime::Now().AddSeconds(seconds);
  root->mHalfOffOverTime = end;
  root->Save();
  // The event carries the old and the new end, in that order, and is sent after the save.
  stUIEventParams p;
  p.dateTime_param1 = before;
  p.dateTime_param2 = end;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_HalfOverTime_Changed, p);
}

// Grants one reward given as text, and returns false without granting anything when the text does
// not split or the type is unknown. needEvent and eventDelay affect coin payments, not experience
// or half-off time.
bool GameData::DoAddRewardByStr(const std::string& str, enCoinChangeType coinType, enXpChangeType xpType,
                                bool needEvent, float eventDelay, RewardCallback successCallback, bool isDouble) {
  std::string kind;
  int32_t amount = -1;
  if (!CoreExtension::SplitReward(str, kind, amount)) {
    LogUtil::LogError("UnKnown rewards:" + str);
    return false;
  }
  if (kind.empty()) {
    LogUtil::LogError("UnKnown reward type:");
    return false;
  }
  PlayerData* player = GetPlayerData();
  if (kind == "coin") {
    player->AddCoin(isDouble ? amount * 2 : amount, coinType, needEvent, eventDelay);
  } else if (kind == "xp") {
    player->AddExp(isDouble ? amount * 2 : amount, xpType);
  } else if (kind == "halfOff") {
    // The amount in the text is not used here: the period is one hour, or two when doubled.
    AddHalfOverTime(isDouble ? 7200 : 3600);
  } else if (kind == "oneMore") {
    // Pays coins like "coin", but isDouble has no effect on it.
    player->AddCoin(amount, coinType, needEvent, eventDelay);
  } else {
    LogUtil::LogError("UnKnown reward type:" + kind);
    return false;
  }
  // The callback gets the amount as written in the text, so a doubled reward of 50 pays 100 and
  // reports 50.
  if (successCallback) successCallback(str, kind, amount);
  return true;
}

// ---- New-player day rewards ----

void GameData::SetLastGetNewPlayerRewardsTime(const DateTime& date) {
  GameData* root = Instance();
  // The same date again is ignored, so one claim cannot be counted twice.
  if (date == root->mLastGetNewPlayerRewardTime) return;
  root->mLastGetNewPlayerRewardTime = date;
  if (root->mNewPlayerRewardsTimes == 0) {
    root->mFirstGetNewPlayerRewardTime = date;
  } else if (root->mFirstGetNewPlayerRewardTime == DateTime::MinValue()) {
    // The first date is absent although claims exist, so it is rebuilt as one claim a day: a
    // fourth claim on the 10th, with 3 counted, gives the 7th. The count must therefore be raised
    // after this.
    root->mFirstGetNewPlayerRewardTime = date.AddDays(-root->mNewPlayerRewardsTimes);
  }
  root->mNewPlayerRewardsTimes += 1;
  root->Save();
}

void GameData::ResetGetNewPlayerRewardsTimes() {
  GameData* root = Instance();
  // With the count at 0, the next SetLastGetNewPlayerRewardsTime puts its own date in place of the
  // first date set below.
  root->mNewPlayerRewardsTimes = 0;
  const DateTime yesterday = DateTime::Now().AddDays(-1);
  root->mFirstGetNewPlayerRewardTime = yesterday;
  root->mLastGetNewPlayerRewardTime = yesterday;
}

// ---- Rewarded-video day counters ----

int GameData::GetVideoADDay() { return OPrefs::GetValue<int>(OPrefs::KEY_VIDEO_AD_DAY, 0); }
void GameData::SetVideoADDay(int day) { OPrefs::SetValue(OPrefs::KEY_VIDEO_AD_DAY, day); }
int GameData::GetVideoADWatchCount() { return OPrefs::GetValue<int>(OPrefs::KEY_VIDEO_AD_WATCH_COUNT, 0); }
void GameData::SetVideoADWatchCount(int count) { OPrefs::SetValue(OPrefs::KEY_VIDEO_AD_WATCH_COUNT, count); }
int GameData::GetVideoADCount() { return OPrefs::GetValue<int>(OPrefs::KEY_VIDEO_AD_COUNT, 0); }
void GameData::SeVideoADCount(int count) { OPrefs::SetValue(OPrefs::KEY_VIDEO_AD_COUNT, count); }

// Gives the videos left today, and also writes: the first call on a new day stores the day and
// clears both counters. Days are numbered from 1 January 1970.
int GameData::GetVideoADCountForToday() {
  const int today = static_cast<int>((DateTime::Now() - DateTime(1970, 1, 1)).Days());
  const int videoTimes = Instance()->Settings().VideoTimes();
  const int day = GetVideoADDay();
  if (day < today) {
    SetVideoADDay(today);
    SetVideoADWatchCount(0);
    SeVideoADCount(0);
    return videoTimes;
  }
  // The stored day lies ahead of today, as after the clock was set back; no videos are granted
  // until that day is reached.
  if (day != today) return 0;
  const int older = GetVideoADCount();
  // A value under this key is a number of videos left, and it is turned into a number watched.
  // With 5 allowed and 2 left, 3 are stored as watched and 2 is returned; the next call gets the
  // same 2 from 5 - 3.
  if (older > 0) {
    SeVideoADCount(0);
    SetVideoADWatchCount(videoTimes - older);
    return older;
  }
  return videoTimes - GetVideoADWatchCount();
}

// Counts one watched video and returns what is left: with 5 allowed and 1 watched, the count
// becomes 2 and the result is 3.
int GameData::DecreaseVideoADCount() {
  // The day's counters roll first, so the first video of a new day is counted on that day
  // instead of being wiped by the roll.
  GetVideoADCountForToday();
  IncreaseVideoADWatchCount();
  return GetVideoADCountForToday();
}

void GameData::IncreaseVideoADWatchCount() { SetVideoADWatchCount(GetVideoADWatchCount() + 1); }

// ---- Flags and counters ----

int GameData::GamePlayTime() { return OPrefs::GetValue<int>(OPrefs::KEY_GAME_PLAYTIME, 0); }
void GameData::SetGamePlayTime(int seconds) { OPrefs::SetValue(OPrefs::KEY_GAME_PLAYTIME, seconds); }
DateTime GameData::TodayOnlineMoment() { return ReadDate(OPrefs::KEY_TODAY_ONLINEMOMENT); }
void GameData::SetTodayOnlineMoment(const DateTime& moment) { OPrefs::SetValue(OPrefs::KEY_TODAY_ONLINEMOMENT, moment); }
int GameData::TodayOnlineTime() { return OPrefs::GetValue<int>(OPrefs::KEY_TODAY_ONLINETIME, 0); }
void GameData::SetTodayOnlineTime(int seconds) { OPrefs::SetValue(OPrefs::KEY_TODAY_ONLINETIME, seconds); }
DateTime GameData::LastGotReward() { return ReadDate(OPrefs::KEY_LAST_GOT_TIMEREWARD); }
void GameData::SetLastGotReward(const DateTime& time) { OPrefs::SetValue(OPrefs::KEY_LAST_GOT_TIMEREWARD, time); }
// Just the value 1 counts as yes, while the guide flags below accept any value other than 0.
bool GameData::IsRateus() { return OPrefs::GetValue<int>(OPrefs::KEY_RATE_US) == 1; }
void GameData::SetIsRateus(bool value) { OPrefs::SetValue(OPrefs::KEY_RATE_US, value ? 1 : 0); }
bool GameData::IsCoinTipUser() { return OPrefs::GetValue<int>(OPrefs::KEY_IS_COINTIP_USER) == 1; }
void GameData::SetIsCoinTipUser(bool value) { OPrefs::SetValue(OPrefs::KEY_IS_COINTIP_USER, value ? 1 : 0); }

bool GameData::IsNumberGuideLevelDone(int level) {
  return OPrefs::GetValue<int>(NumberKey(OPrefs::KEY_NUMBER_GUIDE_LEVEL, level)) != 0;
}
void GameData::SetNumberGuideLevelDone(int level) { OPrefs::SetValue(NumberKey(OPrefs::KEY_NUMBER_GUIDE_LEVEL, level), 1); }

// The level is kept per mode, with -1 when none is stored. The done flags below use a different
// key and their own number.
int GameData::GetDotLineGuideLevel(int mode) {
  return OPrefs::GetValue<int>(NumberKey(OPrefs::KEY_DOTLINE_GUIDE_LEVEL_MODE, mode), -1);
}
void GameData::SetDotLineGuideLevel(int mode, int level) {
  OPrefs::SetValue(NumberKey(OPrefs::KEY_DOTLINE_GUIDE_LEVEL_MODE, mode), level);
}
bool GameData::IsDotLineGuideLevelDone(int number) {
  return OPrefs::GetValue<int>(NumberKey(OPrefs::KEY_DOTLINE_GUIDE_LEVEL_DONE, number)) != 0;
}
void GameData::SetDotLineGuideLevelDone(int number) {
  OPrefs::SetValue(NumberKey(OPrefs::KEY_DOTLINE_GUIDE_LEVEL_DONE, number), 1);
}

bool GameData::IsNewGameShown(GameType gameType) {
  return OPrefs::GetValue<int>(GameKey(OPrefs::KEY_NEW_GAME_SHOWN, gameType)) != 0;
}
void GameData::SetNewGameShown(GameType gameType) { OPrefs::SetValue(GameKey(OPrefs::KEY_NEW_GAME_SHOWN, gameType), 1); }

bool GameData::IsDelayDialogDisplay() { return OPrefs::GetValue<int>(OPrefs::KEY_DELAY_DIALOG_DISPLAY) != 0; }
void GameData::SetDelayDialogDisplay(bool value) { OPrefs::SetValue(OPrefs::KEY_DELAY_DIALOG_DISPLAY, value ? 1 : 0); }

// Stored the other way round: 0 means the dot is needed and 1 that it is not. Getter and setter
// must keep the same sense.
bool GameData::IsNeedRedDot(const std::string& name) {
  return OPrefs::GetValue<int>(std::string(OPrefs::KEY_NEED_RED_DOT) + name) == 0;
}
void GameData::SetNeedRedDot(const std::string& name, bool isNeed) {
  OPrefs::SetValue(std::string(OPrefs::KEY_NEED_RED_DOT) + name, isNeed ? 0 : 1);
}

// ---- Upgrade ----

void GameData::SwapGameData(GameType g1, GameType g2) {
  GameData* root = Instance();
  // Progress and enter-level log are swapped together, so both stay filed under the same game.
  root->mGameLevelData.SwapProgress(g1, g2);
  root->mGameEnterLevelData->SwapEnterLevelLog(g1, g2);
  if (root->mLastPaly == g2) SetLastPlayGame(g1);
  // Needed because SetLastPlayGame runs in one case only; without this call the swap would
  // otherwise stay in memory.
  root->Save();
}
