// The local-notification conditions: what is scheduled for the player when the app goes
// away, each with an id, its switch, its time of day and its text from the push settings of
// the server settings (BasePushData).
//
// BaseNotificationCondition:
// - id, strSwitch (on only when it equals "on" exactly), pushName (its key in the manager's
//   table), pushTime (time of day; the date is ignored; 18:00:00 until the section's value
//   replaces it).
// - GetRealPushTime(): tomorrow at pushTime's hour, minute and second.
// - RegisterNotification(intervalOneDay): when the switch is on and CheckCondition() holds,
//   schedules the condition for GetRealPushTime() (one day later with intervalOneDay), title
//   the product name, text tryGetPushText(), in the effective language: repeating every day
//   when IsRepeat(), else once; answers whether it scheduled.
// - tryGetPushText(): GetPushText(), or "" (logged) when it throws; a missing language entry
//   gives "".
// The six conditions (key, class, id, test, repeat):
//   "pushLevelUp" LevelUpNotification 1: 1 - exp / exp needed for the next level is at most
//     pushCondition; text formatted with "<missing share in percent, halves to even>%"; daily.
//   "pushSectionPass" SectionWillPassNotification 2: some started world has 1 to
//     pushCondition levels left; text formatted with game name, world name, levels left; daily.
//   "pushNoCoin" NoCoinsNotification 3: more than 2 active days in a row and fewer coins than
//     pushCondition; once.
//   "pushGiveUpGame" GiveUpGameNotification 4: at least 3 recorded days, each with more than
//     pushCondition levels; once.
//   "pushMission" MissionHasCollectNotification 5: a mission reward waits (TaskManager);
//     daily.
//   "pushNoActive" NotActiveTodayCondition 6: always; daily.
// A condition is built from its section of the server settings; a missing section throws.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/config/BasePushData.h"
#include "framework/core/DateTime.h"

class BaseNotificationCondition {
 public:
  BaseNotificationCondition(int id, const BasePushData* data);
  virtual ~BaseNotificationCondition() = default;

  virtual std::string ToString() const;
  virtual bool RegisterNotification(bool intervalOneDay);
  virtual bool IsRepeat() const { return true; }
  virtual std::string GetPushText() = 0;
  virtual bool CheckCondition() = 0;

  int GetId() const { return id; }
  DateTime GetPushTime() const { return pushTime; }
  DateTime GetRealPushTime() const;
  bool IsSwitchOn() const { return strSwitch == "on"; }
  void SetPushName(const std::string& name) { pushName = name; }
  const std::string& GetPushName() const { return pushName; }
  std::string tryGetPushText();

  // The name of the effective language (the notification's country).
  static std::string LanguageName();

 protected:
  int id = 0;
  std::string strSwitch;
  std::string pushName;
  DateTime pushTime;
  const BasePushData* data = nullptr;
  std::shared_ptr<const void> keep_;  // the server settings that hold `data`
};

class LevelUpNotification : public BaseNotificationCondition {
 public:
  LevelUpNotification();
  std::string GetPushText() override;
  bool CheckCondition() override;
  // 1 - exp / exp needed for the next level.
  static float MissingShare();

 private:
  float condition = 0;
};

class SectionWillPassNotification : public BaseNotificationCondition {
 public:
  SectionWillPassNotification();
  std::string GetPushText() override;
  bool CheckCondition() override;
  std::string gameName, sectionName;
  int needSectionCount = 0;

 private:
  int condition = 0;
};

class NoCoinsNotification : public BaseNotificationCondition {
 public:
  NoCoinsNotification();
  bool IsRepeat() const override { return false; }
  std::string GetPushText() override;
  bool CheckCondition() override;

 private:
  int condition = 0;
};

class GiveUpGameNotification : public BaseNotificationCondition {
 public:
  GiveUpGameNotification();
  bool IsRepeat() const override { return false; }
  std::string GetPushText() override;
  bool CheckCondition() override;

 private:
  int condition = 0;
};

class MissionHasCollectNotification : public BaseNotificationCondition {
 public:
  MissionHasCollectNotification();
  std::string GetPushText() override;
  bool CheckCondition() override;
  // Whether a mission reward waits to be collected: the mission manager's hasNewReward(),
  // installed by game/ (tests replace it); unset: none waits.
  static inline std::function<bool()> HasMissionReward;
};

class NotActiveTodayCondition : public BaseNotificationCondition {
 public:
  NotActiveTodayCondition();
  std::string GetPushText() override;
  bool CheckCondition() override { return true; }
};
