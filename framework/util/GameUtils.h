// GameUtils: float comparison, the angle of a line and MD5 hex digests.
//
// MD5Encrypt answers 32 lower-case hex digits of the MD5 of the text's bytes (UTF-8, or the
// named encoding such as "GB2312"), the middle 16 digits (characters 9 to 24) when asked
// for length 16, and empty (the null result) for an empty or null text or a text the
// encoding cannot represent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

class GameUtils {
 public:
  static bool Approximately(float a, float b, float threshold);
  // Angle of the line from start to end in degrees, 0 to 360 (counter-clockwise from +x).
  static float CalculateDegree(engine::Vec2 start, engine::Vec2 end);
  static float CalculateDegree(engine::Vec3 start, engine::Vec3 end) {
    return CalculateDegree(start.xy(), end.xy());
  }

  static std::optional<std::string> MD5Encrypt(const char* input);
  static std::optional<std::string> MD5Encrypt(std::string_view input);
  static std::optional<std::string> MD5Encrypt(std::string_view input, std::string_view encoding);
  static std::optional<std::string> MD5Encrypt(std::string_view input, int length);
};
