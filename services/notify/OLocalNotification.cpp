/*
 * Translates notification requests into the positional JSON arguments the native class expects.
 * Fire dates become delays from now, colours become packed integers, and Call() sends the result
 * through engine::NativeBridge. The scheduling methods return the id they were given and ignore
 * the plug-in's answer, so a refused call looks the same to the caller as an accepted one.
 * Argument order is the contract with the receiving side and has to change on both sides together.
 */
#include "services/notify/OLocalNotification.h"

#include <cmath>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/native/NativeBridge.h"
#include "services/notify/LocalNotificationPlugin.h"
#include "services/support/ServiceSettings.h"

namespace {
using nlohmann::json;

// Registration is checked on each call, so no method here depends on Initialize() having run
// first. A call without a result gives JSON null.
json Call(const std::string& method, const std::vector<json>& args) {
  LocalNotificationPlugin::EnsureRegistered();
  auto r = engine::NativeBridge::CallStatic(OLocalNotification::fullClassName(), method, args);
  return r ? *r : json();
}

// Clamping first keeps a channel within 0 to 255, so it cannot spill into its neighbour when
// ToInt() packs them. 0.5 gives 127.5, which rounds to 128.
int Channel(float c) { return static_cast<int>(std::lround(std::clamp(c, 0.f, 1.f) * 255.f)); }
}  // namespace

std::string OLocalNotification::fullClassName() { return ServiceSettings::Get().notificationClass; }
std::string OLocalNotification::actionClassName() { return ServiceSettings::Get().notificationActionClass; }

// The receiver's object name is copied now, so a later rename is not followed. Without a receiver
// both the object and the handler stay empty.
OLocalNotification::Action::Action(std::string identifier, std::string title, const engine::Component* receiver)
    : Identifier(std::move(identifier)), Title(std::move(title)) {
  if (receiver) {
    GameObject = receiver->gameObject()->name();
    HandlerMethod = "OnAction";
  }
}

json OLocalNotification::PopulateActions(const std::vector<Action>& actions) {
  if (actions.empty()) return json();
  json items = json::array();
  for (const Action& a : actions) {
    // An array keeps the setters in the order written; a JSON object of this library would sort
    // them by key.
    json calls = json::array();
    calls.push_back({"setIdentifier", a.Identifier});
    calls.push_back({"setTitle", a.Title});
    calls.push_back({"setIcon", a.Icon});
    calls.push_back({"setForeground", a.Foreground});
    calls.push_back({"setGameObject", a.GameObject});
    calls.push_back({"setHandlerMethod", a.HandlerMethod});
    items.push_back({{"class", actionClassName()}, {"calls", std::move(calls)}});
  }
  return {{"class", "java.util.ArrayList"}, {"items", std::move(items)}};
}

std::string OLocalNotification::bundleIdentifier() { return ServiceSettings::Get().packageId; }

// The cast cuts toward zero: 90.7 seconds ahead gives 90000 ms, so the delay can fall short by
// just under a second. A date already past by a second or more gives a negative delay. fireDate
// must be on the same clock as DateTime::Now().
int64_t OLocalNotification::DelayMs(const DateTime& fireDate) {
  const int64_t seconds = static_cast<int64_t>((fireDate - DateTime::Now()).TotalSeconds());
  return seconds * 1000;
}

// Red 1, green 0.5 and blue 0 give 255 * 65536 + 128 * 256 = 16744448, which is 0xFF8000.
int OLocalNotification::ToInt(engine::Color color) {
  return Channel(color.r) * 65536 + Channel(color.g) * 256 + Channel(color.b);
}

void OLocalNotification::Initialize(bool isDebug) { Call("setDebugMode", {json(isDebug)}); }

int OLocalNotification::SetNotification(int id, const DateTime& fireDate, const std::string& title,
                                        const std::string& message, const std::string& country,
                                        const std::string& pushName, bool sound, bool vibrate, bool lights) {
  // The message goes twice, as text and as ticker. The null at position 14 stands for no actions
  // and must stay, since it keeps country and pushName at 15 and 16, where the plug-in reads them.
  Call("SetNotification", {json(id), json(DelayMs(fireDate)), json(title), json(message), json(message),
                           json(sound ? 1 : 0), json("boing"), json(vibrate ? 1 : 0), json(lights ? 1 : 0),
                           json("app_icon"), json("notify_icon_small"), json(0), json(bundleIdentifier()),
                           json("Default"), json(nullptr), json(country), json(pushName)});
  return id;
}

int OLocalNotification::SendRepeatingNotification(int id, const DateTime& fireDate, TimeSpan timeout,
                                                  const std::string& title, const std::string& message,
                                                  engine::Color bgColor, const std::string& languageType,
                                                  const std::string& mdName) {
  // Fractions of a second are dropped. Widening before the multiplication matters for long
  // intervals: 30 days is 2592000000 ms, more than a 32-bit int holds.
  const int64_t intervalMs = static_cast<int64_t>(timeout.TotalSeconds()) * 1000;
  return SendRepeatingNotification(id, fireDate, intervalMs, title, message, bgColor, true, true, true, "app_icon",
                                   std::nullopt, "default", languageType, mdName);
}

int OLocalNotification::SendRepeatingNotification(int id, const DateTime& fireDate, int64_t timeoutMs,
                                                  const std::string& title, const std::string& message,
                                                  engine::Color bgColor, bool sound, bool vibrate, bool lights,
                                                  const std::string& bigIcon,
                                                  const std::optional<std::string>& soundName,
                                                  const std::string& channel, const std::string& languageType,
                                                  const std::string& mdName) {
  // The interval at position 5 moves sound and the values after it one place on from their places
  // in SetNotification. There is no actions entry here, so language and mdName still land at 15
  // and 16.
  Call("SetRepeatingNotification",
       {json(id), json(DelayMs(fireDate)), json(title), json(message), json(message), json(timeoutMs),
        json(sound ? 1 : 0), soundName ? json(*soundName) : json(nullptr), json(vibrate ? 1 : 0),
        json(lights ? 1 : 0), json(bigIcon), json("notify_icon_small"), json(ToInt(bgColor)),
        json(bundleIdentifier()), json(channel), json(languageType), json(mdName)});
  return id;
}

// Sends a separate cancel for each id, in the order given; an empty list sends nothing.
void OLocalNotification::ClearNotifications(const std::vector<int>& ids) {
  for (int id : ids) Call("CancelPendingNotification", {json(id)});
}
