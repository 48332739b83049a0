// Material: what a renderer draws with besides its geometry and colour.
//
// Contract: the engine draws flat colours and sprites without shaders, so a material holds
// only the render queue the game sets on it (3000, the queue of transparent geometry, unless
// set). Renderers that share a material see one change to it; a renderer that wants its own
// value takes a copy first. The drawing order comes from canvases, sorting layers, sorting
// orders and the hierarchy; the render queue is kept for the game to set and read.
#pragma once

#include <memory>

namespace engine {

struct Material {
  static constexpr int kTransparentQueue = 3000;
  int renderQueue = kTransparentQueue;

  // The one material shared by every UI image that has none of its own.
  static const std::shared_ptr<Material>& DefaultUI() {
    static const std::shared_ptr<Material> shared = std::make_shared<Material>();
    return shared;
  }
};

}  // namespace engine
