// OLocalNotification: the thin bridge to the local-notification plug-in on the native side.
//
// Each call goes to the plug-in class named by fullClassName() (the settings'
// notificationClass) through engine::NativeBridge; on the desktop that class is our
// stand-in (LocalNotificationPlugin), registered on first use.
// - Initialize(isDebug): "setDebugMode"(isDebug).
// - SetNotification(...): "SetNotification" with 17 arguments: id, delay in ms (whole
//   seconds from now to fireDate, times 1000), title, message, ticker (the message),
//   sound, "boing", vibrate (0/1), lights (0/1), "app_icon", "notify_icon_small", colour 0,
//   package id, "Default", null actions, country, pushName. Answers id.
// - SendRepeatingNotification(id, fireDate, timeout, ...): the long form with the interval
//   in ms, sound 1, vibrate and lights on, "app_icon", no sound name, channel "default".
// - The long form: "SetRepeatingNotification" with 17 arguments: id, delay ms, title,
//   message, ticker, interval ms, sound, sound name, vibrate, lights, big icon,
//   "notify_icon_small", colour (0xRRGGBB), package id, channel, language, mdName.
// - ClearNotifications(ids): "CancelPendingNotification" with each id in turn.
// - ToInt(color): red * 65536 + green * 256 + blue (alpha dropped).
// - Action: a notification button (Identifier, Title, Icon, Foreground true at creation,
//   the receiving object's name and HandlerMethod "OnAction" when a receiver is given).
//   PopulateActions(actions) builds the native list the plug-in takes: null for none, else
//   {"class": "java.util.ArrayList", "items": [...]} with one item per action, of the class
//   actionClassName() (the settings' notificationActionClass), whose "calls" are the
//   setters in order (setIdentifier, setTitle, setIcon, setForeground, setGameObject,
//   setHandlerMethod), each [setter, value], then "add" to the list.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "framework/core/DateTime.h"

class OLocalNotification {
 public:
  struct Action {
    Action() = default;
    // A button whose press the plug-in reports to `receiver`'s object (nothing without one).
    Action(std::string identifier, std::string title, const engine::Component* receiver = nullptr);
    std::string Identifier;
    std::string Title;
    std::string Icon;
    bool Foreground = true;
    std::string GameObject;
    std::string HandlerMethod;
  };

  static std::string fullClassName();
  static std::string actionClassName();
  static nlohmann::json PopulateActions(const std::vector<Action>& actions);
  static std::string bundleIdentifier();

  static void Initialize(bool isDebug);
  static int SetNotification(int id, const DateTime& fireDate, const std::string& title, const std::string& message,
                             const std::string& country, const std::string& pushName, bool sound = true,
                             bool vibrate = true, bool lights = true);
  static int SendRepeatingNotification(int id, const DateTime& fireDate, TimeSpan timeout, const std::string& title,
                                       const std::string& message, engine::Color bgColor,
                                       const std::string& languageType, const std::string& mdName);
  static int SendRepeatingNotification(int id, const DateTime& fireDate, int64_t timeoutMs, const std::string& title,
                                       const std::string& message, engine::Color bgColor, bool sound, bool vibrate,
                                       bool lights, const std::string& bigIcon,
                                       const std::optional<std::string>& soundName, const std::string& channel,
                                       const std::string& languageType, const std::string& mdName);
  static void ClearNotifications(const std::vector<int>& ids);
  static int ToInt(engine::Color color);
  // Whole seconds from now to fireDate, times 1000.
  static int64_t DelayMs(const DateTime& fireDate);
};
