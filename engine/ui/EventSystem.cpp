/*
 * Turns pointer input into enter, exit, press, drag, drop, click and selection calls on UI
 * objects. Process feeds the pointer's path through Hover, Press, DragSample and Release, which
 * share pointer_, the state handed to the handlers. Hover has to run before the others at a point,
 * since Press and Release read the raycast it stores. Raycasts reuse one built frame while
 * cacheValid_ holds, and Invalidate follows handler calls that may have changed the UI. A press
 * also records its owner, so that the rest of the touch can be swallowed once that object is gone.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

constexpr float kDoubleClickSeconds = 0.3f;
// Bounds the raycasts spent on one segment; a longer move is walked in larger strides.
constexpr int kMaxPathSteps = 4096;

std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> all;
  return all;
}

// Copies what is needed out of the hit's item and batch, so the result can be used after the frame
// is gone, as in RaycastAll, whose frame is local.
RaycastResult ToResult(const detail::RaycastHit& h, Vec2 p) {
  RaycastResult r;
  r.gameObject = h.item->graphic->gameObject();
  r.graphic = h.item->graphic;
  r.canvas = h.batch->canvas;
  r.sortingLayer = h.batch->sortingLayer;
  r.sortingOrder = h.batch->sortingOrder;
  r.depth = h.depth;
  r.screenPosition = p;
  return r;
}

bool Contains(const std::vector<Ref<GameObject>>& v, const GameObject* g) {
  return std::any_of(v.begin(), v.end(), [g](const Ref<GameObject>& r) { return r.get() == g; });
}

}  // namespace

EventSystem::EventSystem() : frame_(std::make_unique<detail::Frame>()) {}
// Deleting through unique_ptr needs the complete type of detail::Frame.
EventSystem::~EventSystem() = default;

// Systems are listed in the order they were enabled, so the earliest one still active answers.
EventSystem* EventSystem::current() {
  for (EventSystem* es : Systems())
    if (es->isActiveAndEnabled()) return es;
  return nullptr;
}

// Builds a frame of its own and leaves the cached one and top_ untouched.
std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
  detail::Frame f;
  detail::BuildFrame(f, detail::Pass::All);
  std::vector<RaycastResult> out;
  for (const auto& h : detail::Raycast(f, screenPoint)) out.push_back(ToResult(h, screenPoint));
  return out;
}

// Reports what the last Hover found and casts no new ray; it is false after a touch was swallowed.
bool EventSystem::IsPointerOverGameObject() const { return static_cast<bool>(pointer_.pointerEnter); }

void EventSystem::SetSelectedGameObject(GameObject* obj) {
  if (obj == selected_.get()) return;
  Ref<GameObject> old = selected_;
  // Set before the handlers run, so they see the new selection and may change it again.
  selected_ = obj;
  if (old) events::Execute<IDeselectHandler>(old.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
  // If OnDeselect selected something else, obj is no longer the selection and gets no OnSelect.
  // When going from A to B, A's handler may pick C; B is then skipped here.
  if (obj && selected_.get() == obj)
    events::Execute<ISelectHandler>(obj, [](ISelectHandler& h) { h.OnSelect(); });
  Invalidate();
}

void EventSystem::OnEnable() {
  EnsureInstalled();
  auto& all = Systems();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void EventSystem::OnDisable() {
  auto& all = Systems();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  ResetPointer();
}

void EventSystem::ResetPointer() {
  // During shutdown the state is dropped without calling handlers, whose objects may be half torn
  // down.
  if (detail::ShuttingDown()) {
    pointer_ = {};
    selected_.reset();
    return;
  }
  // Works on a copy and clears the state first, so exit handlers find nothing hovered.
  auto hovered = pointer_.hovered;
  pointer_.hovered.clear();
  pointer_.pointerEnter.reset();
  for (auto& r : hovered)
    if (GameObject* g = r.get())
      events::Execute<IPointerExitHandler>(g, [this](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
  // Runs before the flags are cleared, so OnEndDrag still sees the drag's state.
  if (pointer_.dragging && pointer_.pointerDrag)
    events::Execute<IEndDragHandler>(pointer_.pointerDrag.get(),
                                     [this](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
  pointer_.pressed = pointer_.dragging = pointer_.eligibleForClick = false;
  pointer_.pointerPress.reset();
  pointer_.rawPointerPress.reset();
  pointer_.pointerClick.reset();
  pointer_.pointerDrag.reset();
  touchOwner_.reset();
  touchOwned_ = swallowed_ = false;
  SetSelectedGameObject(nullptr);
  // Keeps Process idle until a new pointer sample arrives.
  seenPointer_ = false;
}

// The returned reference is to top_, which the next call overwrites, so Hover keeps a copy.
const RaycastResult& EventSystem::RaycastTop(Vec2 p) {
  if (!cacheValid_) {
    detail::BuildFrame(*frame_, detail::Pass::All);
    cacheValid_ = true;
  }
  auto hits = detail::Raycast(*frame_, p, true);
  top_ = hits.empty() ? RaycastResult{} : ToResult(hits.front(), p);
  return top_;
}

void EventSystem::Process() {
  cacheValid_ = false;
  std::vector<Vec2> samples = Input::pointerPath();
  if (samples.empty()) {
    if (!seenPointer_) return;
    samples.push_back(Input::pointerPosition());  // a still pointer: the UI may have moved under it
  }
  seenPointer_ = true;
  const int n = static_cast<int>(samples.size());
  // A press belongs to the first sample and a release to the last. With three samples and both in
  // one frame, the press is at 0, drag samples follow at 1 and 2, and the release comes at 2. With
  // one sample both happen at 0, with no drag between.
  const int downAt = Input::pointerDown() || Input::secondaryDown() ? 0 : -1;
  const int upAt = Input::pointerUp() || Input::secondaryUp() ? n - 1 : -1;
  for (int i = 0; i < n; ++i) {
    const Vec2 p = samples[i];
    if (i == downAt) {
      // A new touch: whatever the last one closed, this one reaches what it lands on.
      swallowed_ = touchOwned_ = false;
      touchOwner_.reset();
      Hover(p);
      Press(p);
    } else {
      if (pointer_.pressed) {
        // Walk the segment so a fast move still meets every element on its way.
        const Vec2 d = p - lastPos_;
        const int steps = std::min(kMaxPathSteps, static_cast<int>(std::ceil(d.Length() / kPathStep)));
        // The end point is left to the Hover below: four steps visit 1/4, 1/2 and 3/4 of the way.
        // A still pointer gives zero steps, so the division is not reached.
        for (int s = 1; s < steps; ++s)
          Hover(lastPos_ + d * (static_cast<float>(s) / static_cast<float>(steps)));
      }
      Hover(p);
      if (pointer_.pressed) DragSample(p);
    }
    // Updated after DragSample, which measures its delta from the previous sample.
    lastPos_ = p;
    if (i == upAt) Release(p);
  }
}

bool EventSystem::TouchOwnerGone() const {
  // touchOwner_ is null both when the press hit no handler and when its object was destroyed; this
  // flag tells the two apart.
  if (!touchOwned_) return false;
  GameObject* owner = touchOwner_.get();
  return !owner || owner->IsDestroyed() || !owner->activeInHierarchy();
}

void EventSystem::Swallow() {
  if (swallowed_) return;
  swallowed_ = true;
  // Whatever the pointer still stood on is left; nothing beneath is entered.
  auto old = pointer_.hovered;
  // Cleared before the exits are sent, so handlers already see a pointer that stands on nothing.
  pointer_.hovered.clear();
  pointer_.pointerEnter.reset();
  pointer_.pointerCurrentRaycast = {};
  for (auto& r : old)
    if (GameObject* g = r.get())
      events::Execute<IPointerExitHandler>(g, [this](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
  Invalidate();
}

void EventSystem::Hover(Vec2 p) {
  pointer_.position = p;
  // The object that took the press went away under the pointer (an overlay closed by it):
  // the rest of that touch, and the hover after it until the next press, reach nothing
  // beneath.
  if (!swallowed_ && TouchOwnerGone()) Swallow();
  if (swallowed_) return;
  RaycastResult top = RaycastTop(p);
  // Stored even when the hovered object stays the same, because Press and Release use it.
  pointer_.pointerCurrentRaycast = top;
  GameObject* target = top.gameObject.get();
  // Nothing to do when the hovered chain is still the target's chain.
  bool chainAlive = std::all_of(pointer_.hovered.begin(), pointer_.hovered.end(),
                                [](const Ref<GameObject>& r) { return static_cast<bool>(r); });
  // A null target also matches a pointerEnter whose object was destroyed, so an empty hovered list
  // is required before skipping.
  if (target == pointer_.pointerEnter.get() && chainAlive && (target || pointer_.hovered.empty())) return;

  std::vector<Ref<GameObject>> chain;
  for (GameObject* g = target; g; g = g->parent()) chain.emplace_back(g);
  auto old = pointer_.hovered;
  pointer_.pointerEnter = target;
  pointer_.hovered = chain;
  bool sent = false;
  // Exits go out before enters, innermost object first, and shared ancestors get neither: moving
  // from Panel/A to Panel/B sends exit to A and enter to B, while Panel hears nothing.
  for (auto& r : old) {
    GameObject* g = r.get();
    if (!g || Contains(chain, g)) continue;
    sent |= events::Execute<IPointerExitHandler>(
        g, [this](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
  }
  for (auto& r : chain) {
    // Looked up again from the reference, as an earlier handler may have destroyed the object.
    GameObject* g = r.get();
    if (!g || Contains(old, g)) continue;
    sent |= events::Execute<IPointerEnterHandler>(
        g, [this](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
  }
  if (sent) Invalidate();
}

void EventSystem::Press(Vec2 p) {
  pointer_.button = Input::pointerButton();
  pointer_.pressed = true;
  pointer_.eligibleForClick = true;
  pointer_.dragging = false;
  pointer_.useDragThreshold = true;
  pointer_.delta = {};
  pointer_.position = pointer_.pressPosition = p;
  pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;
  Ref<GameObject> hit = pointer_.pointerCurrentRaycast.gameObject;

  // Comes before OnPointerDown, so an object that selects itself there stays selected. Pressing
  // the selected object again keeps the selection.
  if (events::GetEventHandler<ISelectHandler>(hit.get()) != selected_.get()) SetSelectedGameObject(nullptr);

  GameObject* pressed = events::ExecuteHierarchy<IPointerDownHandler>(
      hit.get(), [this](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
  if (pressed) Invalidate();
  // An object that handles clicks but not presses still counts as the pressed one, for click
  // counting and touch ownership.
  if (!pressed) pressed = events::GetEventHandler<IPointerClickHandler>(hit.get());

  const float now = Time::unscaledTime();
  // The interval runs from press to press. Presses on one object at 1.0, 1.2 and 1.6 seconds count
  // 1, 2 and 1, since the last gap of 0.4 is too long.
  if (pressed && pressed == lastClickObject_.get() && now - lastClickTime_ < kDoubleClickSeconds)
    ++pointer_.clickCount;
  else
    pointer_.clickCount = 1;
  lastClickObject_ = pressed;
  lastClickTime_ = now;
  pointer_.clickTime = now;

  pointer_.pointerPress = pressed;
  pointer_.rawPointerPress = hit;
  touchOwner_ = pressed;
  touchOwned_ = pressed != nullptr;
  // Click and drag targets are looked up separately and fixed for the whole touch: a button inside
  // a scrolling list can take the click while the list takes the drag.
  pointer_.pointerClick = events::GetEventHandler<IPointerClickHandler>(hit.get());
  pointer_.pointerDrag = events::GetEventHandler<IDragHandler>(hit.get());
  if (GameObject* drag = pointer_.pointerDrag.get())
    if (events::Execute<IInitializePotentialDragHandler>(
            drag, [this](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer_); }))
      Invalidate();
}

void EventSystem::DragSample(Vec2 p) {
  pointer_.delta = p - lastPos_;
  pointer_.position = p;
  if (!pointer_.pointerDrag) return;
  bool began = false;
  if (!pointer_.dragging) {
    // Measured from the press position, not the last sample, so slow movement adds up. At a
    // threshold of 10, a distance of 9 waits and 10 starts the drag.
    if (pointer_.useDragThreshold &&
        Vec2::Distance(p, pointer_.pressPosition) < static_cast<float>(pixelDragThreshold))
      return;
    pointer_.dragging = true;
    began = true;
    events::Execute<IBeginDragHandler>(pointer_.pointerDrag.get(),
                                       [this](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
    if (pointer_.pointerPress && pointer_.pointerPress != pointer_.pointerDrag) {
      // The press turned into a drag of another object: the pressed one is released now.
      events::ExecuteHierarchy<IPointerUpHandler>(pointer_.pointerPress.get(),
                                                  [this](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
      pointer_.pointerPress.reset();
      // With both references cleared, Release finds nothing to send a second OnPointerUp to.
      pointer_.rawPointerPress.reset();
    }
    // Releasing over the pressed object after a drag makes no click.
    pointer_.eligibleForClick = false;
    Invalidate();
  }
  // Checked again because OnBeginDrag may have destroyed the object. The sample that starts a drag
  // also delivers OnDrag.
  if (pointer_.pointerDrag && (began || pointer_.delta.x != 0 || pointer_.delta.y != 0)) {
    events::Execute<IDragHandler>(pointer_.pointerDrag.get(),
                                  [this](IDragHandler& h) { h.OnDrag(pointer_); });
    Invalidate();
  }
}

void EventSystem::Release(Vec2 p) {
  if (!pointer_.pressed) return;
  pointer_.position = p;
  // Repeated here because a press or drag handler may have removed the owner since the last Hover.
  if (!swallowed_ && TouchOwnerGone()) Swallow();
  // A swallowed touch ends on nothing: no click and no drop beneath.
  Ref<GameObject> releaseHit = swallowed_ ? Ref<GameObject>() : pointer_.pointerCurrentRaycast.gameObject;

  // Falls back to the raw hit when no pressed object is left, so a parent of that hit can still
  // receive the release.
  GameObject* upFrom = pointer_.pointerPress ? pointer_.pointerPress.get() : pointer_.rawPointerPress.get();
  if (upFrom)
    if (events::ExecuteHierarchy<IPointerUpHandler>(
            upFrom, [this](IPointerUpHandler& h) { h.OnPointerUp(pointer_); }))
      Invalidate();

  GameObject* click = pointer_.pointerClick.get();
  // A click needs the release on the click object or one of its descendants. The hit is a
  // reference, so its test also covers an object destroyed by OnPointerUp.
  if (click && pointer_.eligibleForClick && !pointer_.dragging && releaseHit &&
      (releaseHit.get() == click || releaseHit->IsChildOf(click))) {
    events::Execute<IPointerClickHandler>(click,
                                          [this](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    Invalidate();
  }
  // The drop is sent before OnEndDrag, so the dragged object can react to what the drop target
  // did.
  if (pointer_.dragging && releaseHit) {
    if (events::ExecuteHierarchy<IDropHandler>(releaseHit.get(),
                                               [this](IDropHandler& h) { h.OnDrop(pointer_); }))
      Invalidate();
  }
  if (pointer_.dragging && pointer_.pointerDrag) {
    events::Execute<IEndDragHandler>(pointer_.pointerDrag.get(),
                                     [this](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    Invalidate();
  }
  // Cleared last, since the handlers above read this state. Hover state and the click count stay,
  // for the next hover and a possible double click.
  pointer_.pressed = pointer_.dragging = pointer_.eligibleForClick = false;
  pointer_.pointerPress.reset();
  pointer_.rawPointerPress.reset();
  pointer_.pointerClick.reset();
  pointer_.pointerDrag.reset();
}

void EventSystem::Describe(TypeBuilder<EventSystem>& t) {
  t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

}  // namespace engine::ui
