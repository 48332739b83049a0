/*
 * Adds three commands to the engine's script runner and registers the promotion dialog as a
 * component. The commands are added while static objects are initialised, before main runs,
 * whereas the component waits for a call to RegisterServiceComponents. Each command returns an
 * empty string when it succeeds and otherwise the text of what went wrong.
 */
#include "services/support/ServiceRegistration.h"

#include "engine/automation/Script.h"
#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"
#include "services/notify/LocalNotificationPlugin.h"
#include "services/promotion/PromotionDialog.h"
#include "services/share/ShareUtil.h"

namespace {

std::string FocusCommand(const std::vector<std::string>& args, engine::Driver&) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return "no engine is running";
  if (args[0] != "on" && args[0] != "off") return "expects on or off";
  e->SendApplicationFocus(args[0] == "on");
  return {};
}

std::string ExpectNotifications(const std::vector<std::string>& args, engine::Driver&) {
  // "N": exactly N; "N+": at least N.
  char* end = nullptr;
  // For "3" the parse stops at the terminator and asks for exactly 3; for "3+" it stops at a final
  // plus and asks for 3 or more; "3x" is refused.
  const long want = std::strtol(args[0].c_str(), &end, 10);
  const bool atLeast = end && *end == '+' && end[1] == 0;
  // An empty argument needs its own test, because strtol stops at once on the terminator and would
  // pass it as 0.
  if (args[0].empty() || !(*end == 0 || atLeast) || want < 0) return "expects a whole number, or N+ for at least N";
  const long have = static_cast<long>(LocalNotificationPlugin::ReadFile().size());
  if (atLeast ? have < want : have != want) return std::to_string(have) + " notifications are scheduled";
  return {};
}

std::string ExpectClipboard(const std::vector<std::string>& args, engine::Driver&) {
  std::string text;
  // The words are joined again with single spaces, so "Hello" and "world" look for "Hello world"
  // anywhere in the clipboard text.
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
  if (ShareUtil::clipboardText().find(text) == std::string::npos)
    return "the clipboard holds \"" + ShareUtil::clipboardText() + "\"";
  return {};
}

[[maybe_unused]] const bool kServiceCommandsAdded = [] {
  engine::Script::AddCommand("focus", 1, 1, FocusCommand,
                             "focus on|off         the app gains or loses the input focus");
  engine::Script::AddCommand("expect-notifications", 1, 1, ExpectNotifications,
                             "expect-notifications N  exactly N local notifications are scheduled (N+: at least N)");
  engine::Script::AddCommand("expect-clipboard", 1, -1, ExpectClipboard,
                             "expect-clipboard TEXT  the text the app put on the clipboard contains TEXT");
  return true;
}();

}  // namespace

void RegisterServiceComponents() { engine::ComponentRegistry::Register<PromotionDialog>("PromotionDialog"); }
