// The server-settings sections that hold their tables as list texts, and their lookups.
//
// Every list is one JSON text split by CoreExtension::ConfigSplit (',' and '，', empty
// entries dropped). Numbers are converted one of three ways: ToInt32 (CoreExtension,
// logs "toInt32 error:" and gives 0 for a bad text), Parse and Convert (strict decimal
// integers that throw std::invalid_argument; the base hook then logs the failure). Tables
// keep the first value of a repeated key; lookups of a missing key give 0 or empty.
// The derived tables are not part of the JSON form (except unlock.unlockGameCoin, which
// the JSON may also carry).
// Sections reading the catalogue (gameUnclock, unlock) must be read after
// Orvo::GameConfig is initialised. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/common/baseStringData.h"
#include "data/prefs/JsonHelper.h"
#include "framework/core/DateTime.h"
#include "framework/text/enLanguage.h"

namespace server_data {
// Strict decimal integer (Parse / Convert); throws std::invalid_argument.
int32_t ParseInt(const std::string& text);
// Splits a time of day at ':' and '：', empty parts dropped.
std::vector<std::string> SplitTime(std::string_view text);
}  // namespace server_data

class gameExperience : public baseStringData {
 public:
  std::string sectionName;
  std::string experience;

  std::map<std::string, int> gameExps;
  std::vector<std::string> gameDiffculties;
  bool isInit = false;

  int GetExp(const std::string& difficulty) const;
  int GetDifficultyIndex(const std::string& difficulty) const;

  template <class V>
  void JsonFields(V& v) {
    v.Field("sectionName", sectionName);
    v.Field("experience", experience);
  }

 protected:
  void Init() override;
};

class userLevel : public baseStringData {
 public:
  std::string level;
  std::string experience;
  std::string coin;
  float coinMultiple = 0;

  std::map<int, int> level2exp;
  std::map<int, int> level2coin;
  int maxLevel = 200;

  int GetLevelExp(int lv) const;
  // Coins × coinMultiple, the fraction dropped.
  int GetLevelUpCoin(int lv) const;
  int GetMaxlevel() const { return maxLevel; }

  template <class V>
  void JsonFields(V& v) {
    v.Field("level", level);
    v.Field("experience", experience);
    v.Field("coin", coin);
    v.Field("coinMultiple", coinMultiple);
  }

 protected:
  void Init() override;
};

class gameUnclock : public baseStringData {
 public:
  std::string gameName;
  std::string unlockLevel;
  std::string unlockCoin;

  OrderedMap<std::string, int> unlockGameLevel;
  OrderedMap<std::string, int> unlockGameCoin;

  // Names of the games whose unlock level is at most lv, in table order.
  std::vector<std::string> GetLessEqualLevelGames(int lv) const;
  int GetUnlockGameLevel(const std::string& gameType) const { return unlockGameLevel.TryGet(gameType); }
  int GetUnlockGameCoin(const std::string& gameType) const { return unlockGameCoin.TryGet(gameType); }

  template <class V>
  void JsonFields(V& v) {
    v.Field("gameName", gameName);
    v.Field("unlockLevel", unlockLevel);
    v.Field("unlockCoin", unlockCoin);
  }

 protected:
  void Init() override;
};

class unlock : public baseStringData {
 public:
  std::string GameName;
  std::string Reward;

  OrderedMap<std::string, int> unlockGameCoin;
  int GetUnlockReward(const std::string& gameType) const { return unlockGameCoin.TryGet(gameType); }

  template <class V>
  void JsonFields(V& v) {
    v.Field("GameName", GameName);
    v.Field("Reward", Reward);
    v.Field("unlockGameCoin", unlockGameCoinJson_);
  }

 protected:
  void Init() override;

 private:
  OJson unlockGameCoinJson_ = OJson::object();  // mirrors unlockGameCoin in the JSON form
};

// "playerLevel" and "puzzleCompleted" of the missions: targets and their coin rewards.
class targetRewardData : public baseStringData {
 public:
  std::string Target;
  std::string Reward;

  OrderedMap<int, int> levelRewards;
  std::vector<int> targets;

  int GetReward(int target) const { return levelRewards.TryGet(target); }

  template <class V>
  void JsonFields(V& v) {
    v.Field("Target", Target);
    v.Field("Reward", Reward);
  }

 protected:
  void Init() override;
};

class playerLevel : public targetRewardData {};
class puzzleCompleted : public targetRewardData {};

class newPlayerReward : public baseStringData {
 public:
  std::string value;
  std::string circleSwitch;

  std::map<int, std::string> playerRewards;
  std::vector<int> coinRewards;

  int GetDaysCount() const { return static_cast<int>(playerRewards.size()); }
  std::optional<std::string> GetRewardStr(int day) const;
  const std::map<int, std::string>& GetRewards() const { return playerRewards; }
  // False for an empty coin list.
  bool IsLastCoinIndex(int itemValue) const;
  bool GetCircleSwitch() const;

  template <class V>
  void JsonFields(V& v) {
    v.Field("value", value);
    v.Field("circleSwitch", circleSwitch);
  }

 protected:
  void Init() override;
};

struct TimeRewardItem {
  int beginValue = 0;
  int endValue = 0;
  std::string rewardStr;
};

class timedReward : public baseStringData {
 public:
  std::string probability;
  std::string value;
  double time = 0;  // minutes between two timed rewards

  std::vector<TimeRewardItem> rewards;
  std::vector<int> coinRewards;

  // Empty when the section was refused (unequal lists, no reward, a negative or zero total weight).
  const std::vector<TimeRewardItem>& GetRewards() const { return rewards; }
  const TimeRewardItem& GetReward(int idx) const { return rewards.at(static_cast<size_t>(idx)); }
  // One item drawn by weight and its index; null (idx -1) when nothing can be drawn.
  const TimeRewardItem* GetLuckReward(int& idx) const;
  int GetCoinIndex(int v) const;
  bool IsLastCoinIndex(int itemValue) const;
  // The random source of the draws (tests seed it).
  static std::mt19937& Random();

  template <class V>
  void JsonFields(V& v) {
    v.Field("probability", probability);
    v.Field("value", value);
    v.Field("time", time);
  }

 protected:
  void Init() override;
};

class adsettings : public baseStringData {
 public:
  int videoTimes = 0;
  int videoReward = 0;
  int insetDisplayInterval = 0;
  int insertIntervalTime = 0;
  std::string insertDisplayScene;
  int adDisplayLevel = 0;
  int bannerAdDisplayLevel = 0;
  int nativeAdDisplayLevel = 0;
  int pauseInterval = 0;
  float insertDelayProbability = 0;
  std::string innerAdsSwitch;
  int levelUpVideo = 0;

  std::vector<std::string> m_insertDisplayScenes;

  bool ContainScene(const std::string& name) const;
  bool IsInnerAdsSwitchOn() const;

  template <class V>
  void JsonFields(V& v) {
    v.Field("videoTimes", videoTimes);
    v.Field("videoReward", videoReward);
    v.Field("insetDisplayInterval", insetDisplayInterval);
    v.Field("insertIntervalTime", insertIntervalTime);
    v.Field("insertDisplayScene", insertDisplayScene);
    v.Field("adDisplayLevel", adDisplayLevel);
    v.Field("bannerAdDisplayLevel", bannerAdDisplayLevel);
    v.Field("nativeAdDisplayLevel", nativeAdDisplayLevel);
    v.Field("pauseInterval", pauseInterval);
    v.Field("insertDelayProbability", insertDelayProbability);
    v.Field("innerAdsSwitch", innerAdsSwitch);
    v.Field("levelUpVideo", levelUpVideo);
  }

 protected:
  void Init() override;
};

// "pushActiveUser" and "pushDailyReward": switch, text, time of day, texts by language.
class pushTimedData : public baseStringData {
 public:
  std::string pushSwitch;
  std::string pushText;
  std::string pushTime;
  std::map<std::string, std::string> multi_pushText;

  DateTime PushTime = DateTime::Today();

  bool IsEnable() const;
  std::optional<std::string> GetPushText(enLanguage language) const;

  template <class V>
  void JsonFields(V& v) {
    v.Field("pushSwitch", pushSwitch);
    v.Field("pushText", pushText);
    v.Field("pushTime", pushTime);
    v.Field("multi_pushText", multi_pushText);
  }

 protected:
  void Init() override;
};

class pushActiveUser : public pushTimedData {};
class pushDailyReward : public pushTimedData {};
