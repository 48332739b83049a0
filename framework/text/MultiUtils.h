// MultiUtils: the localised text of a key in the effective language (the lookup every
// screen uses). GetString(key) logs a missing key ("get string for <key> failured") and
// answers ""; the form with a font name answers "" silently and sets fontName to the
// entry's font ("" when absent). An empty key answers "" without a log.
#pragma once

#include <string>
#include <string_view>

class MultiUtils {
 public:
  static std::string GetString(std::string_view key);
  static std::string GetString(std::string_view key, std::string& fontName);
};
