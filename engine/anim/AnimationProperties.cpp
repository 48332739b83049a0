/*
 * Keeps the shared table that links a component type name and a property name to the functions
 * that find, read and write the property. Register in the header wraps typed functions into an
 * Entry and passes it here; Animator::Bind looks entries up and stores them in its bindings.
 */
#include "engine/anim/AnimationProperties.h"

#include <map>
#include <utility>

namespace engine {

namespace {

using PropertyKey = std::pair<std::string, std::string>;

std::map<PropertyKey, std::shared_ptr<const AnimationProperties::Entry>, std::less<>>& Table() {
  static std::map<PropertyKey, std::shared_ptr<const AnimationProperties::Entry>, std::less<>> table;
  return table;
}

}  // namespace

void AnimationProperties::RegisterEntry(std::string typeName, std::string property, Entry entry) {
  // Replacing the pointer leaves the old Entry alive for whoever still holds it, such as a
  // binding.
  Table()[{std::move(typeName), std::move(property)}] = std::make_shared<const Entry>(std::move(entry));
}

void AnimationProperties::Unregister(std::string_view typeName, std::string_view property) {
  Table().erase(PropertyKey{std::string(typeName), std::string(property)});
}

std::shared_ptr<const AnimationProperties::Entry> AnimationProperties::Find(std::string_view typeName,
                                                                            std::string_view property) {
  auto& t = Table();
  auto it = t.find(PropertyKey{std::string(typeName), std::string(property)});
  return it == t.end() ? nullptr : it->second;
}

bool AnimationProperties::IsRegistered(std::string_view typeName, std::string_view property) {
  return Find(typeName, property) != nullptr;
}

}  // namespace engine
