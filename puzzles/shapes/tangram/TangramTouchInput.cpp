/*
 * Turns the engine's pointer into touch gestures and hands them to the handlers registered per
 * gesture. Update builds one TangramGesture at the press, with the picked object chosen once, and
 * reuses it until the release or a cancel. The handler lists are static, so Raise reaches handlers
 * whichever component read the pointer. The down_ flag ties each later gesture to a press seen
 * here.
 */
#include "puzzles/shapes/tangram/TangramTouchInput.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/Camera.h"

namespace {

struct Entry {
  const void* owner;
  // The pointer identifies one registration, since a std::function cannot be compared. A copied
  // entry also keeps the function alive while its own handler removes it.
  std::shared_ptr<TangramTouchInput::Handler> fn;
};

std::vector<Entry>& Handlers(TangramTouchInput::Gesture g) {
  static std::vector<Entry> lists[4];
  return lists[static_cast<int>(g)];
}

}  // namespace

engine::Vec3 TangramGesture::GetTouchToWorldPoint(engine::Vec3 depthOf) const {
  engine::Camera* cam = camera ? camera.get() : engine::Camera::main();
  if (!cam) return {screenPosition.x, screenPosition.y, depthOf.z};
  const engine::Vec3 camPos = cam->transform().position();
  // ScreenToWorldPoint gets the distance from the camera along z: a camera at z -10 and a depth of
  // 0 give 10.
  engine::Vec3 w = cam->ScreenToWorldPoint({screenPosition.x, screenPosition.y, depthOf.z - camPos.z});
  w.z = depthOf.z;
  return w;
}

void TangramTouchInput::AddHandler(Gesture g, const void* owner, Handler h) {
  // Replacing a handler moves its owner to the end of the call order; an empty handler just
  // removes the old one.
  RemoveHandler(g, owner);
  if (h) Handlers(g).push_back({owner, std::make_shared<Handler>(std::move(h))});
}

void TangramTouchInput::RemoveHandler(Gesture g, const void* owner) {
  auto& list = Handlers(g);
  list.erase(std::remove_if(list.begin(), list.end(), [owner](const Entry& e) { return e.owner == owner; }),
             list.end());
}

void TangramTouchInput::RemoveAll(const void* owner) {
  for (Gesture g : {Gesture::Start, Gesture::Drag, Gesture::Up, Gesture::Cancel}) RemoveHandler(g, owner);
}

void TangramTouchInput::Raise(Gesture g, const TangramGesture& gesture) {
  const std::vector<Entry> snapshot = Handlers(g);
  for (const Entry& e : snapshot) {
    const auto& live = Handlers(g);
    if (std::any_of(live.begin(), live.end(), [&](const Entry& l) { return l.fn == e.fn; })) (*e.fn)(gesture);
  }
}

void TangramTouchInput::Update() {
  const engine::Vec2 p = engine::Input::pointerPosition();
  if (engine::Input::pointerDown()) {
    if (down_) cancel();
    down_ = true;
    touch_ = TangramGesture{};
    touch_.screenPosition = p;
    touch_.camera = camera;
    // A press on a dialog, a button or any other UI target picks no piece.
    if (engine::ui::EventSystem::RaycastAll(p).empty() && Picker) {
      const engine::Vec3 world = touch_.GetTouchToWorldPoint({0, 0, 0});
      touch_.pickedObject = Picker(world);
    }
    Raise(Gesture::Start, touch_);
  } else if (down_ && engine::Input::pointerHeld() && !(p == touch_.screenPosition)) {
    touch_.screenPosition = p;
    Raise(Gesture::Drag, touch_);
  }
  // Not an else branch, so a press and release within one frame still give Start and then Up.
  if (down_ && engine::Input::pointerUp()) {
    down_ = false;
    touch_.screenPosition = p;
    Raise(Gesture::Up, touch_);
  }
}

void TangramTouchInput::cancel() {
  if (!down_) return;
  // Cleared before the handlers run, so a handler that leads back into cancel() raises nothing
  // twice.
  down_ = false;
  Raise(Gesture::Cancel, touch_);
}

void TangramTouchInput::OnDisable() { cancel(); }
void TangramTouchInput::OnDestroy() { cancel(); }
void TangramTouchInput::OnApplicationFocus(bool focused) {
  if (!focused) cancel();
}
