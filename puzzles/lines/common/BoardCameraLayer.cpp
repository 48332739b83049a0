/*
 * Takes the board layer off the other cameras that draw it and records them, so disabling gives it
 * back to those alone.
 */
#include "puzzles/lines/common/BoardCameraLayer.h"

#include "engine/world/Camera.h"

namespace LineCommon {

void BoardCameraLayer::Apply() {
  for (engine::Camera* cam : engine::Camera::AllCameras()) {
    // Cameras already without the layer are skipped, so the call each frame does not record them
    // again.
    if (cam->gameObject() == gameObject() || !cam->cullingMask.Contains(layer)) continue;
    cam->cullingMask.Remove(layer);
    changed_.emplace_back(cam);
  }
}

void BoardCameraLayer::OnDisable() {
  for (auto& ref : changed_)
    if (auto* cam = dynamic_cast<engine::Camera*>(ref.get())) cam->cullingMask.Add(layer);
  changed_.clear();
}

}  // namespace LineCommon
