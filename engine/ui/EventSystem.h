// Pointer events for the UI: raycasts against canvases, handler interfaces and the per-frame
// processing of the single pointer.
//
// Contract:
// - One EventSystem processes input at a time: EventSystem::current(), the earliest enabled
//   one still active and enabled; the others idle. Processing runs in the engine's Input
//   phase right after Input::BeginFrame, so every pointer event of a frame is delivered
//   before that frame's FixedUpdate, Start and Update calls.
// - RaycastAll(point) (screen pixels, origin bottom-left) returns every graphic with
//   raycastTarget whose rect contains the point, on canvas trees that have a
//   GraphicRaycaster, honouring Mask/RectMask2D clipping; inactive objects, disabled
//   graphics and graphics under a CanvasGroup with blocksRaycasts false (in the chain) are
//   skipped. Topmost first: overlay canvases above camera canvases; then sorting layer,
//   sortingOrder (higher first); then camera depth for camera canvases; then later-drawn
//   graphics (later in hierarchy order) first.
// - Handlers are interfaces a component implements; only active and enabled components get
//   events. "Bubbling" means: start at the hit object and walk up to the nearest object with a
//   component implementing the interface; all such components on it receive the event.
// - Enter/exit: the hovered chain is the hit object and its ancestors. When the topmost hit
//   changes, exit goes to every object that left the chain (leaf first) and enter to every
//   object that joined it (leaf first). While the pointer is held, each pair of consecutive
//   input samples is walked in steps of at most kPathStep pixels, so a fast move enters and
//   leaves every element on its way.
// - Press: enter for the press point, then down bubbles from the hit (pointerPress = the
//   object that took it, else the nearest click handler), the nearest drag handler becomes
//   pointerDrag and gets InitializePotentialDrag. Release: up goes to the pressed object
//   (bubbling from it), then click goes to the nearest click handler of the press hit, only
//   when the release hit is that object or its descendant and no drag happened; then drop
//   (bubbling from the release hit) and end-drag.
// - Drag begins when the pointer moved pixelDragThreshold pixels from the press (or at once
//   when a handler cleared useDragThreshold); begin-drag goes to pointerDrag; if the pressed
//   object is another one it gets its up then and no click follows. Drag is sent for every
//   input sample while dragging.
// - The pointer position where the press and release happened within a frame's samples is
//   taken from Input: a press is placed at the first sample of the frame, a release at the
//   last one.
// - Selection: a press selects nothing unless a pressed selectable selects itself; pressing
//   outside the selected object deselects it (IDeselectHandler).
// - A touch belongs to the object that took its press (pointerPress at the press): once that
//   object is gone (destroyed or no longer active - an overlay closed by the press or by its
//   click), the pointer leaves what
//   it was over and enters nothing more until the next press, so the closing touch (and the
//   hover after it) never reaches what lay beneath; its release clicks and drops nothing.
//   Drags of a drag handler that is still there go on.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Registry.h"

namespace engine::ui {

class Graphic;
class Canvas;
namespace detail {
struct Frame;
}

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;  // the canvas whose sorting applies (root or override-sorting canvas)
  int sortingLayer = 0;
  int sortingOrder = 0;
  int depth = 0;  // drawing index over all canvases (higher draws later)
  Vec2 screenPosition;
  bool isValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
  Vec2 position;
  Vec2 delta;
  Vec2 pressPosition;
  Ref<GameObject> pointerEnter;     // topmost hit under the pointer
  Ref<GameObject> pointerPress;     // the object that got down (or the click handler)
  Ref<GameObject> rawPointerPress;  // topmost hit at the press
  Ref<GameObject> pointerClick;     // the click handler above the press hit
  Ref<GameObject> pointerDrag;      // the drag handler above the press hit
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;  // the hovered chain, leaf first
  bool pressed = false;                  // the pointer is held
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;
  int button = 0;  // the button of the press: 0 primary, 1 secondary
};

class IEventHandler {
 public:
  virtual ~IEventHandler() = default;
};
class IPointerEnterHandler : public virtual IEventHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventHandler {
 public:
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventHandler {
 public:
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventHandler {
 public:
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventHandler {
 public:
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventHandler {
 public:
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventHandler {
 public:
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler : public virtual IEventHandler {
 public:
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventHandler {
 public:
  virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler : public virtual IEventHandler {
 public:
  virtual void OnSelect() = 0;
};
class IDeselectHandler : public virtual IEventHandler {
 public:
  virtual void OnDeselect() = 0;
};

// Sending events to handlers.
namespace events {
// Active and enabled components of `obj` implementing H.
template <class H>
std::vector<Ref<Component>> Handlers(GameObject* obj) {
  std::vector<Ref<Component>> out;
  if (!obj || obj->IsDestroyed() || !obj->activeInHierarchy()) return out;
  for (auto& c : obj->components())
    if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
  return out;
}
template <class H>
bool CanHandle(GameObject* obj) {
  if (!obj || obj->IsDestroyed() || !obj->activeInHierarchy()) return false;
  for (auto& c : obj->components())
    if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}
// Calls fn on every handler of H on obj; true when there was one.
template <class H>
bool Execute(GameObject* obj, const std::function<void(H&)>& fn) {
  auto hs = Handlers<H>(obj);
  for (auto& r : hs)
    if (Component* c = r.get())
      if (c->isActiveAndEnabled())
        if (auto* h = dynamic_cast<H*>(c)) fn(*h);
  return !hs.empty();
}
// The nearest object from obj upward that handles H (null when none).
template <class H>
GameObject* GetEventHandler(GameObject* obj) {
  for (GameObject* g = obj; g; g = g->parent())
    if (CanHandle<H>(g)) return g;
  return nullptr;
}
// Bubbles: executes on the nearest handler object upward; returns it (null when none).
template <class H>
GameObject* ExecuteHierarchy(GameObject* obj, const std::function<void(H&)>& fn) {
  GameObject* target = GetEventHandler<H>(obj);
  if (target) Execute<H>(target, fn);
  return target;
}
}  // namespace events

class EventSystem : public Component {
 public:
  // Largest step, in pixels, between the points tested along a held pointer's path.
  static constexpr float kPathStep = 4.f;

  int pixelDragThreshold = 10;

  EventSystem();
  ~EventSystem() override;

  static EventSystem* current();
  // Every raycast hit at a screen point (origin bottom-left), topmost first.
  static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);

  // True when the pointer is over a UI raycast target.
  bool IsPointerOverGameObject() const;
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* obj);
  const PointerEventData& pointerEventData() const { return pointer_; }

  // One frame of pointer processing (the engine's Input phase calls it on current()).
  void Process();

  static void Describe(TypeBuilder<EventSystem>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Hover(Vec2 p);
  bool TouchOwnerGone() const;
  void Swallow();
  void Press(Vec2 p);
  void Release(Vec2 p);
  void DragSample(Vec2 p);
  const RaycastResult& RaycastTop(Vec2 p);
  void Invalidate() { cacheValid_ = false; }
  void ResetPointer();

  PointerEventData pointer_;
  Ref<GameObject> selected_;
  Vec2 lastPos_;
  bool seenPointer_ = false;
  bool cacheValid_ = false;
  std::unique_ptr<detail::Frame> frame_;
  RaycastResult top_;
  Ref<GameObject> lastClickObject_;
  float lastClickTime_ = -1000;
  // The object that took the last press, until the next press; swallowed_: it went away, so the
  // pointer reaches nothing until the next press.
  Ref<GameObject> touchOwner_;
  bool touchOwned_ = false;
  bool swallowed_ = false;
};

}  // namespace engine::ui
