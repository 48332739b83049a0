/*
 * Keeps a registry of callable method tables by class name and delivers named messages to
 * components. Calls look up a method under the mutex and run it on the caller's thread after
 * unlocking. Messages take the other path: SendMessage posts a closure to the main thread, where
 * DeliverNow finds the object and calls its receivers.
 */
#include "engine/native/NativeBridge.h"

#include <mutex>

#include "engine/core/Dispatcher.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::mutex gMutex;
// A function-local static is built on first use, so a class can be registered during static
// initialization in another source file. Callers hold gMutex while they use the map.
std::map<std::string, NativeMethodTable>& Classes() {
  static std::map<std::string, NativeMethodTable> classes;
  return classes;
}

}  // namespace

void NativeBridge::RegisterClass(const std::string& className, NativeMethodTable methods) {
  std::lock_guard lock(gMutex);
  Classes()[className] = std::move(methods);
}

void NativeBridge::UnregisterClass(const std::string& className) {
  std::lock_guard lock(gMutex);
  Classes().erase(className);
}

bool NativeBridge::HasClass(const std::string& className) {
  std::lock_guard lock(gMutex);
  return Classes().count(className) != 0;
}

std::optional<nlohmann::json> NativeBridge::CallStatic(const std::string& className, const std::string& method,
                                                       const std::vector<nlohmann::json>& args) {
  NativeMethod fn;
  {
    std::lock_guard lock(gMutex);
    auto c = Classes().find(className);
    if (c == Classes().end()) {
      Log::Warningf("native: no class '{}' (calling {})", className, method);
      return std::nullopt;
    }
    auto m = c->second.find(method);
    // An empty function stored in the table is treated like an unknown method, since calling it
    // would throw.
    if (m == c->second.end() || !m->second) {
      Log::Warningf("native: class '{}' has no method '{}'", className, method);
      return std::nullopt;
    }
    // Copied so that the method stays valid after the lock is released, even if its class is
    // replaced or unregistered while it runs.
    fn = m->second;
  }
  try {
    return fn(args);
  } catch (const std::exception& e) {
    Log::Errorf("native: {}.{} threw: {}", className, method, e.what());
  } catch (...) {
    // Reached for thrown values not derived from std::exception, which carry no message to log.
    Log::Errorf("native: {}.{} threw", className, method);
  }
  return std::nullopt;
}

void NativeBridge::SendMessage(const std::string& objectName, const std::string& method, std::string arg) {
  // The closure owns copies of all three strings, because the caller's may be gone by the time it
  // runs. The object need not exist yet when the message is sent.
  MainThread::Post([objectName, method, arg = std::move(arg)] { DeliverNow(objectName, method, arg); });
}

int NativeBridge::DeliverNow(const std::string& objectName, const std::string& method, const std::string& arg) {
  Engine* engine = Engine::Current();
  GameObject* target = engine ? engine->FindObject(objectName) : nullptr;
  if (!target) {
    Log::Warningf("native: message {}('{}') for '{}': no such object", method, arg, objectName);
    return 0;
  }
  // Receivers are collected first: a handler may add or destroy components.
  std::vector<Ref<Component>> receivers;
  // The dynamic_cast picks out components that also derive from MessageReceiver, which Component
  // itself does not reveal.
  for (auto& c : target->components())
    if (!c->IsDestroyed() && !c->IsDestroyPending() && dynamic_cast<MessageReceiver*>(c.get()))
      receivers.emplace_back(c.get());
  int delivered = 0;
  for (auto& ref : receivers) {
    Component* c = ref.get();
    // An earlier handler may have destroyed this component or requested its destruction; the Ref
    // then reads as null or the pending flag is set, and it is skipped and not counted. Components
    // added by a handler are not in the list and miss this message.
    if (!c || c->IsDestroyPending()) continue;
    dynamic_cast<MessageReceiver*>(c)->OnNativeMessage(method, arg);
    ++delivered;
  }
  if (delivered == 0) Log::Warningf("native: message {}('{}') for '{}': no receiver on it", method, arg, objectName);
  return delivered;
}

}  // namespace engine
