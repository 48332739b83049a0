/*
 * Turns the engine's pointer into Start, Held and Up calls for handlers kept in lists that outlive
 * any one component. Update fills one touch record per press, moves it along and hands it to
 * Raise, which calls that gesture's handlers. AddHandler and the removers edit the same lists,
 * even from inside a running handler.
 */
#include "puzzles/shapes/common/ShapeTouch.h"

#include <algorithm>
#include <utility>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace {

struct Entry {
  const void* owner;
  std::shared_ptr<ShapeTouchInput::Handler> fn;
};

// The lists are indexed by the enum's value, so Gesture must keep counting 0, 1, 2.
std::vector<Entry>& Handlers(ShapeTouchInput::Gesture g) {
  static std::vector<Entry> lists[3];
  return lists[static_cast<int>(g)];
}

}  // namespace

bool ShapeTouch::Picked(const engine::GameObject* obj) const {
  const engine::GameObject* picked = pickedUIElement.get();
  return obj && picked && (picked == obj || picked->IsChildOf(obj));
}

void ShapeTouchInput::AddHandler(Gesture g, const void* owner, Handler h) {
  RemoveHandler(g, owner);
  if (h) Handlers(g).push_back({owner, std::make_shared<Handler>(std::move(h))});
}

void ShapeTouchInput::RemoveHandler(Gesture g, const void* owner) {
  auto& list = Handlers(g);
  list.erase(std::remove_if(list.begin(), list.end(), [owner](const Entry& e) { return e.owner == owner; }),
             list.end());
}

void ShapeTouchInput::RemoveAll(const void* owner) {
  for (Gesture g : {Gesture::Start, Gesture::Held, Gesture::Up}) RemoveHandler(g, owner);
}

size_t ShapeTouchInput::HandlerCount(Gesture g) { return Handlers(g).size(); }

void ShapeTouchInput::Raise(Gesture g, const ShapeTouch& touch) {
  // The copied entries share ownership of the handlers, so one that removes itself stays alive
  // until its call returns.
  const std::vector<Entry> snapshot = Handlers(g);
  for (const Entry& e : snapshot) {
    // A handler removed by an earlier one in this round is skipped.
    const auto& live = Handlers(g);
    // Compares handlers, not owners: one replaced during this round is skipped, and its successor
    // waits for the next raise.
    const bool present = std::any_of(live.begin(), live.end(), [&](const Entry& l) { return l.fn == e.fn; });
    if (present) (*e.fn)(touch);
  }
}

void ShapeTouchInput::Update() {
  const engine::Vec2 p = engine::Input::pointerPosition();
  if (engine::Input::pointerDown()) {
    down_ = true;
    touch_ = ShapeTouch{};
    touch_.screenPosition = p;
    const auto hits = engine::ui::EventSystem::RaycastAll(p);
    touch_.isOverGui = !hits.empty();
    if (!hits.empty()) touch_.pickedUIElement = hits.front().gameObject;
    Raise(Gesture::Start, touch_);
  } else if (down_ && engine::Input::pointerHeld()) {
    // The delta needs the old position, so it comes first: from (100, 50) to (130, 45) gives (30,
    // -5).
    touch_.deltaPosition = p - touch_.screenPosition;
    touch_.screenPosition = p;
    Raise(Gesture::Held, touch_);
  }
  if (down_ && engine::Input::pointerUp()) {
    down_ = false;
    touch_.deltaPosition = p - touch_.screenPosition;
    touch_.screenPosition = p;
    Raise(Gesture::Up, touch_);
  }
}

void ShapeTouchInput::OnDisable() { down_ = false; }
