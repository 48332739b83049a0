// Orvo::LevelOrderSetting: the move panel of the level preview: a drop-down of target
// positions and two buttons. Cancel calls onCancelEvent, confirm calls onPositiveEvent
// (each only when it has listeners). The buttons are bound when the panel awakes.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace Orvo {

class LevelOrderSetting : public engine::Component {
 public:
  engine::Ref<engine::ui::Dropdown> orderDropdown;
  engine::Ref<engine::ui::Button> btnCancel;
  engine::Ref<engine::ui::Button> btnPositive;
  engine::Event<> onCancelEvent;
  engine::Event<> onPositiveEvent;

  void OnCanelClick() { onCancelEvent.Invoke(); }
  void OnPositiveClick() { onPositiveEvent.Invoke(); }

  static void Describe(engine::TypeBuilder<LevelOrderSetting>& t) {
    t.Field("orderDropdown", &LevelOrderSetting::orderDropdown)
        .Field("btnCancel", &LevelOrderSetting::btnCancel)
        .Field("btnPositive", &LevelOrderSetting::btnPositive);
  }

 protected:
  void Awake() override {
    if (btnCancel) btnCancel->onClick.AddListener([this] { OnCanelClick(); });
    if (btnPositive) btnPositive->onClick.AddListener([this] { OnPositiveClick(); });
  }
};

}  // namespace Orvo
