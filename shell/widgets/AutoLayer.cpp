#include "shell/widgets/AutoLayer.h"

#include "engine/core/GameObject.h"
#include "engine/world/LineRenderer.h"

namespace {
constexpr const char* kForwardUI = "ForwardUI";
}

void CanvasLayer::RefreshLayer(int targetLayer) {
  if (!selfCanvas) selfCanvas = gameObject()->GetComponent<engine::ui::Canvas>();
  if (!selfCanvas) return;
  selfCanvas->sortingLayerName = kForwardUI;
  selfCanvas->sortingOrder = targetLayer + gameObject()->GetSiblingIndex() + 1;
}

void ParticleLayer::OnValidate() {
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
