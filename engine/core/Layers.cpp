/*
 * Keeps two name tables in function-local statics, built on first use: 32 fixed slots for object
 * layers and a growing list for sorting layers. In both, a name's position is its value and lookup
 * is a linear search. Defining a known name returns its existing position.
 */
#include "engine/core/Layers.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
std::vector<std::string>& SortingNames() {
  static std::vector<std::string> names{"Default"};
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  auto& n = LayerNames();
  // Unnamed slots are skipped, so an empty name gives -1 instead of matching slot 3.
  for (int i = 0; i < 32; ++i)
    if (!n[i].empty() && n[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return LayerNames()[layer];
}

int Layers::Define(std::string_view name) {
  int existing = NameToLayer(name);
  if (existing >= 0) return existing;
  auto& n = LayerNames();
  // Starts at 8, so unnamed lower slots such as 3 are not handed out. With all 24 slots taken the
  // result is -1.
  for (int i = 8; i < 32; ++i)
    if (n[i].empty()) {
      n[i] = std::string(name);
      return i;
    }
  return -1;
}

int Layers::SortingLayerValue(std::string_view name) {
  auto& n = SortingNames();
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] == name) return static_cast<int>(i);
  // 0 is also the position of "Default", so callers cannot tell an unknown name from it.
  return 0;
}

int Layers::DefineSortingLayer(std::string_view name) {
  auto& n = SortingNames();
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] == name) return static_cast<int>(i);
  // Names are only appended, so values already handed out stay valid.
  n.emplace_back(name);
  return static_cast<int>(n.size() - 1);
}

std::string Layers::SortingLayerName(int value) {
  auto& n = SortingNames();
  return value >= 0 && value < static_cast<int>(n.size()) ? n[value] : std::string("Default");
}

}  // namespace engine
