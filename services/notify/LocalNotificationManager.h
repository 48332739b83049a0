// LocalNotificationManager: schedules the local notifications when the app loses focus and
// cancels them when it regains it (a component singleton kept across scenes).
//
// Contract:
// - Initialize() (the creation step and the launcher): starts the plug-in with the
//   test-client flag (OLocalNotification::Initialize); when the conditions exist, stops.
//   Otherwise builds one condition per entry of the table, in order ("pushLevelUp",
//   "pushSectionPass", "pushNoCoin", "pushGiveUpGame", "pushMission", "pushNoActive"); one
//   whose push settings are missing is logged and left out. Then cancels every id.
// - Focus lost with the preference "KIVORA_NOTIFICATION_SWITCH" on (on when absent):
//   SetNotificationInfo(). Focus gained, or lost with the switch off: clearNotifications().
// - UpdateNoficication(value) (the settings switch): cancels every id, then
//   SetNotificationInfo() when value is true.
// - ReisterNotifications(): over the conditions in order, with a table of used fire times:
//   a condition whose GetRealPushTime() is already used, or that does not register, is
//   skipped; else its time is recorded, and a one-shot condition hands its time on to the
//   first other condition (by id) whose switch is on, whose test holds and whose push time
//   has the same hour, minute and second (isEqualMonent), which is scheduled a day later.
//   So conditions that share a time of day never fire on the same day.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/Singleton.h"
#include "services/notify/NotificationConditions.h"

class LocalNotificationManager : public BaseMonoSingleton<LocalNotificationManager> {
 public:
  using ConditionTable = std::vector<std::pair<std::string, std::shared_ptr<BaseNotificationCondition>>>;

  void Initialize() override;
  void UpdateNoficication(bool value);
  void clearNotifications();
  void SetNotificationInfo();
  void ReisterNotifications();
  void RegisterRepeatNotification(int id, const DateTime& dateTime);
  std::optional<std::pair<std::string, std::shared_ptr<BaseNotificationCondition>>> GetNoficicationByTime(
      int id, const DateTime& dateTime);
  static bool isEqualMonent(const DateTime& dt1, const DateTime& dt2);
  const ConditionTable& GetNotificationConditions() const { return notificationConditions; }
  const std::vector<int>& GetNotificationIds() const { return notificationIds; }

  void initActiveUserNotification();
  void initDailyRewardNotification();

  bool started() const { return started_; }
  bool testFlag() const { return testFlag_; }
  // Forgets the conditions (tests rebuild them from other settings).
  void ResetForTests();

 protected:
  void OnApplicationFocus(bool focused) override;

 private:
  ConditionTable notificationConditions;
  std::vector<int> notificationIds;
  bool started_ = false;
  bool testFlag_ = false;
};
