// Small button and toggle helpers attached in templates.
//
// Contract:
// - ToggleTextColor: on every change of `toggle` the label on its own object takes
//   selectedColor when on and normalColor when off; it shows the toggle's state from the
//   time it is enabled too, and after a quiet set (checked once a frame); in night mode an
//   off label takes nightNormalColor when one is set (re-applied when the mode changes).
// - ButtonSwitchSprite: SetButtonEnable(enable) sets the own button's interactable flag and,
//   when the object has an image, shows spriteOn or spriteOff (sprite names).
// - ClickEventBinding: in every frame in which keyCode (Escape by default; a key name or
//   number in templates) was released, clicks the own button's listeners when the button
//   exists and is interactable.
#pragma once

#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class ToggleTextColor : public engine::Component {
 public:
  engine::Ref<engine::ui::Toggle> toggle;
  engine::Ref<engine::ui::Text> text;
  engine::Color normalColor = engine::Color::White();
  engine::Color selectedColor = engine::Color::White();
  std::string nightNormalColor;  // RRGGBBAA; empty: normalColor at night too

  static void Describe(engine::TypeBuilder<ToggleTextColor>& t) {
    t.Field("toggle", &ToggleTextColor::toggle)
        .Field("normalColor", &ToggleTextColor::normalColor)
        .Field("selectedColor", &ToggleTextColor::selectedColor)
        .Field("nightNormalColor", &ToggleTextColor::nightNormalColor);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void OnChanged(bool on);
  void Refresh();
  engine::Ref<engine::ui::Toggle> listened_;
  int listener_ = 0;
  bool shownOn_ = false;
};

class ButtonSwitchSprite : public engine::Component {
 public:
  std::string spriteOn;
  std::string spriteOff;

  void SetButtonEnable(bool enable);

  static void Describe(engine::TypeBuilder<ButtonSwitchSprite>& t) {
    t.Field("spriteOn", &ButtonSwitchSprite::spriteOn).Field("spriteOff", &ButtonSwitchSprite::spriteOff);
  }
};

class ClickEventBinding : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> keyButton;
  engine::Key keyCode = engine::Key::Escape;

  static void Describe(engine::TypeBuilder<ClickEventBinding>& t);

 protected:
  void Awake() override;
  void Update() override;
};
