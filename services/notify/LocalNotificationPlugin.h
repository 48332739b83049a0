// LocalNotificationPlugin: our stand-in for the phone's local-notification plug-in.
//
// It serves the native class named by the settings (ServiceSettings::notificationClass)
// through engine::NativeBridge with the plug-in's static methods:
// - "setDebugMode"(flag);
// - "SetNotification"(id, delayMs, title, message, ticker, sound, soundName, vibrate, lights,
//   bigIcon, smallIcon, colour, package, channel, actions, country, pushName) and
//   "SetRepeatingNotification"(id, delayMs, title, message, ticker, intervalMs, sound,
//   soundName, vibrate, lights, bigIcon, smallIcon, colour, package, channel, country,
//   mdName): keep one notification per id (a new one replaces the old), due delayMs from
//   now, repeating every intervalMs (0 for a one-shot); answer the id;
// - "CancelPendingNotification"(id): drop the notification of that id.
// The pending notifications are kept in the file "notifications.json" of the data folder
// (written atomically after every change, read back when the plug-in starts):
//   {"notifications": [{"id", "due" (Unix ms), "dueLocal" (ISO text), "title", "text",
//                       "repeatMs", "pushName", "country"}, ...]}   ordered by id.
// Nothing is ever delivered: with the app closed no process is left to show them.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class LocalNotificationPlugin {
 public:
  struct Pending {
    int id = 0;
    int64_t dueUnixMs = 0;
    std::string title;
    std::string text;
    int64_t repeatMs = 0;
    std::string pushName;
    std::string country;
  };

  static constexpr const char* kFileName = "notifications.json";

  // Registers the native class once (a class already registered under that name is kept).
  static void EnsureRegistered();
  static std::string FilePath();
  // The notifications as the file holds them now (empty when there is no file).
  static std::vector<Pending> ReadFile();
  static bool debugMode();
  // Forgets the in-memory state (tests; the next call reads the file again).
  static void ResetForTests();
};
