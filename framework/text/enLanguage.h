// The interface languages. `system` follows the device language; `zh` is simplified and
// `zf` traditional Chinese. Member names are stored ("KEY_LANGUAGETYPE") and form the
// resource path of each language table, so they are spelled exactly as stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/util/EnumNames.h"

enum class enLanguage : int {
  system = 0,
  id = 1,
  de = 2,
  en = 3,
  es = 4,
  fr = 5,
  pt = 6,
  ru = 7,
  tr = 8,
  zh = 9,
  zf = 10
};

// "zh" for enLanguage::zh; the number as text for a value outside the enumeration.
std::string ToString(enLanguage language);
std::optional<enLanguage> enLanguageFromName(std::string_view name);

template <>
struct EnumNames<enLanguage> {
  static std::optional<enLanguage> Parse(std::string_view name) { return enLanguageFromName(name); }
  static std::string Name(enLanguage value) { return ToString(value); }
};
