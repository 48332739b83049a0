// Localization: the language list of the settings screen and the device-language mapping.
//
// configs lists, in order, each enLanguage with the device language it stands for and its
// display name ("系统默认" for `system`). GetSystemLocalization maps the device language
// (engine::Platform::language(), e.g. "fr", "zh-CN", "zh-TW") to a table language:
// simplified or plain Chinese -> zh, traditional -> zf, French, German, Indonesian,
// Portuguese, Russian, Spanish, Turkish -> their own; every other language -> en.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/text/enLanguage.h"

struct LocalizationConfig {
  enLanguage language = enLanguage::system;
  std::string systemLanguage;  // the device language, by its English name
  std::string localDisplayName;
};

class Localization {
 public:
  static const std::vector<LocalizationConfig>& configs();
  static enLanguage GetSystemLocalization();
  // The same mapping for a given normalised device language code.
  static enLanguage LanguageOfDeviceCode(std::string_view code);
  // Display name of the first row of that language; "UNKNOWN" when there is none.
  static std::string GetLoacalDisplayName(enLanguage language);
  static const std::vector<std::string>& EditorDisplayNames();
};
