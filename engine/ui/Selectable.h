// Interactive widgets built on Selectable: Button, Toggle and ToggleGroup, Slider.
//
// Contract:
// - Selectable: interactable, and the canvas groups above it (until one with
//   ignoreParentGroups) must all be interactable for IsInteractable(). Its state is
//   Disabled (not interactable), Pressed (held down while the pointer is inside), Highlighted
//   (pointer inside) or Normal; with transition ColorTint the state's colour (x
//   colorMultiplier) cross-fades on targetGraphic over fadeDuration seconds of real time
//   (instantly when the selectable is enabled). targetGraphic defaults to the Graphic on
//   the same object. A non-interactable selectable still catches raycasts (so clicks do not
//   pass through it) but ignores them.
// - Button: onClick on a pointer click while interactable.
// - Toggle: a click flips isOn (SetIsOn notifies onValueChanged when the value changes;
//   SetIsOnWithoutNotify does not). `graphic` is shown (alpha 1) when on and hidden (alpha 0)
//   when off, through its cross-fade tint. In a ToggleGroup, turning one on (or one joining
//   while on) turns the others off; with allowSwitchOff false the last one on cannot be
//   turned off, and at the group's Start, if none is on, its first toggle is turned on.
// - Slider: value in [minValue, maxValue] (rounded with wholeNumbers); SetValue notifies
//   onValueChanged when it changes. fillRect's anchors span 0..normalizedValue along the
//   direction, handleRect's anchors sit at normalizedValue. Pressing or dragging sets the
//   value from the pointer along the handle's parent rect (the fill's parent when there is
//   no handle); pressing on the handle keeps the offset from its centre. Dragging starts
//   without a threshold.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  bool operator==(const ColorBlock&) const = default;
};

}  // namespace engine::ui

namespace engine {
template <>
struct Codec<ui::ColorBlock> {
  static void Load(const Json& j, ui::ColorBlock& out, LoadContext& ctx);
  static Json Save(const ui::ColorBlock& v, SaveContext& ctx);
};
}  // namespace engine

namespace engine::ui {

enum class Transition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const;
  void SetInteractable(bool on);
  SelectionState currentState() const { return state_; }
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnSelect() override {}
  void OnDeselect() override {}

  template <class C>
  static void DescribeSelectable(TypeBuilder<C>& t) {
    t.template Field<bool>("interactable", &Selectable::interactable);
    t.template Field<Transition>("transition", &Selectable::transition);
    t.template Field<ColorBlock>("colors", &Selectable::colors);
    t.template Field<Ref<Graphic>>("targetGraphic", &Selectable::targetGraphic);
  }
  static void Describe(TypeBuilder<Selectable>& t) { DescribeSelectable(t); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Recomputes the state and starts the transition when it changed.
  void EvaluateState(bool instant);
  Graphic* target() const;

 private:
  SelectionState ComputeState() const;
  SelectionState state_ = SelectionState::Normal;
  bool stateApplied_ = false;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  static void Describe(TypeBuilder<Button>& t) { DescribeSelectable(t); }
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;
  static void Describe(TypeBuilder<Toggle>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic(bool instant);
  bool isOn_ = true;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;  // the toggles that are on
  void SetAllTogglesOff(bool notify = true);
  std::vector<Toggle*> toggles() const;

  static void Describe(TypeBuilder<ToggleGroup>& t) {
    t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  }

 protected:
  void Start() override { EnsureValidState(); }

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyOn(Toggle* t, bool notify);
  void EnsureValidState();
  std::vector<Ref<Toggle>> toggles_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  Ref<GameObject> fillRect;
  Ref<GameObject> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  // Re-applies the anchors of fillRect and handleRect.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  static void Describe(TypeBuilder<Slider>& t);

 protected:
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateDrag(Vec2 screen);
  int axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  }
  bool reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }
  float value_ = 0;
  Vec2 offset_;
};

}  // namespace engine::ui
