/*
 * Turns the text settings of a notification condition into usable values: a time of day, an on/off
 * answer and a text per language. Init runs once the fields are read, while the other methods look
 * at the raw fields on each call.
 */
#include "data/config/BasePushData.h"

#include <cctype>
#include <stdexcept>

#include "data/config/ServerDataSections.h"
#include "framework/text/LanguagesManager.h"

void BasePushData::Init() {
  auto parts = server_data::SplitTime(pushTime);
  // Throwing before the assignment leaves PushTime at its midnight default; "8:30" has two parts
  // and ends here.
  if (parts.size() < 3) throw std::invalid_argument("pushTime needs hours, minutes and seconds: \"" + pushTime + "\"");
  // "20:30:00" becomes 20:30 on the day of parsing; the date does not move on by itself later.
  PushTime = DateTime::Today()
                 .AddHours(server_data::ParseInt(parts[0]))
                 .AddMinutes(server_data::ParseInt(parts[1]))
                 .AddSeconds(server_data::ParseInt(parts[2]));
}

bool BasePushData::IsSwitchOn() const {
  if (pushSwitch.size() != 2) return false;
  // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes, hence the casts.
  return std::tolower(static_cast<unsigned char>(pushSwitch[0])) == 'o' &&
         std::tolower(static_cast<unsigned char>(pushSwitch[1])) == 'n';
}

std::optional<std::string> BasePushData::GetPushText(enLanguage language) const {
  auto it = multi_pushText.find(ToString(language));
  // A language without an entry gives no text; there is no fallback to another language.
  if (it == multi_pushText.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> BasePushData::GetPushText() const {
  auto* manager = LanguagesManager::Instance();
  if (!manager) return std::nullopt;
  return GetPushText(manager->GetLanguageType());
}
