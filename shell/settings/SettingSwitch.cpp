/*
 * Places the knob for the toggle's current state, writing the position only when its x differs.
 */
#include "shell/settings/SettingSwitch.h"

void SettingSwitch::Refresh() {
  auto* toggle = GetComponent<engine::ui::Toggle>();
  if (!toggle || !knob) return;
  engine::Transform& t = knob->transform();
  const engine::Vec2 p = t.anchoredPosition();
  const float x = toggle->isOn() ? onX : offX;
  if (p.x != x) t.SetAnchoredPosition({x, p.y});
}
