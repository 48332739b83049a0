/*
 * Keeps a UI polyline running through the centres of a changing list of objects. Add and
 * RemoveLast edit the list and call Refresh, which is also the per-frame update.
 */
#include "puzzles/fill/FillLineConnector.h"

engine::ui::UILineRenderer* FillLineConnector::line() const { return GetComponent<engine::ui::UILineRenderer>(); }

void FillLineConnector::Add(engine::GameObject* rect) {
  transforms.emplace_back(rect);
  Refresh();
}

void FillLineConnector::RemoveLast() {
  // pop_back on an empty vector is undefined, hence the test.
  if (!transforms.empty()) transforms.pop_back();
  Refresh();
}

void FillLineConnector::Refresh() {
  engine::ui::UILineRenderer* renderer = line();
  if (!renderer) return;
  std::vector<engine::Vec2> points;
  points.reserve(transforms.size());
  const engine::Transform& own = transform();
  for (const auto& ref : transforms) {
    engine::GameObject* g = ref.get();
    if (!g || g->IsDestroyPending()) continue;
    const engine::Transform& t = g->transform();
    const engine::Vec2 world = t.TransformPoint(t.isRect() ? t.rect().center() : engine::Vec2{0, 0});
    points.push_back(own.InverseTransformPoint(world));
  }
  // The renderer's list is replaced only when a point differs, so an unmoved line leaves it
  // untouched.
  if (points != renderer->points) renderer->points = std::move(points);
}
