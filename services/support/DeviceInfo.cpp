/*
 * Answers device and build facts as plain strings that callers can join straight into reports,
 * mails and links.
 */
#include "services/support/DeviceInfo.h"

#include <sys/utsname.h>

#include "engine/platform/Platform.h"

namespace DeviceInfo {

std::string AppVersion() { return kAppVersion; }
std::string ProductName() { return kProductName; }

// The platform is asked for the id only once it is set up.
std::string DeviceId() { return engine::Platform::initialized() ? engine::Platform::deviceId() : std::string(); }

std::string OsDescription() {
  utsname u{};
  // A nonzero result means uname failed, so a fixed word replaces the unfilled fields.
  if (uname(&u) != 0) return "unknown";
  return std::string(u.sysname) + " " + u.release;
}

std::string DeviceModel() {
  utsname u{};
  if (uname(&u) != 0) return "desktop";
  return std::string(u.machine) + " desktop";
}

std::string ScreenText() {
  return std::to_string(engine::Platform::screenWidth()) + "x" + std::to_string(engine::Platform::screenHeight());
}

std::string SystemLanguage() { return engine::Platform::language(); }

std::string PlatformCode() { return "1"; }

}  // namespace DeviceInfo
