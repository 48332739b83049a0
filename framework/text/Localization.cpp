/*
 * Maps languages between enum values, short names, display names and device codes. ToString and
 * enLanguageFromName share kNames, while the display functions share the rows of configs, which
 * are built at the first call and then kept. The device mapping uses neither list and does not
 * yield `system`, which lets LanguagesManager resolve that choice in one step.
 */
#include "framework/text/Localization.h"

#include <array>

#include "engine/platform/Platform.h"

namespace {
// The position is the enum's number, so the order must follow enLanguage: "de" at index 2 is value
// 2 in both directions. The names also form the resource paths and the stored choice, so renaming
// one affects both.
constexpr std::array<const char*, 11> kNames = {"system", "id", "de", "en", "es", "fr",
                                                "pt",     "ru", "tr", "zh", "zf"};
}  // namespace

std::string ToString(enLanguage language) {
  int i = static_cast<int>(language);
  // A value outside the list becomes its number, such as "42", which enLanguageFromName does not
  // read back.
  return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(i)] : std::to_string(i);
}

std::optional<enLanguage> enLanguageFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<enLanguage>(i);
  return std::nullopt;
}

const std::vector<LocalizationConfig>& Localization::configs() {
  static const std::vector<LocalizationConfig> rows = {
      {enLanguage::system, "English", "系统默认"},
      {enLanguage::id, "Indonesian", "Bahasa indonesia"},
      {enLanguage::de, "German", "Deutsch"},
      {enLanguage::en, "English", "English"},
      {enLanguage::es, "Spanish", "Español"},
      {enLanguage::fr, "French", "Français"},
      {enLanguage::pt, "Portuguese", "Português"},
      // The first letter is the Latin capital P, the rest Cyrillic, as the list shows it.
      {enLanguage::ru, "Russian", "P\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
      {enLanguage::tr, "Turkish", "Türk dili"},
      {enLanguage::zh, "ChineseSimplified", "中文简体"},
      {enLanguage::zf, "ChineseTraditional", "中文繁体"},
  };
  return rows;
}

enLanguage Localization::LanguageOfDeviceCode(std::string_view code) {
  // Chinese is decided on the whole code, because the region tells the two scripts apart. The
  // other codes lose their region first: "pt-BR" is compared as "pt".
  if (code == "zh" || code == "zh-CN") return enLanguage::zh;
  if (code == "zh-TW") return enLanguage::zf;
  std::string_view lang = code.substr(0, code.find('-'));
  if (lang == "fr") return enLanguage::fr;
  if (lang == "de") return enLanguage::de;
  if (lang == "id" || lang == "in") return enLanguage::id;
  if (lang == "pt") return enLanguage::pt;
  if (lang == "ru") return enLanguage::ru;
  if (lang == "es") return enLanguage::es;
  if (lang == "tr") return enLanguage::tr;
  return enLanguage::en;
}

enLanguage Localization::GetSystemLocalization() {
  return LanguageOfDeviceCode(engine::Platform::language());
}

std::string Localization::GetLoacalDisplayName(enLanguage language) {
  for (const auto& row : configs())
    if (row.language == language) return row.localDisplayName;
  return "UNKNOWN";
}

const std::vector<std::string>& Localization::EditorDisplayNames() {
  // Built once from configs and in the same order, so an index here is also the index of a row
  // there.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& row : configs()) out.push_back(row.localDisplayName);
    return out;
  }();
  return names;
}
