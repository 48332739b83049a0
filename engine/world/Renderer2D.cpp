/*
 * Keeps the static list of enabled renderers that All exposes, and computes bounds under a
 * transform. The list does not own its entries, so both OnDisable and the destructor remove the
 * object; removing an absent one does nothing.
 */
#include "engine/world/Renderer2D.h"

#include <algorithm>

#include "engine/world/World.h"

namespace engine {

namespace {

std::vector<Renderer2D*>& EnabledRenderers() {
  static std::vector<Renderer2D*> list;
  return list;
}

void Forget(Renderer2D* r) {
  auto& list = EnabledRenderers();
  list.erase(std::remove(list.begin(), list.end(), r), list.end());
}

}  // namespace

Renderer2D::~Renderer2D() { Forget(this); }

void Renderer2D::OnEnable() {
  auto& list = EnabledRenderers();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  world::EnsureInstalled();
}

void Renderer2D::OnDisable() { Forget(this); }

const std::vector<Renderer2D*>& Renderer2D::All() { return EnabledRenderers(); }

// Mapping all four corners is needed because rotation can make any of them extreme: a unit square
// turned 45 degrees gets a box about 1.414 wide.
Rect TransformedBounds(const Affine2D& m, const Rect& r) {
  const Vec2 c[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                     m.Apply({r.xMax(), r.yMin()})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
