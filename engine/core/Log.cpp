#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  LogLevel stderrLevel = LogLevel::Info;
  bool capture = false;
  std::vector<LogLine> captured;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (level >= s.stderrLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  }
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
  }
  if (s.capture) s.captured.push_back({level, std::string(text)});
}

void Log::SetFile(const std::string& path) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetStderrLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().stderrLevel = level;
}

void Log::SetCapture(bool on) {
  std::lock_guard lock(State().mutex);
  State().capture = on;
}

std::vector<LogLine> Log::Captured() {
  std::lock_guard lock(State().mutex);
  return State().captured;
}

void Log::ClearCaptured() {
  std::lock_guard lock(State().mutex);
  State().captured.clear();
}

bool Log::CapturedContains(std::string_view needle) {
  std::lock_guard lock(State().mutex);
  for (auto& l : State().captured)
    if (l.text.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace engine
