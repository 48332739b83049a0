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
// - LineRenderQueueSetter: when it starts, every material of the line renderer on its object
//   gets render queue rendererQueueValue (no line renderer, no change);
//   setRendererQueue(object, value) does the same for any object.
// - ImageRenderQueueSetter: when it starts, the image on its object gets a copy of the
//   material it draws with, of its own, with render queue rendererQueueValue (no image, no
//   change). setRendererQueue(object, value) sets the queue of the image's current material
//   without copying it, so every image sharing that material (the shared default material
//   included) changes.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/world/ParticleSystem2D.h"
#include "framework/ui/BaseAutoLayer.h"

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

class LineRenderQueueSetter : public engine::Component {
 public:
  int rendererQueueValue = engine::Material::kTransparentQueue;

  static void setRendererQueue(engine::GameObject* object, int rendererQueueValue);
  static void Describe(engine::TypeBuilder<LineRenderQueueSetter>& t) {
    t.Field("rendererQueueValue", &LineRenderQueueSetter::rendererQueueValue);
  }

 protected:
  void Start() override;
};

class ImageRenderQueueSetter : public engine::Component {
 public:
  int rendererQueueValue = engine::Material::kTransparentQueue;

  static void setRendererQueue(engine::GameObject* object, int rendererQueueValue);
  static void Describe(engine::TypeBuilder<ImageRenderQueueSetter>& t) {
    t.Field("rendererQueueValue", &ImageRenderQueueSetter::rendererQueueValue);
  }

 protected:
  void Start() override;
};
