// Components that keep effects inside a view drawing in step with the view's canvas.
//
// Contract:
// - BaseAutoLayer: RefreshLayer(order) is called by the UI manager with the sorting order of
//   the view canvas above it each time that order is set (inactive objects included).
// - CanvasLayer: the canvas on its object gets sorting layer "ForwardUI" and sorting order
//   order + the object's sibling index + 1; no canvas, no change.
// - ParticleLayer: every active particle system under its object (itself included, collected
//   again on each refresh) gets sorting layer "ForwardUI" and that same order.
// - LineRendererLayer: when it starts, the line renderer on its object gets sorting layer
//   `layer` ("Default" unless set) and sorting order `order`; no line renderer, no change.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/world/ParticleSystem2D.h"

class BaseAutoLayer : public engine::Component {
 public:
  virtual void OnValidate() {}
  virtual void RefreshLayer(int targetLayer) = 0;
};

class CanvasLayer : public BaseAutoLayer {
 public:
  engine::Ref<engine::ui::Canvas> selfCanvas;

  void RefreshLayer(int targetLayer) override;
  static void Describe(engine::TypeBuilder<CanvasLayer>&) {}
};

class ParticleLayer : public BaseAutoLayer {
 public:
  std::vector<engine::Ref<engine::ParticleSystem2D>> particleSystems;

  void OnValidate() override;
  void RefreshLayer(int targetLayer) override;
  static void Describe(engine::TypeBuilder<ParticleLayer>&) {}
};

class LineRendererLayer : public engine::Component {
 public:
  std::string layer = "Default";
  int order = 0;

  static void Describe(engine::TypeBuilder<LineRendererLayer>& t) {
    t.Field("layer", &LineRendererLayer::layer).Field("order", &LineRendererLayer::order);
  }

 protected:
  void Start() override;
};
