/*
 * Places canvases, particle systems and line renderers in a sorting layer and order, and sets
 * render queues on line and image materials. The two RefreshLayer methods add the object's sibling
 * index and one to the caller's order, so siblings stack in hierarchy order above the view. The
 * other components apply their settings once, in Start.
 */
#include "shell/widgets/AutoLayer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/world/LineRenderer.h"

namespace {
constexpr const char* kForwardUI = "ForwardUI";
}

void CanvasLayer::RefreshLayer(int targetLayer) {
  if (!selfCanvas) selfCanvas = gameObject()->GetComponent<engine::ui::Canvas>();
  if (!selfCanvas) return;
  selfCanvas->sortingLayerName = kForwardUI;
  // The index is read on each call, so a reordered object keeps its old order until the next
  // refresh. With targetLayer 100, the third sibling (index 2) gets 103.
  selfCanvas->sortingOrder = targetLayer + gameObject()->GetSiblingIndex() + 1;
}

void ParticleLayer::OnValidate() {
  // Starting from empty keeps repeated refreshes from listing a system twice.
  particleSystems.clear();
  for (auto* p : gameObject()->GetComponentsInChildren<engine::ParticleSystem2D>(false))
    if (p->enabled()) particleSystems.emplace_back(p);
}

void ParticleLayer::RefreshLayer(int targetLayer) {
  OnValidate();
  const int order = targetLayer + gameObject()->GetSiblingIndex() + 1;
  for (auto& p : particleSystems) {
    if (!p) continue;
    p->sortingLayerName = kForwardUI;
    p->sortingOrder = order;
  }
}

void LineRendererLayer::Start() {
  if (auto* line = gameObject()->GetComponent<engine::LineRenderer>()) {
    line->sortingLayerName = layer;
    line->sortingOrder = order;
  }
}

void LineRenderQueueSetter::setRendererQueue(engine::GameObject* object, int rendererQueueValue) {
  auto* line = object ? object->GetComponent<engine::LineRenderer>() : nullptr;
  if (!line) return;
  // The line's own materials: copies of shared ones, so no other renderer changes.
  for (auto& material : line->materials) {
    // An empty slot gets a default material, so the write below has an object to act on.
    material = material ? std::make_shared<engine::Material>(*material) : std::make_shared<engine::Material>();
    material->renderQueue = rendererQueueValue;
  }
}

void LineRenderQueueSetter::Start() { setRendererQueue(gameObject(), rendererQueueValue); }

void ImageRenderQueueSetter::setRendererQueue(engine::GameObject* object, int rendererQueueValue) {
  auto* image = object ? object->GetComponent<engine::ui::Image>() : nullptr;
  if (image) image->materialForRendering()->renderQueue = rendererQueueValue;
}

void ImageRenderQueueSetter::Start() {
  auto* image = gameObject()->GetComponent<engine::ui::Image>();
  if (!image) return;
  // The copy must come before the queue is written, or images sharing the material would change
  // too.
  image->material = std::make_shared<engine::Material>(*image->materialForRendering());
  image->material->renderQueue = rendererQueueValue;
}
