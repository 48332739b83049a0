/*
 * Sends each line to stderr, the file and the capture buffer under one mutex, then calls listeners
 * after releasing it. All settings live in a single LogState shared by every thread, and the other
 * methods change or read it under the same mutex.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  FILE* file = nullptr;
  LogLevel stderrLevel = LogLevel::Info;
  bool capture = false;
  std::vector<LogLine> captured;
  // Shared pointers let Write call a listener outside the lock even if it is removed meanwhile;
  // such a listener can still get that one line.
  std::vector<std::pair<int, std::shared_ptr<const Log::Listener>>> listeners;
  int nextListener = 1;
};
// Kept per thread, so lines from other threads still reach listeners while one is running here.
thread_local bool inListener = false;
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
  std::vector<std::shared_ptr<const Listener>> listeners;
  {
    std::lock_guard lock(s.mutex);
    // Relies on the enum being declared in rising severity.
    if (level >= s.stderrLevel) {
      // A string_view need not end in a null character, so its length is passed explicitly.
      std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
      std::fprintf(s.file, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
      // Flushed per line, so that lines already written survive a crash of the process.
      std::fflush(s.file);
    }
    if (s.capture) s.captured.push_back({level, std::string(text)});
    if (!inListener)
      for (auto& entry : s.listeners) listeners.push_back(entry.second);
  }
  // A nested Write from a listener leaves here with an empty list, before the guard below could
  // clear the outer call's flag.
  if (listeners.empty()) return;
  struct Leave {
    // Runs even if a listener throws, so the thread is not left muted for listeners.
    ~Leave() { inListener = false; }
  } leave;
  inListener = true;
  for (auto& l : listeners) (*l)(level, text);
}

int Log::AddListener(Listener listener) {
  if (!listener) return 0;
  auto& s = State();
  std::lock_guard lock(s.mutex);
  const int id = s.nextListener++;
  s.listeners.emplace_back(id, std::make_shared<const Listener>(std::move(listener)));
  return id;
}

void Log::RemoveListener(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](const auto& e) { return e.first == id; });
}

void Log::SetFile(const std::string& path) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  // A failed open leaves null, which simply turns file output off.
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
  // The copy is made while the lock is held, so the caller can read it freely.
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
