// TangramTouchInput: the touch gestures of the tangram pieces - touch start, drag, touch up
// and a lost touch - read from the engine's pointer, with the piece picked under the finger.
//
// Contract:
// - Once per frame (Update): the frame the pointer goes down gives Start, every later frame
//   while it is held and has moved gives Drag, the frame it goes up gives Up. Each gesture
//   carries the finger index (0: the desktop has one pointer), its screen position and the
//   picked piece object: the front-most piece whose active touch outline holds the point
//   (Picker), or none when the press lands on a UI raycast target (a dialog, a button) or on
//   no piece. The picked object is kept for the whole touch.
// - Cancel is raised for a touch in progress when the component is disabled or destroyed or
//   the application loses focus, so a held piece is let go.
// - Handlers are added and removed by owner (one per owner and gesture; adding again
//   replaces), called in the order they were added over a copy of the list; a handler
//   removed during a round is skipped.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/world/Camera.h"

struct TangramGesture {
  int fingerIndex = 0;
  engine::Vec2 screenPosition;
  engine::Ref<engine::GameObject> pickedObject;
  engine::Ref<engine::Camera> camera;  // the scene's camera (the main camera when unset)
  // The touch in the world at the depth (z) of `depthOf`, through `camera`.
  engine::Vec3 GetTouchToWorldPoint(engine::Vec3 depthOf) const;
};

class TangramTouchInput : public engine::Component {
 public:
  enum class Gesture { Start, Drag, Up, Cancel };
  using Handler = std::function<void(const TangramGesture&)>;
  // The piece object under a world point, or null.
  static inline std::function<engine::GameObject*(engine::Vec3 world)> Picker;

  static void AddHandler(Gesture g, const void* owner, Handler h);
  static void RemoveHandler(Gesture g, const void* owner);
  static void RemoveAll(const void* owner);
  static void Raise(Gesture g, const TangramGesture& gesture);

  // Scene: the camera that turns touches into world points (the main camera when unset).
  engine::Ref<engine::Camera> camera;

  static void Describe(engine::TypeBuilder<TangramTouchInput>& t) { t.Field("camera", &TangramTouchInput::camera); }

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void cancel();
  bool down_ = false;
  TangramGesture touch_;
};
