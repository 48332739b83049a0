/*
 * Answers the native notification calls inside the process: three handlers registered with
 * engine::NativeBridge edit one table of pending notifications, keyed by id, and mirror it to a
 * JSON file. A scheduling or cancelling call arrives as positional JSON values, brings the table
 * in line with the file through Load(), edits it and hands it to Save(). The handlers and the
 * static methods share one function-local State. EnsureRegistered() must have run before a call by
 * class name can reach these handlers.
 */
#include "services/notify/LocalNotificationPlugin.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/native/NativeBridge.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "framework/core/DateTime.h"
#include "services/support/ServiceSettings.h"

namespace {

using nlohmann::json;
using Pending = LocalNotificationPlugin::Pending;

struct State {
  bool loaded = false;
  std::string loadedPath;  // the file the pending table was read from
  bool debug = false;
  std::string registeredClass;
  std::map<int, Pending> pending;
};

State& S() {
  static State s;
  return s;
}

// Parsing runs with exceptions off, so broken JSON comes back as a discarded value, fails
// is_object() and gives an empty list. An absent key takes the default beside it, and "dueLocal"
// is not read back: "due" alone sets the time.
std::vector<Pending> Parse(const std::string& text) {
  std::vector<Pending> out;
  json root = json::parse(text, nullptr, false);
  if (!root.is_object() || !root.contains("notifications") || !root["notifications"].is_array()) return out;
  for (const json& n : root["notifications"]) {
    if (!n.is_object()) continue;
    Pending p;
    p.id = n.value("id", 0);
    p.dueUnixMs = n.value("due", int64_t{0});
    p.title = n.value("title", std::string());
    p.text = n.value("text", std::string());
    p.repeatMs = n.value("repeatMs", int64_t{0});
    p.pushName = n.value("pushName", std::string());
    p.country = n.value("country", std::string());
    out.push_back(p);
  }
  return out;
}

// Until the platform is initialized the path is empty and the table starts empty. Once a data
// folder exists the path differs from loadedPath, which forces a real read.
void Load() {
  State& s = S();
  const std::string path = engine::Platform::initialized() ? LocalNotificationPlugin::FilePath() : std::string();
  // Read again when the data folder changed (a new run in the same process).
  if (s.loaded && s.loadedPath == path) return;
  // Marked before the read, so a missing file also counts as loaded and is not looked for again
  // under the same path.
  s.loaded = true;
  s.loadedPath = path;
  s.pending.clear();
  if (path.empty()) return;
  if (auto text = engine::Files::ReadAllText(path))
    for (const Pending& p : Parse(*text)) s.pending[p.id] = p;
}

void Save() {
  if (!engine::Platform::initialized()) return;
  json list = json::array();
  for (const auto& [id, p] : S().pending) {
    list.push_back({{"id", p.id},
                    {"due", p.dueUnixMs},
                    {"dueLocal", DateTime::FromUnixMs(p.dueUnixMs).ToLocalTime().ToIsoString()},
                    {"title", p.title},
                    {"text", p.text},
                    {"repeatMs", p.repeatMs},
                    {"pushName", p.pushName},
                    {"country", p.country}});
  }
  const json root = {{"notifications", list}};
  if (!engine::Files::WriteAllAtomic(LocalNotificationPlugin::FilePath(), root.dump(2)))
    engine::Log::Error("local notifications: the notification file could not be written");
}

std::string Text(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }
int64_t Number(const json& v) { return v.is_number() ? v.get<int64_t>() : 0; }

// Serves both calls because their 17 positions mostly agree: 0 to 3 and 15 to 16 mean the same in
// each. Position 5 is the interval in the repeating call but the sound flag in the one-shot call,
// so it is read only when repeating.
json Schedule(const std::vector<json>& a, bool repeating) {
  if (a.size() < 17 || !a[0].is_number_integer()) {
    engine::Log::Error("local notifications: a schedule call with the wrong arguments");
    return json(-1);
  }
  // Must come before the edit: Save() writes the whole table, so entries not yet read from the
  // file would be lost.
  Load();
  Pending p;
  p.id = a[0].get<int>();
  p.dueUnixMs = engine::Clock::NowUnixMs() + Number(a[1]);
  p.title = Text(a[2]);
  p.text = Text(a[3]);
  p.repeatMs = repeating ? Number(a[5]) : 0;
  p.country = Text(a[15]);
  p.pushName = Text(a[16]);
  S().pending[p.id] = p;
  Save();
  return json(p.id);
}

}  // namespace

void LocalNotificationPlugin::EnsureRegistered() {
  const std::string& name = ServiceSettings::Get().notificationClass;
  if (name.empty() || S().registeredClass == name || engine::NativeBridge::HasClass(name)) return;
  // Remembered so that ResetForTests() unregisters a class registered here and leaves one that
  // someone else registered.
  S().registeredClass = name;
  engine::NativeBridge::RegisterClass(
      name, {{"setDebugMode",
              [](const std::vector<json>& a) {
                S().debug = !a.empty() && a[0].is_boolean() && a[0].get<bool>();
                return json();
              }},
             {"SetNotification", [](const std::vector<json>& a) { return Schedule(a, false); }},
             {"SetRepeatingNotification", [](const std::vector<json>& a) { return Schedule(a, true); }},
             {"CancelPendingNotification", [](const std::vector<json>& a) {
                if (a.empty() || !a[0].is_number_integer()) return json();
                Load();
                // An unknown id leaves an existing file untouched, but the first cancel without a
                // file still creates one with an empty list.
                if (S().pending.erase(a[0].get<int>()) > 0 || !engine::Files::Exists(FilePath())) Save();
                return json();
              }}});
}

std::string LocalNotificationPlugin::FilePath() { return engine::Platform::persistentDataPath() + "/" + kFileName; }

// Goes past the in-memory table, so it neither loads nor changes it.
std::vector<Pending> LocalNotificationPlugin::ReadFile() {
  if (!engine::Platform::initialized()) return {};
  auto text = engine::Files::ReadAllText(FilePath());
  return text ? Parse(*text) : std::vector<Pending>{};
}

bool LocalNotificationPlugin::debugMode() { return S().debug; }

void LocalNotificationPlugin::ResetForTests() {
  State& s = S();
  s.loaded = false;
  s.pending.clear();
  s.debug = false;
  if (!s.registeredClass.empty()) engine::NativeBridge::UnregisterClass(s.registeredClass);
  s.registeredClass.clear();
}
