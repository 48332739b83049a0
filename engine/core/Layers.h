// Object layers (index 0..31 by name) and sorting layers (ordered names used by renderers
// and canvases). Both tables are process wide; the game adds its names at start-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Layers {
 public:
  // Index of a layer name, -1 when unknown. Built in: 0 "Default", 1 "TransparentFX",
  // 2 "Ignore Raycast", 4 "Water", 5 "UI".
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Gives a name to a free index (8..31) or returns the existing index.
  static int Define(std::string_view name);

  // Sorting layers: the order of definition is the drawing order. Built in: "Default".
  static int SortingLayerValue(std::string_view name);  // 0 for unknown names
  static int DefineSortingLayer(std::string_view name);
  static std::string SortingLayerName(int value);
};

// A set of layers by bit.
struct LayerMask {
  uint32_t bits = 0xFFFFFFFFu;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  void Remove(int layer) { if (layer >= 0 && layer < 32) bits &= ~(1u << layer); }
  void Add(int layer) { if (layer >= 0 && layer < 32) bits |= (1u << layer); }
};

}  // namespace engine
