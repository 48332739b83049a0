// BoardCameraLayer: on a play scene's camera, makes that camera the only one drawing the
// scene's board layer. Every other camera (the persistent UI camera among them) leaves the
// layer out while this component is enabled, and takes it back when it goes.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Registry.h"

namespace LineCommon {

class BoardCameraLayer : public engine::Component {
 public:
  int layer = 10;
  static void Describe(engine::TypeBuilder<BoardCameraLayer>& t) {
    t.Field("layer", &BoardCameraLayer::layer);
  }

 protected:
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }
  void OnDisable() override;

 private:
  void Apply();
  std::vector<engine::Ref<engine::Component>> changed_;
};

}  // namespace LineCommon
