/*
 * Decides whether a component takes part in the frame from its own flag and its owner's state, and
 * passes enable changes on to the engine.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && !IsDestroyed() && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Otherwise only the flag changes, and no handler is called.
  if (!owner_ || IsDestroyed() || !awoken_ || !owner_->activeInHierarchy()) return;
  Engine& eng = Engine::Get();
  if (e)
    eng.CallEnable(this);
  else
    eng.CallDisable(this);
}

std::string Component::TypeName() const {
  if (const ComponentType* t = ComponentRegistry::FindFor(*this)) return t->name;
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back to the mangled name when demangling fails; the demangled buffer is malloc'ed, hence
  // free.
  std::string out = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return out;
}

}  // namespace engine
