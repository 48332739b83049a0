// The knob of a switch-style toggle: every frame (after the toggle had its say) the knob sits
// at offX while the toggle on the same object is off and at onX while it is on (anchored x),
// so states set without notification show too. No toggle or knob: nothing moves.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"

class SettingSwitch : public engine::Component {
 public:
  engine::Ref<engine::GameObject> knob;
  float offX = 0;
  float onX = 0;

  void Refresh();

  static void Describe(engine::TypeBuilder<SettingSwitch>& t) {
    t.Field("knob", &SettingSwitch::knob)
        .Field("offX", &SettingSwitch::offX)
        .Field("onX", &SettingSwitch::onX);
  }

 protected:
  void OnEnable() override { Refresh(); }
  void LateUpdate() override { Refresh(); }
};
