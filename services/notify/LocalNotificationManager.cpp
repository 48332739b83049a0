/*
 * Schedules local notifications when the app loses focus and clears them when it comes back.
 * Initialize builds the conditions from a fixed table and gathers their ids, which every clearing
 * call relies on. On registration each condition supplies its push time and decides whether it
 * registers, and a one-time notification may bring in another condition at the same time of day.
 * Two further daily notifications are built straight from the server configuration and bypass the
 * condition list.
 */
#include "services/notify/LocalNotificationManager.h"

#include <functional>

#include "data/config/ServerConfig.h"
#include "data/prefs/OPrefs.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/text/LanguagesManager.h"
#include "services/notify/OLocalNotification.h"
#include "services/support/DeviceInfo.h"

namespace {

using Factory = std::function<std::shared_ptr<BaseNotificationCondition>()>;

// The order is a priority: ReisterNotifications walks the list built from it, and the first
// condition to register at a time keeps it. Factories delay construction until Initialize, where
// an exception can be caught per entry.
const std::vector<std::pair<std::string, Factory>>& Notifications() {
  static const std::vector<std::pair<std::string, Factory>> table = {
      {"pushLevelUp", [] { return std::make_shared<LevelUpNotification>(); }},
      {"pushSectionPass", [] { return std::make_shared<SectionWillPassNotification>(); }},
      {"pushNoCoin", [] { return std::make_shared<NoCoinsNotification>(); }},
      {"pushGiveUpGame", [] { return std::make_shared<GiveUpGameNotification>(); }},
      {"pushMission", [] { return std::make_shared<MissionHasCollectNotification>(); }},
      {"pushNoActive", [] { return std::make_shared<NotActiveTodayCondition>(); }},
  };
  return table;
}

}  // namespace

void LocalNotificationManager::Initialize() {
  started_ = true;
  testFlag_ = ClientVersion::IsTestClient();
  OLocalNotification::Initialize(testFlag_);
  // A repeated call refreshes the test flag but neither rebuilds the conditions nor clears
  // notifications. If every condition failed before, the list is empty and they are tried again.
  if (!notificationConditions.empty()) return;
  for (const auto& [key, make] : Notifications()) {
    // Caught inside the loop so that one failing condition does not keep the later ones out.
    try {
      std::shared_ptr<BaseNotificationCondition> condition = make();
      condition->SetPushName(key);
      bool present = false;
      for (const auto& entry : notificationConditions) present = present || entry.first == key;
      if (present) continue;
      notificationConditions.emplace_back(key, condition);
      notificationIds.push_back(condition->GetId());
    } catch (const std::exception& e) {
      LogUtil::LogError("LocalNotificationManager: the condition " + key + " is left out: " + e.what());
    }
  }
  // Must follow the loop, because clearing works from the ids gathered there.
  clearNotifications();
}

void LocalNotificationManager::clearNotifications() { OLocalNotification::ClearNotifications(notificationIds); }

void LocalNotificationManager::SetNotificationInfo() {
  // The default of true means that a player who never touched the switch gets notifications.
  if (OPrefs::GetValue<bool>(OPrefs::KEY_NOTIFICATION_SWITCH, true)) ReisterNotifications();
}

// A true value is not enough: SetNotificationInfo reads the saved switch again, so the caller has
// to store the preference before calling this.
void LocalNotificationManager::UpdateNoficication(bool value) {
  clearNotifications();
  if (value) SetNotificationInfo();
}

// Losing focus with the switch off also ends in the clearing call.
void LocalNotificationManager::OnApplicationFocus(bool focused) {
  if (!focused && OPrefs::GetValue<bool>(OPrefs::KEY_NOTIFICATION_SWITCH, true)) {
    SetNotificationInfo();
    return;
  }
  clearNotifications();
}

// Compares the time of day to the second and ignores the date, so 20:00:00 today equals 20:00:00
// tomorrow.
bool LocalNotificationManager::isEqualMonent(const DateTime& dt1, const DateTime& dt2) {
  return dt1.Hour() == dt2.Hour() && dt1.Minute() == dt2.Minute() && dt1.Second() == dt2.Second();
}

void LocalNotificationManager::ReisterNotifications() {
  std::map<DateTime, bool> used;
  for (const auto& [key, condition] : notificationConditions) {
    const DateTime time = condition->GetRealPushTime();
    // The time is tested first, so a condition whose slot is taken is not asked to register. A
    // refused registration leaves the slot free: if A and B share a time and A returns false, B
    // can still have it. Unlike isEqualMonent, this compares whole DateTime values.
    if (used.count(time) || !condition->RegisterNotification(false)) continue;
    used[time] = condition->IsRepeat();
    // A one-time notification would leave later days empty, so another condition for the same time
    // of day is looked up and registered with true.
    if (!condition->IsRepeat()) RegisterRepeatNotification(condition->GetId(), time);
  }
}

// Takes the first match in table order and compares GetPushTime, not the GetRealPushTime used for
// registration. Without a match the caller registers nothing more.
std::optional<std::pair<std::string, std::shared_ptr<BaseNotificationCondition>>>
LocalNotificationManager::GetNoficicationByTime(int id, const DateTime& dateTime) {
  for (const auto& entry : notificationConditions) {
    const auto& c = entry.second;
    if (c->GetId() != id && c->IsSwitchOn() && c->CheckCondition() && isEqualMonent(c->GetPushTime(), dateTime))
      return entry;
  }
  return std::nullopt;
}

void LocalNotificationManager::RegisterRepeatNotification(int id, const DateTime& dateTime) {
  if (auto next = GetNoficicationByTime(id, dateTime)) next->second->RegisterNotification(true);
}

void LocalNotificationManager::initActiveUserNotification() {
  ServerConfig* config = ServerConfig::Instance();
  ServerData* s = config ? config->GetServerData().get() : nullptr;
  if (!s || !s->pushActiveUser || !s->pushActiveUser->IsEnable()) return;
  const DateTime t = s->pushActiveUser->PushTime;
  // Only the time of day of PushTime is used: 19:30 first fires tomorrow at 19:30, then every
  // 86400 seconds, which is one day.
  const DateTime fire = DateTime::Today().AddDays(1).AddHours(t.Hour()).AddMinutes(t.Minute()).AddSeconds(t.Second());
  OLocalNotification::SendRepeatingNotification(1, fire, TimeSpan::FromSeconds(86400), DeviceInfo::ProductName(),
                                                s->pushActiveUser->GetPushText(LanguagesManager::Instance() ? LanguagesManager::Instance()->GetLanguageType() : enLanguage::en).value_or(""),
                                                engine::Color{0, 0, 0, 1}, "en", "1");
}

void LocalNotificationManager::initDailyRewardNotification() {
  ServerConfig* config = ServerConfig::Instance();
  ServerData* s = config ? config->GetServerData().get() : nullptr;
  if (!s || !s->pushDailyReward || !s->pushDailyReward->IsEnable()) return;
  const DateTime t = s->pushDailyReward->PushTime;
  DateTime fire = DateTime::Today().AddDays(1).AddHours(t.Hour()).AddMinutes(t.Minute()).AddSeconds(t.Second());
  // Keeps the first reminder at least 24 hours away. At 20:00 with a push time of 09:00,
  // tomorrow's slot is 13 hours off and moves to 37; at 08:00 it is 25 hours off and stays.
  if ((fire - DateTime::Now()).TotalHours() < 24) fire = fire.AddDays(1);
  OLocalNotification::SendRepeatingNotification(2, fire, TimeSpan::FromSeconds(86400), DeviceInfo::ProductName(),
                                                s->pushDailyReward->GetPushText(LanguagesManager::Instance() ? LanguagesManager::Instance()->GetLanguageType() : enLanguage::en).value_or(""),
                                                engine::Color{0, 0, 0, 1}, "en", "2");
}

// Emptying the conditions lets the next Initialize build them again; notifications already
// scheduled are not cancelled here.
void LocalNotificationManager::ResetForTests() {
  notificationConditions.clear();
  notificationIds.clear();
}
