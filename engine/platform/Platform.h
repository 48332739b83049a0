// Process-wide platform services: the data folder, the device language, the screen, quitting,
// network reachability and a stable device id.
//
// The app or the test harness calls Platform::Init once before using the services that need
// the data folder (persistentDataPath, deviceId); using those before Init aborts with a clear
// message so that nothing is ever written to a guessed place. Init creates the data folder
// when missing and sends the engine log to <dataDir>/kivora.log as well. Shutdown closes the
// log file and forgets the state (tests re-Init with their own folders).
//
// Language: the first of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG that is set and
// not "C"/"POSIX" is the raw value. The normalised code is the lower-case language alone
// ("en_US.UTF-8" -> "en"), except Chinese, which keeps its script: "zh-CN" for simplified
// (zh, zh_CN, zh_SG, zh_Hans) and "zh-TW" for traditional (zh_TW, zh_HK, zh_MO, zh_Hant).
// No usable value gives "en". An override (also normalised) replaces the device value.
//
// Screen: size and safe area are those of engine::Screen (one source of truth); the safe area
// defaults to the whole screen. dpi is unknown until set.
//
// Reachability: true when an interface other than loopback is up and has an IPv4 or IPv6
// address that is not link-local (getifaddrs). The probe result is cached for 3 seconds of
// real time. An override (option, setting or command-line flag) forces the answer. Safe to
// call from any thread.
//
// Device id: 32 lower-case hex digits (128 random bits from /dev/urandom, or
// std::random_device when it cannot be read), created once and kept in <dataDir>/device_id
// (written atomically). A file that does not hold such an id is replaced, with a warning.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

struct PlatformOptions {
  std::string dataDir;           // empty: $XDG_DATA_HOME/kivora, else ~/.local/share/kivora
  std::string languageOverride;  // empty: the device language
  int screenWidth = 0;           // 0: keep the current Screen size
  int screenHeight = 0;
  std::optional<Rect> safeArea;  // empty: the whole screen
  std::optional<float> dpi;
  std::optional<bool> reachabilityOverride;  // empty: probe the interfaces
  bool logToFile = true;                     // send the log to <dataDir>/kivora.log
};

class Platform {
 public:
  // The log's file name in the data folder.
  static constexpr const char* kLogFileName = "kivora.log";
  // Returns false (and logs) when the data folder cannot be created; the other services
  // still work, writes into the folder will fail and be logged.
  static bool Init(PlatformOptions options = {});
  static void Shutdown();
  static bool initialized();

  // The data folder (absolute, no trailing slash).
  static const std::string& persistentDataPath();
  // Whether the data folder held the log of an earlier run (not empty) when Init ran: a
  // folder an earlier run used.
  static bool earlierRun();
  // The default data folder for the current environment ($XDG_DATA_HOME, $HOME).
  static std::string DefaultDataDir();

  // Language.
  static std::string language();     // normalised, override applied
  static std::string languageRaw();  // raw device value ("" when none is set)
  static void SetLanguageOverride(std::string code);  // empty clears
  static std::string NormalizeLanguage(std::string_view raw);
  // The raw value from the environment, following the order above.
  static std::string ReadLanguageFromEnvironment();

  // Screen.
  static int screenWidth();
  static int screenHeight();
  static void SetScreenSize(int width, int height);
  static Rect safeArea();
  static void SetSafeArea(Rect r);
  static void ClearSafeArea();
  static std::optional<float> dpi();
  static void SetDpi(std::optional<float> dpi);

  // Asks the current engine to quit (OnApplicationQuit, then the run loop ends after the
  // frame). Logs a warning when no engine exists.
  static void Quit();

  // Reachability.
  static bool IsNetworkReachable();
  static void SetReachabilityOverride(std::optional<bool> reachable);
  static std::optional<bool> reachabilityOverride();
  // Parses a flag or setting value: "on"/"true"/"1" force reachable, "off"/"false"/"0" force
  // unreachable, "auto" probes. False for anything else.
  static bool ParseReachabilityValue(std::string_view text, std::optional<bool>& out);
  // Replaces the interface probe (null restores getifaddrs) and drops the cached result.
  static void SetInterfaceProbeForTesting(std::function<bool()> probe);
  static void InvalidateReachabilityCache();
  // The getifaddrs probe itself, uncached.
  static bool ProbeInterfaces();

  // Device id (see the header comment).
  static const std::string& deviceId();
  static bool IsValidDeviceId(std::string_view text);
};

}  // namespace engine
