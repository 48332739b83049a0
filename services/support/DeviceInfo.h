// DeviceInfo: what the support services say about the device and the build.
//
// - AppVersion(): the app's version text; ProductName(): "Kivora".
// - DeviceId(): the app's own random per-install id (engine::Platform::deviceId, 32
//   lower-case hex digits), never a hardware id; empty before the platform is set up.
// - OsDescription(): system name and release ("Linux 6.1.0"); DeviceModel(): the machine
//   type and "desktop" ("x86_64 desktop").
// - ScreenText(): "<width>x<height>" in pixels; SystemLanguage(): the device language code.
// - PlatformCode(): "1" (the Android number; the iPhone number "2" is never answered here).
#pragma once

#include <string>

namespace DeviceInfo {
inline constexpr const char* kAppVersion = "1.0.0";
inline constexpr const char* kProductName = "Kivora";
std::string AppVersion();
std::string ProductName();
std::string DeviceId();
std::string OsDescription();
std::string DeviceModel();
std::string ScreenText();
std::string SystemLanguage();
std::string PlatformCode();
}  // namespace DeviceInfo
