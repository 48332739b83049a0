// BaseAutoLayer: a component that follows the sorting order of the view canvas above it.
// The UI manager calls RefreshLayer(order) on every one under a view canvas (inactive ones
// included) each time it sets that canvas's sorting order. The layer components themselves
// (CanvasLayer, ParticleLayer) are the shell's widgets.
#pragma once

#include "engine/core/Component.h"

class BaseAutoLayer : public engine::Component {
 public:
  virtual void OnValidate() {}
  virtual void RefreshLayer(int targetLayer) = 0;
};
