// Bridge between the game and native plug-ins.
//
// Static calls: a plug-in registers a class name with a table of methods; CallStatic runs
// one synchronously on the calling thread and returns its JSON result. An unknown class or
// method, or a method that throws, gives an empty result and a logged warning (error for a
// throw). Registering a class name again replaces its table. Registry calls are thread-safe;
// a method runs outside the registry lock, so it may call the bridge itself.
//
// Messages: SendMessage(objectName, method, arg) may be called from any thread. The message
// is posted to the main thread and delivered at the start of a later Engine::Step: the object
// is looked up then with Engine::FindObject (first active object of that name), and every live
// component of it that derives from MessageReceiver gets OnNativeMessage(method, arg), in
// component order, whether enabled or not. No such object, or no receiver on it, logs a
// warning and drops the message.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Mix-in for components that take native messages:
//   class Store : public Component, public MessageReceiver { void OnNativeMessage(...) override; };
class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;
  virtual void OnNativeMessage(const std::string& method, const std::string& arg) = 0;
};

using NativeMethod = std::function<nlohmann::json(const std::vector<nlohmann::json>&)>;
using NativeMethodTable = std::map<std::string, NativeMethod>;

class NativeBridge {
 public:
  static void RegisterClass(const std::string& className, NativeMethodTable methods);
  static void UnregisterClass(const std::string& className);
  static bool HasClass(const std::string& className);
  static std::optional<nlohmann::json> CallStatic(const std::string& className, const std::string& method,
                                                  const std::vector<nlohmann::json>& args = {});

  static void SendMessage(const std::string& objectName, const std::string& method, std::string arg);
  // Runs a message at once on the calling (main) thread; returns the number of receivers.
  static int DeliverNow(const std::string& objectName, const std::string& method, const std::string& arg);
};

}  // namespace engine
