#include "engine/scene/Registry.h"

#include <deque>
#include <unordered_map>

namespace engine {

namespace {
// Process-wide table. Types are code, not per-engine state, so it outlives engines.
// Entries live in a deque so pointers handed out stay valid as types are added.
struct RegistryState {
  std::deque<ComponentType> types;
  std::unordered_map<std::string, ComponentType*> byName;
  std::unordered_map<std::type_index, ComponentType*> byType;
  std::vector<std::string> names;  // registration order
};

RegistryState& State() {
  static RegistryState s;
  return s;
}
}  // namespace

ComponentType* ComponentRegistry::Add(const std::string& name, std::type_index type) {
  auto& s = State();
  if (name.empty() || s.byName.count(name)) return nullptr;
  ComponentType& t = s.types.emplace_back();
  t.name = name;
  t.type = type;
  s.byName.emplace(name, &t);
  // A type registered under a second name is found by both names; lookups by type (and so
  // saving) use the first name.
  s.byType.emplace(type, &t);
  s.names.push_back(name);
  return &t;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto& s = State();
  auto it = s.byName.find(std::string(name));
  return it == s.byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
  auto& s = State();
  auto it = s.byType.find(type);
  return it == s.byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() { return State().names; }

}  // namespace engine
