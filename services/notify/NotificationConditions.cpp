/*
 * Decides which reminders suit the player's saved progress and turns them into scheduled
 * notifications. A condition takes its switch, time and text from its section of the server
 * settings; RegisterNotification() then tests the switch and CheckCondition(), works out the fire
 * time, builds the text and passes it all to OLocalNotification. The subclasses supply the test
 * and the text, reading GameData at the moment of the call. Text may depend on what the test
 * found, so the test has to run first.
 */
#include "services/notify/NotificationConditions.h"

#include <cmath>

#include "data/config/GameConfig.h"
#include "data/config/ServerConfig.h"
#include "data/save/GameData.h"
#include "framework/LogUtil.h"
#include "framework/text/LanguagesManager.h"
#include "framework/util/GameUtil.h"
#include "services/notify/OLocalNotification.h"
#include "services/support/DeviceInfo.h"

namespace {

ServerData* Settings() {
  ServerConfig* config = ServerConfig::Instance();
  return config ? config->GetServerData().get() : nullptr;
}

// The pointer to member lets one template fetch any section. Constructors call it inside the base
// initializer, so a missing section throws before the base constructor can dereference a null data
// pointer.
template <class Section>
const Section* Require(std::shared_ptr<Section> ServerData::*member, const char* name) {
  ServerData* s = Settings();
  const Section* section = s ? (s->*member).get() : nullptr;
  if (!section) throw std::runtime_error(std::string("the push settings have no section ") + name);
  return section;
}

std::string Text(const BasePushData* data) { return data->GetPushText().value_or(std::string()); }

// Takes the date from one value and the clock time from the other: 2 May 09:10 with a time of
// 18:30:05 gives 2 May 18:30:05.
DateTime AtTimeOfDay(const DateTime& day, const DateTime& time) {
  return day.Date().AddHours(time.Hour()).AddMinutes(time.Minute()).AddSeconds(time.Second());
}

}  // namespace

// data is a raw pointer into the server settings; keep_ shares their ownership so the pointer
// outlives a replacement of the settings in ServerConfig. data must not be null here.
BaseNotificationCondition::BaseNotificationCondition(int id_, const BasePushData* data_) : id(id_), data(data_) {
  if (ServerConfig* config = ServerConfig::Instance()) keep_ = config->GetServerData();
  pushTime = DateTime::Today().AddHours(18);
  strSwitch = data->pushSwitch;
  pushTime = data->PushTime;
}

std::string BaseNotificationCondition::LanguageName() {
  LanguagesManager* manager = LanguagesManager::Instance();
  return manager ? ::ToString(manager->GetLanguageType()) : std::string("en");
}

// Worked out afresh from today's date, so the answer moves on at midnight. With a push time of
// 18:00, a call at 09:00 on 3 May gives 4 May 18:00, not the same evening.
DateTime BaseNotificationCondition::GetRealPushTime() const { return AtTimeOfDay(DateTime::Today().AddDays(1), pushTime); }

// A failing text does not stop the scheduling: RegisterNotification() carries on with an empty
// message.
std::string BaseNotificationCondition::tryGetPushText() {
  try {
    return GetPushText();
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("notification text of ") + pushName + " failed: " + e.what());
    return {};
  }
}

// True means the request was sent; the plug-in's own answer is not looked at. CheckCondition()
// must precede tryGetPushText(), because SectionWillPassNotification fills its text values during
// the test.
bool BaseNotificationCondition::RegisterNotification(bool intervalOneDay) {
  if (!IsSwitchOn() || !CheckCondition()) return false;
  DateTime fireDate = GetRealPushTime();
  // GetRealPushTime() is already tomorrow, so a call on 3 May with this flag fires on 5 May.
  if (intervalOneDay) fireDate = fireDate.AddDays(1);
  const std::string title = DeviceInfo::ProductName();
  const std::string message = tryGetPushText();
  const std::string language = LanguageName();
  if (IsRepeat())
    OLocalNotification::SendRepeatingNotification(id, fireDate, TimeSpan::FromSeconds(86400), title, message,
                                                  engine::Color{0, 0, 0, 1}, language, pushName);
  else
    OLocalNotification::SetNotification(id, fireDate, title, message, language, pushName, true, true, true);
  return true;
}

// Builds the text without running CheckCondition(), so a world reminder shows the values of its
// last successful test, or empty names and 0. The const_cast is needed because tryGetPushText() is
// not const.
std::string BaseNotificationCondition::ToString() const {
  BaseNotificationCondition* self = const_cast<BaseNotificationCondition*>(this);
  return GameUtil::Format("pushId:{0},pushName:{1},isSwitchOn:{2},pushTime:{3},realPushTime:{4},isRepeat:{5},pushText:{6}",
                          id, pushName, IsSwitchOn() ? "True" : "False", pushTime.ToString(),
                          GetRealPushTime().ToString(), IsRepeat() ? "True" : "False", self->tryGetPushText());
}

// ---- the six conditions ----

LevelUpNotification::LevelUpNotification()
    : BaseNotificationCondition(
          1, Require(&ServerData::pushLevelUp, "pushLevelUp")) {
  // The downcast holds because the initializer above passed a section of exactly this type.
  condition = static_cast<const ::pushLevelUp*>(data)->pushCondition;
}

// With 80 of 100 exp the share is about 0.2. A need of zero or less gives 0 and avoids the
// division.
float LevelUpNotification::MissingShare() {
  PlayerData* player = GameData::GetPlayerData();
  const float need = static_cast<float>(player->GetUpgradeLevelNeedExp());
  if (!(need > 0)) return 0;
  return 1.f - static_cast<float>(player->Exp()) / need;
}

bool LevelUpNotification::CheckCondition() { return MissingShare() <= condition; }

std::string LevelUpNotification::GetPushText() {
  // Under the default rounding mode halves go to the even number: 875 of 1000 exp leaves 0.125, so
  // 12.5 becomes "12%".
  const double percent = std::nearbyint(static_cast<double>(MissingShare()) * 100.0);
  const std::string share = GameUtil::Format("{0}%", static_cast<int>(percent));
  return GameUtil::Format(Text(data), share);
}

SectionWillPassNotification::SectionWillPassNotification()
    : BaseNotificationCondition(2, Require(&ServerData::pushSectionPass, "pushSectionPass")) {
  condition = static_cast<const ::pushSectionPass*>(data)->pushCondition;
}

// Stops at the first match in stored order, which need not be the world with the fewest levels
// left. With 50 levels, 47 completed and a condition of 5, left is 3 and the test holds. Finished
// worlds are passed over, and a failed test leaves the earlier text values in place.
bool SectionWillPassNotification::CheckCondition() {
  for (const auto& game : GameData::GetGameLevelData()->mLevelProgress) {
    if (!game) continue;
    for (const auto& started : game->gameSections) {
      if (!started) continue;
      Orvo::ResponseSection* section = Orvo::GameConfig::GetSection(game->eGameType, started->Id);
      if (!section) continue;
      const int left = section->Count - started->GetCompletedLevelCount();
      if (left <= 0) continue;
      if (left <= condition) {
        Orvo::ResponseGameInfo* info = Orvo::GameConfig::GetGameInfo(game->eGameType);
        gameName = info ? info->GetName() : std::string();
        sectionName = section->Name();
        needSectionCount = left;
        return true;
      }
    }
  }
  return false;
}

std::string SectionWillPassNotification::GetPushText() {
  return GameUtil::Format(Text(data), gameName, sectionName, needSectionCount);
}

NoCoinsNotification::NoCoinsNotification()
    : BaseNotificationCondition(
          3, Require(&ServerData::pushNoCoin, "pushNoCoin")) {
  condition = static_cast<const ::pushNoCoin*>(data)->pushCondition;
}

// Needs at least 3 days in a row. The coin limit is strict: with a condition of 100, 99 coins pass
// and 100 do not.
bool NoCoinsNotification::CheckCondition() {
  return GameData::GetPlayerActiveData()->ContinuousActiveDays > 2 && GameData::GetPlayerData()->Coin() < condition;
}

std::string NoCoinsNotification::GetPushText() { return Text(data); }

GiveUpGameNotification::GiveUpGameNotification()
    : BaseNotificationCondition(4, Require(&ServerData::pushGiveUpGame, "pushGiveUpGame")) {
  condition = static_cast<const ::pushGiveUpGame*>(data)->pushCondition;
}

// One quiet day is enough to fail: with a condition of 5, counts of 6, 8, 7 hold but 6, 5, 9 do
// not.
bool GiveUpGameNotification::CheckCondition() {
  const auto& history = GameData::GetPlayerActiveData()->levelsHistory;
  if (history.size() < 3) return false;
  for (const auto& day : history)
    if (day.count <= condition) return false;
  return true;
}

std::string GiveUpGameNotification::GetPushText() { return Text(data); }

MissionHasCollectNotification::MissionHasCollectNotification()
    : BaseNotificationCondition(
          5, Require(&ServerData::pushMission, "pushMission")) {}

bool MissionHasCollectNotification::CheckCondition() {
  // Tested for emptiness first, since calling an unset std::function throws.
  return HasMissionReward && HasMissionReward();
}

std::string MissionHasCollectNotification::GetPushText() { return Text(data); }

// Has no threshold to read; its test is always true, so the switch alone decides.
NotActiveTodayCondition::NotActiveTodayCondition()
    : BaseNotificationCondition(6, Require(&ServerData::pushNoActive, "pushNoActive")) {}

std::string NotActiveTodayCondition::GetPushText() { return Text(data); }
