/*
 * Keeps labels, sprites and key presses in step with toggles and buttons. Every label change goes
 * through OnChanged, whether it comes from the toggle's event, enabling, a skin change or the
 * check in LateUpdate. The button helpers look up the button on their own object and do nothing
 * without one.
 */
#include "shell/widgets/ButtonWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "framework/skin/SkinManager.h"
#include "framework/util/ColorUtil.h"

void ToggleTextColor::Awake() {
  text = gameObject()->GetComponent<engine::ui::Text>();
  if (toggle) {
    // Remembers the toggle actually subscribed to, so OnDestroy removes the listener from that one
    // even if the public field has been reassigned since.
    listened_ = toggle;
    listener_ = toggle->onValueChanged.AddListener([this](bool on) { OnChanged(on); });
  }
  SkinManager::RegisterEvent(SkinManager::Handler::Keyed(this, 0, [this] { Refresh(); }));
}

void ToggleTextColor::OnEnable() { Refresh(); }

void ToggleTextColor::OnDestroy() {
  if (listened_ && listener_) listened_->onValueChanged.RemoveListener(listener_);
  listener_ = 0;
  // The lambda is a new object here, so the owner and number must stay the same as in Awake for
  // the two calls to name one handler.
  SkinManager::UnRegisterEvent(SkinManager::Handler::Keyed(this, 0, [this] { Refresh(); }));
}

void ToggleTextColor::Refresh() {
  if (listened_) OnChanged(listened_->isOn());
}

// A toggle set quietly (without its change event) still shows its label in the right colour.
void ToggleTextColor::LateUpdate() {
  if (listened_ && listened_->isOn() != shownOn_) OnChanged(listened_->isOn());
}

void ToggleTextColor::OnChanged(bool on) {
  if (!text) return;
  engine::Color off = normalColor;
  // The night colour is parsed on each change, and a string that does not parse is logged and
  // leaves off at normalColor.
  if (!nightNormalColor.empty() && SkinManager::isNightMode()) {
    try {
      off = ColorUtil::HexToColor(nightNormalColor);
    } catch (const std::invalid_argument&) {
      engine::Log::Errorf("ToggleTextColor on {}: the colour \"{}\" is not RRGGBBAA hex", gameObject()->name(),
                          nightNormalColor);
    }
  }
  // Recorded for LateUpdate, which repaints only when the toggle's state differs from this value.
  shownOn_ = on;
  text->color = on ? selectedColor : off;
}

void ButtonSwitchSprite::SetButtonEnable(bool enable) {
  auto* button = gameObject()->GetComponent<engine::ui::Button>();
  if (!button) return;
  button->SetInteractable(enable);
  if (auto* image = button->gameObject()->GetComponent<engine::ui::Image>())
    image->SetSpriteName(enable ? spriteOn : spriteOff);
}

void ClickEventBinding::Describe(engine::TypeBuilder<ClickEventBinding>& t) {
  // Loading accepts a key name or an integer, while saving writes the name, so a key loaded as a
  // number is saved as text. Values of other types leave keyCode as it was.
  t.Custom(
      "keyCode",
      [](ClickEventBinding& c, const engine::Json& j, engine::LoadContext&) {
        if (j.is_string()) {
          engine::Key k = engine::KeyFromName(j.get<std::string>());
          if (k == engine::Key::Unknown)
            engine::Log::Errorf("ClickEventBinding: unknown key '{}'", j.get<std::string>());
          else
            c.keyCode = k;
        } else if (j.is_number_integer()) {
          long long v = j.get<long long>();
          // Zero, negative numbers and values from Key::Count upwards are ignored without a log
          // entry, unlike unknown names.
          if (v > 0 && v < static_cast<long long>(engine::Key::Count)) c.keyCode = static_cast<engine::Key>(v);
        }
      },
      [](const ClickEventBinding& c, engine::SaveContext&) { return engine::Json(engine::KeyName(c.keyCode)); });
}

void ClickEventBinding::Awake() { keyButton = gameObject()->GetComponent<engine::ui::Button>(); }

void ClickEventBinding::Update() {
  if (engine::Input::GetKeyUp(keyCode) && keyButton && keyButton->IsInteractable()) keyButton->onClick.Invoke();
}
