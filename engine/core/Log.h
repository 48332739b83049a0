// Engine log: info, warning, error and exception lines to stderr and to a log file.
// Thread-safe. Tests can capture the lines written since a mark; listeners see every line.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Exception(std::string_view text) { Write(LogLevel::Exception, text); }

  template <class... A>
  static void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

  // Appends every line to this file as well (empty closes it).
  static void SetFile(const std::string& path);
  // Writes to stderr only lines at or above this level (all lines still reach the file
  // and the capture).
  static void SetStderrLevel(LogLevel level);
  // Keeps every written line in memory for tests; Captured() returns them.
  static void SetCapture(bool on);
  static std::vector<LogLine> Captured();
  static void ClearCaptured();
  static bool CapturedContains(std::string_view needle);

  // Listeners of every written line (level, text), called on the writing thread after the
  // line is written, outside the log's lock. A line a listener writes itself reaches no
  // listener (no loops). AddListener returns an id for RemoveListener (0 for an empty one).
  using Listener = std::function<void(LogLevel, std::string_view)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

const char* ToString(LogLevel level);

}  // namespace engine
