// ShapeTouch: the touch gestures of the shape puzzles' pieces - touch start, touch held
// (every frame while the finger stays down) and touch up - read from the engine's pointer.
//
// Contract:
// - A ShapeTouchInput component in the scene turns the pointer into gestures once per frame
//   (in its Update): the frame the pointer goes down gives Start, every later frame while it
//   is held gives Held, the frame it goes up gives Up (a press and release within one frame
//   give Start then Up). Each gesture carries the finger index (0: the desktop has one
//   pointer), its screen position (pixels, origin bottom-left), its movement since the last
//   frame (pixels), whether the touch began over a UI raycast target and the topmost UI
//   element it picked then. The picked element is kept for the whole touch, as a finger
//   that picked a piece keeps it while it moves.
// - Handlers are added and removed by owner (one per owner and gesture; adding again
//   replaces); they are called in the order they were added, over a copy of the list, so a
//   handler may add or remove handlers. Gestures are only raised while the component is
//   active and enabled; a touch in progress when it is disabled ends without Up.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

struct ShapeTouch {
  int fingerIndex = 0;
  engine::Vec2 screenPosition;
  engine::Vec2 deltaPosition;
  bool isOverGui = false;
  engine::Ref<engine::GameObject> pickedUIElement;
  // True when the picked element is `obj` or one of its descendants.
  bool Picked(const engine::GameObject* obj) const;
};

class ShapeTouchInput : public engine::Component {
 public:
  enum class Gesture { Start, Held, Up };
  using Handler = std::function<void(const ShapeTouch&)>;

  static void AddHandler(Gesture g, const void* owner, Handler h);
  static void RemoveHandler(Gesture g, const void* owner);
  static void RemoveAll(const void* owner);
  static size_t HandlerCount(Gesture g);

  static void Describe(engine::TypeBuilder<ShapeTouchInput>& t) {}

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  static void Raise(Gesture g, const ShapeTouch& touch);
  bool down_ = false;
  ShapeTouch touch_;
};
