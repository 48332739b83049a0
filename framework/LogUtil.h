// The game's loggers.
//
// LogUtil writes through the engine log only in a test client or when the log switch is on.
// The switch is read once, on first use: preference "test_log" == 1 turns it on, else a file
// "log.bin" in the private data directory does. isLogOn(value) stores "test_log" (1 or 0)
// directly in the preferences store and applies at once.
// OrvoLog always writes. GameUtil's logging wrappers live with GameUtil.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Object;
}

class LogUtil {
 public:
  static void Log(std::string_view msg, const engine::Object* context = nullptr);
  static void LogWarning(std::string_view msg);
  static void LogError(std::string_view msg, const engine::Object* context = nullptr);
  static void LogException(const std::exception& e);
  static void LogException(std::string_view what);
  static bool isLogOn();
  static void isLogOn(bool value);
  // Whether a line would be written now (test client or switch on).
  static bool Enabled();
  // Forgets the switch so the next use reads it again (a fresh start in tests).
  static void ResetForTests();

 private:
  static void EnsureLoaded();
  static inline bool loaded_ = false;
  static inline bool showLog_ = false;
};

class OrvoLog {
 public:
  static void Log(std::string_view log, const engine::Object* context = nullptr);
  static void LogError(std::string_view log, const engine::Object* context = nullptr);
};
