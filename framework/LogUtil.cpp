/*
 * Decides whether the game's log lines reach the engine log and adds the name of a context object
 * to them. The LogUtil writers ask Enabled(), which loads the switch on first use and also lets a
 * test client through, while OrvoLog writes without asking. ClientVersion::SetUpgrade is here too
 * and reports through LogUtil.
 */
#include "framework/LogUtil.h"

#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "framework/ClientVersion.h"

namespace {
// A context object is shown by its name after the line.
std::string WithContext(std::string_view msg, const engine::Object* context) {
  // "saved" with an object named Door becomes "saved (Door)". A component shows its object's name;
  // other kinds, and a component without an object, leave the line unchanged.
  std::string line(msg);
  if (!context) return line;
  if (auto* g = dynamic_cast<const engine::GameObject*>(context)) return line + " (" + g->name() + ")";
  if (auto* c = dynamic_cast<const engine::Component*>(context))
    if (c->gameObject()) return line + " (" + c->gameObject()->name() + ")";
  return line;
}
}  // namespace

void ClientVersion::SetUpgrade(bool upgrade, const std::string& from, const std::string& to) {
  isUpgrade = upgrade;
  fromVersion = from;
  toVersion = to;
  // Goes through the same switch as other lines. An upgrade from 1.0 to 1.1 ends in
  // "True,1.0,1.1".
  LogUtil::LogError("ClientVersion.SetUpgrade:" + std::string(upgrade ? "True" : "False") + "," + from + "," + to);
}

void LogUtil::EnsureLoaded() {
  if (loaded_) return;
  // Set before reading, so the switch is read once whatever the checks below find.
  loaded_ = true;
  // The store opens on first use once the platform knows its data directory.
  if ((engine::Prefs::isOpen() || engine::Platform::initialized()) &&
      engine::Prefs::GetInt("test_log", 0) == 1) {
    showLog_ = true;
    return;
  }
  // With an error code, a failed check counts as no file instead of throwing.
  std::error_code ec;
  showLog_ = engine::Platform::initialized() &&
             std::filesystem::exists(std::filesystem::path(engine::Platform::persistentDataPath()) / "log.bin", ec);
}

bool LogUtil::Enabled() {
  EnsureLoaded();
  return ClientVersion::IsTestClient() || showLog_;
}

void LogUtil::Log(std::string_view msg, const engine::Object* context) {
  if (Enabled()) engine::Log::Info(WithContext(msg, context));
}
void LogUtil::LogWarning(std::string_view msg) {
  if (Enabled()) engine::Log::Warning(msg);
}
void LogUtil::LogError(std::string_view msg, const engine::Object* context) {
  if (Enabled()) engine::Log::Error(WithContext(msg, context));
}
void LogUtil::LogException(const std::exception& e) {
  if (Enabled()) engine::Log::Exception(e.what());
}
void LogUtil::LogException(std::string_view what) {
  if (Enabled()) engine::Log::Exception(what);
}

bool LogUtil::isLogOn() {
  EnsureLoaded();
  return showLog_;
}

void LogUtil::isLogOn(bool value) {
  // Marks the switch as loaded, so a later first use cannot overwrite the value set here.
  EnsureLoaded();
  // Without a usable store the value lasts only for this run.
  if (engine::Prefs::isOpen() || engine::Platform::initialized())
    engine::Prefs::SetInt("test_log", value ? 1 : 0);
  showLog_ = value;
}

void LogUtil::ResetForTests() {
  // The stored preference and the file stay, so the next use may find the switch on again.
  loaded_ = false;
  showLog_ = false;
}

void OrvoLog::Log(std::string_view log, const engine::Object* context) { engine::Log::Info(WithContext(log, context)); }
void OrvoLog::LogError(std::string_view log, const engine::Object* context) {
  engine::Log::Error(WithContext(log, context));
}
