// Registry of animatable float properties of components, keyed by (component type name,
// property name), through which animation curves reach component state.
//
//   AnimationProperties::Register<CanvasGroup>("CanvasGroup", "alpha",
//       [](CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, float a) { g.SetAlpha(a); });
//
// The type name is the name curves use (not necessarily the C++ name). A curve's component is
// the first live component of that type on the curve's object. Registering a key again
// replaces it; animators bound before keep the entry they resolved. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class AnimationProperties {
 public:
  struct Entry {
    std::function<Component*(GameObject&)> find;  // the component on an object, or null
    std::function<float(Component&)> get;
    std::function<void(Component&, float)> set;
  };

  template <class T>
  static void Register(std::string typeName, std::string property, std::function<float(T&)> get,
                       std::function<void(T&, float)> set) {
    static_assert(std::is_base_of_v<Component, T>);
    Entry e;
    e.find = [](GameObject& g) -> Component* { return g.GetComponent<T>(); };
    e.get = [get = std::move(get)](Component& c) { return get(static_cast<T&>(c)); };
    e.set = [set = std::move(set)](Component& c, float v) { set(static_cast<T&>(c), v); };
    RegisterEntry(std::move(typeName), std::move(property), std::move(e));
  }
  static void RegisterEntry(std::string typeName, std::string property, Entry entry);
  static void Unregister(std::string_view typeName, std::string_view property);
  static bool IsRegistered(std::string_view typeName, std::string_view property);
  // Null when not registered.
  static std::shared_ptr<const Entry> Find(std::string_view typeName, std::string_view property);
};

}  // namespace engine
