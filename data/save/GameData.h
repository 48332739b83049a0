// GameData: the root of the player's saved state, one per run (GameData::Instance()).
//
// Contract:
// - Stored under "KIVORA_GAMEDATA" as one JSON object with exactly the members "player",
//   "level", "unlocks", "lastPlay", "lastRealPlay", "newPlayerRewardsTimes",
//   "lastNewPlayerRewardTime", "firstGetNewPlayerRewardTime", "halfOffOverTime". The entered
//   levels, the activity record, the trial lists and the small flags live under keys of
//   their own. Every write goes to the store whether or not a network is up.
// - Instance() never answers null. The first call loads the stored root; an absent or empty
//   text creates a new root (NewPlayer, stored at once). A stored text that cannot be read
//   (not JSON, wrong types, "null") is logged, copied to a backup key ("KIVORA_GAMEDATA_BACKUP",
//   else with "_1", "_2", ... appended), checked, reported, and only then replaced by a new
//   root; when the copy cannot be written the new root lives in memory only and the damaged
//   text is left untouched for the run. A readable but inconsistent root ("level" null, or
//   experience or level above 0 with no completed level) is logged, reported and used.
// - Initialize(settings) (once, at start-up) wires the saving handlers, gives a new player
//   the initial coins at level 0, sets the level cap, unlocks the games whose unlock level is
//   reached, reads the trial lists and saves; a fault is logged ("GameData Initialize:") and
//   the root is saved as it stands. A loaded root's values out of range are clamped first,
//   each with an error line: coins below 0 or above PlayerData::kMaxCoin, negative
//   experience or level, a level past the settings' table, a section's progress past the
//   catalogue's levels, a star count below 0 or above the completed levels plus a century
//   of daily stars.
// - The root is saved on every player-record change (coins, experience, level-ups), on a
//   newly completed level, a changed last played game, a newly unlocked game, new-player
//   reward dates, the half-price period and a game swap. A star added alone is stored with
//   the next save.
// - Level-up: the level's coins are granted (kind levelup, no event) and the games of that
//   level are unlocked, reading the server settings afresh.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/save/GameEnterLevelRecordData.h"
#include "data/save/GameLevelData.h"
#include "data/save/GameUnlockData.h"
#include "data/save/PlayerActiveData.h"
#include "data/save/PlayerData.h"
#include "data/save/SaveConfig.h"
#include "engine/platform/Prefs.h"
#include "framework/core/DateTime.h"
#include "framework/core/Delegate.h"
#include "framework/core/GameType.h"

class GameData {
 public:
  static constexpr const char* BACKUP_KEY = "KIVORA_GAMEDATA_BACKUP";
  static constexpr int kHintCoin = 100;
  static constexpr int kHalfHintCoin = 50;

  GameData();
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  // ---- Root and records ----
  static GameData* Instance();
  // serverData is kept (not owned) and must live for the run.
  void Initialize(const ISaveServerSettings& serverData);
  // Initialize with the settings registered in SaveConfig.
  void Initialize() { Initialize(SaveConfig::Server()); }
  void Save();
  // While one lives the root's saves are held back; the last one to end saves once when any
  // was asked for. Every store write made meanwhile (the root, mission records, reward flags)
  // is one group of the store (engine::Prefs::Transaction), so a reward's mark and its
  // payment are stored together or not at all.
  class SaveBatch {
   public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

   private:
    // Ends after the destructor's save, so that save is in the group it commits.
    engine::Prefs::Transaction group_;
  };
  static PlayerData* GetPlayerData() { return &Instance()->mPlayerData; }
  PlayerActiveData* PlayerActiveDataRecord();
  static PlayerActiveData* GetPlayerActiveData() { return Instance()->PlayerActiveDataRecord(); }
  static GameEnterLevelRecordData* GetGameEnterLevelData() { return Instance()->mGameEnterLevelData.get(); }
  static GameLevelData* GetGameLevelData() { return &Instance()->mGameLevelData; }
  static GameUnlockData* GetGameUnLockData() { return &Instance()->mGameUnlockData; }
  static GameUnlockData* GetTempGameUnlockData() { return &Instance()->mTempUnlockData; }
  static GameUnlockData* GetTempSectionUnlockData() { return &Instance()->mTempUnlockSectionData; }

  Orvo::MulticastDelegate<void(GameData&)> OnGameDataChangedEvent;
  bool NewPlayer = false;

  // ---- Progress ----
  static bool SetLevelCompleted(GameType gameType, int sectionId, int levelId);
  static int GetCompletedSectionCount(GameType gameType, int sectionId);
  // A completed level below a section's progress (or a replay): its id joins the section's
  // completed levels; saved with the next save.
  static void AddCompletedLevelId(GameType gameType, int sectionId, int levelId);
  // How many different levels of the section have been completed (not how far it has come).
  static int GetCompletedLevelIdCount(GameType gameType, int sectionId);
  static int GetAllCompletedSectionCount(GameType gameType);
  static int GetAllCompletedLevelsCount(GameType gameType);
  static int GelAllCompletedLevels();
  static bool IsForceNewbieGuide(GameType gameType);

  // ---- Last played ----
  static void SetLastPlayGame(GameType gameType);
  static GameType GetLastPlayGame() { return Instance()->mLastPaly; }
  static void SetLastRealPlayGame(GameType gameType);
  static GameType GetLastRealPlayGame() { return Instance()->mLastRealPlay; }
  static void SetLastPlaySection(GameType gameType, int sectionId);
  static int GetLastPlaySection(GameType gameType);
  static void SetLastPlayLevel(GameType gameType, int level);
  static int GetLastPlayLevel(GameType gameType);
  static void ResetLastPlayLevel(GameType gameType) { SetLastPlayLevel(gameType, -1); }

  // ---- Economy ----
  static int GetHintCoin() { return IsInHalfOffTime() ? kHalfHintCoin : kHintCoin; }
  static bool DoCoinHint();
  static bool IsInHalfOffTime();
  static DateTime GetHalfOffOverTime() { return Instance()->mHalfOffOverTime; }
  static void AddHalfOverTime(double seconds);
  using RewardCallback = std::function<void(const std::string& reward, const std::string& kind, int amount)>;
  static bool DoAddRewardByStr(const std::string& str, enCoinChangeType enCoinChangeType, enXpChangeType enXpChangeType,
                               bool needEvent, float eventDelay, RewardCallback successCallback, bool isDouble);

  // ---- New-player day rewards ----
  static void SetLastGetNewPlayerRewardsTime(const DateTime& date);
  static DateTime GetLastGetNewPlayerRewardsTime() { return Instance()->mLastGetNewPlayerRewardTime; }
  static DateTime GetFirstGetNewPlayerRewardsTime() { return Instance()->mFirstGetNewPlayerRewardTime; }
  static int GetNewPlayerRewardsTimes() { return Instance()->mNewPlayerRewardsTimes; }
  static int GetNewPlayerRewardsIndex() { return Instance()->mNewPlayerRewardsTimes; }
  static void ResetGetNewPlayerRewardsTimes();

  // ---- Rewarded-video day counters ----
  static int GetVideoADDay();
  static void SetVideoADDay(int day);
  static int GetVideoADWatchCount();
  static void SetVideoADWatchCount(int count);
  // The older remaining count (obsolete; read only to convert it).
  static int GetVideoADCount();
  static void SeVideoADCount(int count);
  static int GetVideoADCountForToday();
  static int DecreaseVideoADCount();
  static void IncreaseVideoADWatchCount();

  // ---- Flags and counters under keys of their own ----
  static int GamePlayTime();
  static void SetGamePlayTime(int seconds);
  // The zero date when absent or unreadable.
  static DateTime TodayOnlineMoment();
  static void SetTodayOnlineMoment(const DateTime& moment);
  static int TodayOnlineTime();
  static void SetTodayOnlineTime(int seconds);
  // The zero date when absent or unreadable.
  static DateTime LastGotReward();
  static void SetLastGotReward(const DateTime& time);
  static int SingleGamePlayTime() { return singleGamePlayTime; }
  static void SetSingleGamePlayTime(int seconds) { singleGamePlayTime = seconds; }
  static bool IsRateus();
  static void SetIsRateus(bool value);
  static bool IsCoinTipUser();
  static void SetIsCoinTipUser(bool value);
  static bool IsNumberGuideLevelDone(int level);
  static void SetNumberGuideLevelDone(int level);
  static int GetDotLineGuideLevel(int mode);
  static void SetDotLineGuideLevel(int mode, int level);
  static bool IsDotLineGuideLevelDone(int number);
  static void SetDotLineGuideLevelDone(int number);
  static bool IsNewGameShown(GameType gameType);
  static void SetNewGameShown(GameType gameType);
  static bool IsDelayDialogDisplay();
  static void SetDelayDialogDisplay(bool value);
  static bool IsNeedRedDot(const std::string& name);
  static void SetNeedRedDot(const std::string& name, bool isNeed);

  // ---- Upgrade ----
  static void SwapGameData(GameType g1, GameType g2);

  // The key the last unreadable root was kept under ("" when none was, or the copy failed).
  static const std::string& LastBackupKey() { return lastBackupKey; }
  // Forgets the root (the next Instance() loads again); for tests of fresh runs.
  static void ResetForTests();

  template <class V>
  void JsonFields(V& v) {
    v.Field("player", mPlayerData);
    v.Field("level", mGameLevelData);
    v.Field("unlocks", mGameUnlockData);
    v.Field("lastPlay", mLastPaly);
    v.Field("lastRealPlay", mLastRealPlay);
    v.Field("newPlayerRewardsTimes", mNewPlayerRewardsTimes);
    v.Field("lastNewPlayerRewardTime", mLastGetNewPlayerRewardTime);
    v.Field("firstGetNewPlayerRewardTime", mFirstGetNewPlayerRewardTime);
    v.Field("halfOffOverTime", mHalfOffOverTime);
  }

 private:
  static void Load();
  static void StartFreshAfterDamage(const std::string& text, const std::string& reason);
  static void LogAndReport(const std::string& message);
  const ISaveServerSettings& Settings() const { return mServerData ? *mServerData : SaveConfig::Server(); }
  void RaiseChanged() { OnGameDataChangedEvent.Invoke(*this); }

  void OnPlayerValueChanged(PlayerData& player);
  void OnLevelUp(int preLevel, int level);
  void OnUnlocakNewGame(enUnlockGameType kind, const std::string& game);
  void OnDataChanged(GameData& root);

  PlayerData mPlayerData;
  std::shared_ptr<PlayerActiveData> _playerActiveData;
  std::unique_ptr<GameEnterLevelRecordData> mGameEnterLevelData;
  GameLevelData mGameLevelData;
  GameUnlockData mGameUnlockData{"", true};
  GameUnlockData mTempUnlockData{"KEY_GAME_TEMP_UNLOCK_GAME_DATA", true};
  GameUnlockData mTempUnlockSectionData{"KEY_GAME_TEMP_UNLOCK_SECTION_DATA", false};
  GameType mLastPaly = GameType::UNKNOW;
  GameType mLastRealPlay = GameType::UNKNOW;
  int mNewPlayerRewardsTimes = 0;
  DateTime mLastGetNewPlayerRewardTime;
  DateTime mFirstGetNewPlayerRewardTime;
  DateTime mHalfOffOverTime;
  const ISaveServerSettings* mServerData = nullptr;

  static inline std::shared_ptr<GameData> _instance;
  static inline int singleGamePlayTime = 0;
  static inline std::string lastBackupKey;
  static inline int batchDepth = 0;
  static inline bool batchPending = false;
};
