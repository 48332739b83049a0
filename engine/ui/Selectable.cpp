/*
 * Implements how the widgets react to the pointer. Selectable reduces its pointer flags and
 * interactability to one state, and EvaluateState tints the target graphic when that state
 * changes; Button, Toggle and Slider add click or drag handling on top. Toggle and ToggleGroup
 * call each other, so the order of setting isOn_, registering and NotifyOn matters. Slider's
 * setters and drags go through Set, which clamps, moves the anchors and then notifies. Loading
 * writes isOn_ and value_ directly, without events.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Keys absent from the JSON leave the matching member of out as it was, so a partial block keeps
// its defaults.
void Codec<ui::ColorBlock>::Load(const Json& j, ui::ColorBlock& out, LoadContext& ctx) {
  if (!j.is_object()) return;
  auto color = [&](const char* key, Color& c) {
    if (j.contains(key)) Codec<Color>::Load(j[key], c, ctx);
  };
  color("normalColor", out.normalColor);
  color("highlightedColor", out.highlightedColor);
  color("pressedColor", out.pressedColor);
  color("disabledColor", out.disabledColor);
  out.colorMultiplier = j.value("colorMultiplier", out.colorMultiplier);
  out.fadeDuration = j.value("fadeDuration", out.fadeDuration);
}

Json Codec<ui::ColorBlock>::Save(const ui::ColorBlock& v, SaveContext& ctx) {
  return Json{{"normalColor", Codec<Color>::Save(v.normalColor, ctx)},
              {"highlightedColor", Codec<Color>::Save(v.highlightedColor, ctx)},
              {"pressedColor", Codec<Color>::Save(v.pressedColor, ctx)},
              {"disabledColor", Codec<Color>::Save(v.disabledColor, ctx)},
              {"colorMultiplier", v.colorMultiplier},
              {"fadeDuration", v.fadeDuration}};
}

}  // namespace engine

namespace engine::ui {

// ---------------------------------------------------------------------------------------
// Selectable

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (const GameObject* g = gameObject(); g; g = g->parent()) {
    bool stop = false;
    // All enabled groups on one object are checked before ignoreParentGroups ends the climb, so a
    // second group there can still block. A disabled group neither blocks nor ends the climb.
    for (auto* grp : g->GetComponents<CanvasGroup>()) {
      if (!grp->enabled()) continue;
      if (!grp->interactable) return false;
      stop = stop || grp->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

void Selectable::SetInteractable(bool on) {
  interactable = on;
  EvaluateState(false);
}

Graphic* Selectable::target() const {
  Graphic* g = targetGraphic.get();
  return g && !g->IsDestroyed() ? g : nullptr;
}

SelectionState Selectable::ComputeState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // A press that slides off the widget reads as Normal and turns Pressed again when the pointer
  // returns, since pointerDown_ outlives the exit.
  if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateState(bool instant) {
  SelectionState s = ComputeState();
  // Update calls this each frame, so an unchanged state has to return here or a new fade would
  // start every frame.
  if (stateApplied_ && s == state_ && !instant) return;
  state_ = s;
  stateApplied_ = true;
  if (transition != Transition::ColorTint) return;
  Graphic* g = target();
  if (!g) return;
  Color c = colors.normalColor;
  switch (s) {
    case SelectionState::Normal:
      c = colors.normalColor;
      break;
    case SelectionState::Highlighted:
      c = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
  }
  const float k = colors.colorMultiplier;
  g->CrossFadeColor({c.r * k, c.g * k, c.b * k, c.a * k}, instant ? 0 : colors.fadeDuration, true, true);
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateState(true); }

void Selectable::OnDisable() {
  // Clears the pointer flags so the widget does not come back highlighted or pressed. The tint
  // below returns to white so the graphic is not left in a state colour.
  pointerInside_ = pointerDown_ = false;
  stateApplied_ = false;
  if (transition == Transition::ColorTint)
    if (Graphic* g = target()) g->CrossFadeColor(Color::White(), 0, true, true);
}

// Polling picks up changes that call nothing here, such as a direct write to interactable or a
// change in a CanvasGroup above.
void Selectable::Update() { EvaluateState(false); }

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateState(false);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable())
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  // Set even when not interactable; ComputeState tests interactability first, so the state stays
  // Disabled.
  pointerDown_ = true;
  EvaluateState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  EvaluateState(false);
}

// ---------------------------------------------------------------------------------------
// Button

void Button::OnPointerClick(PointerEventData& e) {
  // Widgets answer the primary button only; the secondary one is for components that ask.
  if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---------------------------------------------------------------------------------------
// Toggle

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* grp = group_.get();
  const bool inGroup = grp && grp->isActiveAndEnabled() && isActiveAndEnabled();
  if (inGroup && !on && !grp->allowSwitchOff) {
    bool otherOn = false;
    for (Toggle* t : grp->toggles())
      if (t != this && t->isOn_) otherOn = true;
    if (!otherOn) return;  // the last one on stays on
  }
  // isOn_ has to be true before NotifyOn: with allowSwitchOff false, another toggle refuses to
  // switch off unless it finds one that is on. If the first toggle is on and the second is
  // clicked, the second sets its flag, the first then finds it, turns off and notifies, and the
  // second notifies last.
  isOn_ = on;
  if (inGroup && on) grp->NotifyOn(this, notify);
  ShowGraphic(false);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic(bool instant) {
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, instant ? 0.f : 0.1f, true);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (group_.get() == g) return;
  if (ToggleGroup* old = group_.get()) old->Unregister(this);
  group_ = g;
  // An inactive toggle only stores the group; OnEnable registers it later.
  if (g && isActiveAndEnabled()) {
    g->Register(this);
    if (isOn_) g->NotifyOn(this, true);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) {
    // Registered before NotifyOn, because the others look for this toggle in the group's list when
    // deciding whether they may switch off.
    g->Register(this);
    if (isOn_ && g->isActiveAndEnabled()) g->NotifyOn(this, true);
  }
  ShowGraphic(true);
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Describe(TypeBuilder<Toggle>& t) {
  DescribeSelectable(t);
  t.Field("graphic", &Toggle::graphic).Field("group", &Toggle::group_);
  t.Custom(
      "isOn",
      [](Toggle& tg, const Json& j, LoadContext&) {
        // Writes the flag without going through Set, so loading raises no event here; OnEnable
        // later brings the graphic and the group in line.
        if (j.is_boolean()) tg.isOn_ = j.get<bool>();
      },
      [](const Toggle& tg, SaveContext&) { return Json(tg.isOn_); });
}

// ---------------------------------------------------------------------------------------
// ToggleGroup

std::vector<Toggle*> ToggleGroup::toggles() const {
  // Builds a separate list without empty references, so callers can loop over it while listeners
  // register or unregister toggles.
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (Toggle* t = r.get()) out.push_back(t);
  return out;
}

void ToggleGroup::Register(Toggle* t) {
  // A toggle already listed keeps its place. Registration order decides which one EnsureValidState
  // turns on.
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                 toggles_.end());
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
  for (Toggle* t : toggles())
    if (t != on && t->isOn_) t->Set(false, notify);
}

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn_) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn_) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool keep = allowSwitchOff;
  // Lifts the rule for the loop; otherwise Set would refuse to turn off the last toggle still on.
  // Once the saved value is back, the group can still stand with none on.
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->Set(false, notify);
  allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff || AnyTogglesOn()) return;
  auto all = toggles();
  if (!all.empty()) all.front()->SetIsOn(true);
}

// ---------------------------------------------------------------------------------------
// Slider

float Slider::ClampValue(float v) const {
  // std::clamp needs its low bound first, so swapped limits are sorted. A slider from 10 to 0
  // works: value 2 gives normalizedValue (2 - 10) / (0 - 10) = 0.8.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  if (std::fabs(maxValue - minValue) < 1e-6f) return 0;
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(Lerp(minValue, maxValue, Clamp01(n))); }

void Slider::Set(float v, bool notify) {
  v = ClampValue(v);
  // The rects are refreshed even for an equal value, because OnEnable and loading pass value_
  // itself and still need them placed.
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const int ax = axis();
  const float n = normalizedValue();
  auto setAxis = [ax](Vec2& v, float x) { (ax == 0 ? v.x : v.y) = x; };
  if (GameObject* fill = fillRect.get()) {
    Transform& t = fill->transform();
    Vec2 mn = t.anchorMin(), mx = t.anchorMax();
    auto* img = fill->GetComponent<Image>();
    if (img && img->type == ImageType::Filled) {
      // A Filled image keeps its rect at full span along the axis and shows the value through
      // fillAmount instead.
      img->fillAmount = n;
      setAxis(mn, 0);
      setAxis(mx, 1);
    } else if (reversed()) {
      setAxis(mn, 1 - n);
      setAxis(mx, 1);
    } else {
      setAxis(mn, 0);
      setAxis(mx, n);
    }
    t.SetAnchors(mn, mx);
  }
  if (GameObject* handle = handleRect.get()) {
    Transform& t = handle->transform();
    Vec2 mn = t.anchorMin(), mx = t.anchorMax();
    // At n = 0.25 a reversed handle sits at 0.75, the edge of a fill that spans 0.75..1.
    float p = reversed() ? 1 - n : n;
    setAxis(mn, p);
    setAxis(mx, p);
    t.SetAnchors(mn, mx);
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  Set(value_, false);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // The offset stays zero unless the press lands on the handle. Grabbing it 8 units right of its
  // centre stores 8, which UpdateDrag subtracts, so the handle does not jump to the pointer.
  offset_ = {};
  GameObject* handle = handleRect.get();
  if (handle && RectangleContainsScreenPoint(handle, e.position)) {
    Vec2 local;
    if (ScreenPointToLocalPointInRectangle(handle, e.position, &local))
      offset_ = local - handle->transform().rect().center();
    return;
  }
  UpdateDrag(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
  if (!IsInteractable()) return;
  UpdateDrag(e.position);
}

void Slider::UpdateDrag(Vec2 screen) {
  GameObject* area = nullptr;
  if (GameObject* h = handleRect.get())
    area = h->parent();
  else if (GameObject* f = fillRect.get())
    area = f->parent();
  if (!area) return;
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(area, screen, &local)) return;
  local -= offset_;
  Rect r = area->transform().rect();
  const int ax = axis();
  float size = ax == 0 ? r.width : r.height;
  if (size <= 0) return;
  // With r.x = -100, width 200 and local.x = 50, n is 150 / 200 = 0.75; a reversed direction makes
  // it 0.25, matching the flip in UpdateVisuals.
  float n = Clamp01(((ax == 0 ? local.x - r.x : local.y - r.y)) / size);
  if (reversed()) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::Describe(TypeBuilder<Slider>& t) {
  DescribeSelectable(t);
  t.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers);
  t.Custom(
      "value",
      [](Slider& s, const Json& j, LoadContext&) {
        if (j.is_number()) s.value_ = j.get<float>();
      },
      [](const Slider& s, SaveContext&) { return Json(s.value_); });
  // The loader above stores the raw number, so it is clamped to the range and shown here, without
  // an event.
  t.OnLoaded([](Slider& s) { s.Set(s.value_, false); });
}

}  // namespace engine::ui
