// ServerData: the server settings (the built-in JSON resource "json_data", the same shape as
// the "data" member of the maker's settings query): coins, hint guide time, the player-level
// table, experience per section difficulty, game unlocks, new-player and timed rewards, ad
// numbers, mission targets and local-notification texts.
//
// Each section is a shared record that stays null when its key is absent (HasNullData tells
// whether any of the sixteen is missing); keys that are not listed are ignored. The list
// sections parse their texts into tables while being read (ServerDataSections.h). A text
// that is not JSON, or a member of the wrong JSON type, throws (JsonHelper).
// ServerConfigResponse is the settings query's envelope {"code", "msg", "data"}.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/config/BasePushData.h"
#include "data/config/ServerDataSections.h"
#include "data/prefs/JsonHelper.h"

class global {
 public:
  int hintCost = 0;
  int initialCoin = 0;
  int hintGuideTime = 0;
  float levelUpReward = 0;
  int temporaryUnlockLevel = 0;
  int trialSectionLevel = 0;

  template <class V>
  void JsonFields(V& v) {
    v.Field("hintCost", hintCost);
    v.Field("initialCoin", initialCoin);
    v.Field("hintGuideTime", hintGuideTime);
    v.Field("levelUpReward", levelUpReward);
    v.Field("temporaryUnlockLevel", temporaryUnlockLevel);
    v.Field("trialSectionLevel", trialSectionLevel);
  }
};

// A daily task with a coin reward ("dailyPuzzleCompleted", "dailyGameTime").
struct missionCoinTask {
  int Target = 0;
  int Reward = 0;
  template <class V>
  void JsonFields(V& v) {
    v.Field("Target", Target);
    v.Field("Reward", Reward);
  }
};

// A daily task with a reward string ("dailyHint", "dailyVideo").
struct missionRewardTask {
  int Target = 0;
  std::string Reward;
  template <class V>
  void JsonFields(V& v) {
    v.Field("Target", Target);
    v.Field("Reward", Reward);
  }
};

class mission {
 public:
  std::shared_ptr<::playerLevel> playerLevel;
  std::shared_ptr<::unlock> unlock;
  std::shared_ptr<missionCoinTask> dailyPuzzleCompleted;
  std::shared_ptr<::puzzleCompleted> puzzleCompleted;
  std::shared_ptr<missionRewardTask> dailyHint;
  std::shared_ptr<missionCoinTask> dailyGameTime;
  std::shared_ptr<missionRewardTask> dailyVideo;

  template <class V>
  void JsonFields(V& v) {
    v.Field("playerLevel", playerLevel);
    v.Field("unlock", unlock);
    v.Field("dailyPuzzleCompleted", dailyPuzzleCompleted);
    v.Field("puzzleCompleted", puzzleCompleted);
    v.Field("dailyHint", dailyHint);
    v.Field("dailyGameTime", dailyGameTime);
    v.Field("dailyVideo", dailyVideo);
  }
};

class ServerData {
 public:
  std::shared_ptr<::global> global;
  std::shared_ptr<::gameExperience> gameExperience;
  std::shared_ptr<::userLevel> userLevel;
  std::shared_ptr<::gameUnclock> gameUnclock;
  std::shared_ptr<::newPlayerReward> newPlayerReward;
  std::shared_ptr<::timedReward> timedReward;
  std::shared_ptr<::adsettings> adsettings;
  std::shared_ptr<::mission> mission;
  std::shared_ptr<::pushActiveUser> pushActiveUser;
  std::shared_ptr<::pushDailyReward> pushDailyReward;
  std::shared_ptr<::pushLevelUp> pushLevelUp;
  std::shared_ptr<::pushSectionPass> pushSectionPass;
  std::shared_ptr<::pushNoCoin> pushNoCoin;
  std::shared_ptr<::pushGiveUpGame> pushGiveUpGame;
  std::shared_ptr<::pushMission> pushMission;
  std::shared_ptr<::pushNoActive> pushNoActive;
  int version = 0;

  // True when any of the sixteen sections is absent.
  bool HasNullData() const;
  // Writes the JSON text to the file unless a section is missing ("failed to save server
  // data because of error data." logged). True when written.
  bool Save(const std::string& filePath) const;
  std::string GetJsonString() const;

  template <class V>
  void JsonFields(V& v) {
    v.Field("global", global);
    v.Field("gameExperience", gameExperience);
    v.Field("userLevel", userLevel);
    v.Field("gameUnclock", gameUnclock);
    v.Field("newPlayerReward", newPlayerReward);
    v.Field("timedReward", timedReward);
    v.Field("adsettings", adsettings);
    v.Field("mission", mission);
    v.Field("pushActiveUser", pushActiveUser);
    v.Field("pushDailyReward", pushDailyReward);
    v.Field("pushLevelUp", pushLevelUp);
    v.Field("pushSectionPass", pushSectionPass);
    v.Field("pushNoCoin", pushNoCoin);
    v.Field("pushGiveUpGame", pushGiveUpGame);
    v.Field("pushMission", pushMission);
    v.Field("pushNoActive", pushNoActive);
    v.Field("version", version);
  }
};

struct ServerConfigResponse {
  int code = 0;
  std::string msg;
  std::shared_ptr<ServerData> data;

  template <class V>
  void JsonFields(V& v) {
    v.Field("code", code);
    v.Field("msg", msg);
    v.Field("data", data);
  }
};

// The protocol-buffer bytes of the settings cache (their JSON text in one field), and back.
std::vector<uint8_t> SerializeServerData(const ServerData& data);
std::shared_ptr<ServerData> DeserializeServerData(const std::vector<uint8_t>& bytes);
