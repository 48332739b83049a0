/*
 * Drives the start-up progress bar through one static instance. SetProgress tweens the slider, the
 * slider's change event updates the percentage label, and the tween's end runs the caller's
 * action. That action waits in pendingAction_, and whichever comes first, a newer call or the
 * tween's end, takes it out and runs it.
 */
#include "shell/dialogs/LauncherView.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/time/Timers.h"
#include "shell/ext/UIExtension.h"

void LauncherView::Awake() {
  _instance = engine::Ref<LauncherView>(this);
  if (sliderProgress) {
    engine::Ref<LauncherView> ref(this);
    sliderProgress->onValueChanged.AddListener([ref](float v) {
      if (ref) ref->ShowPercent(v);
    });
  }
}

void LauncherView::OnDestroy() {
  if (tween_) tween_->Kill();
  pendingAction_ = nullptr;
  // A later instance may already have replaced this one and must stay registered.
  if (_instance.get() == this) _instance.reset();
}

void LauncherView::SetActive(bool active) {
  if (gameObject()->activeSelf() != active) gameObject()->SetActive(active);
  if (!active) engine::GameObject::Destroy(gameObject(), 0.1f);
}

float LauncherView::progress() const { return sliderProgress ? sliderProgress->normalizedValue() : 0.f; }

void LauncherView::ShowPercent(float value) {
  // Adding 0.5 before the floor rounds to the nearest whole percent: 0.426 shows "43%".
  if (txtProgress) txtProgress->text = std::to_string(static_cast<int>(std::floor(value * 100.f + 0.5f))) + "%";
}

void LauncherView::SetProgress(const std::string&, float progress, float duration, std::function<void()> action) {
  LauncherView* view = Instance();
  if (!view || !view->sliderProgress) {
    if (action) engine::Timers::After(duration, std::move(action));
    return;
  }
  // A newer call takes over the bar; the action of the movement it replaces still runs.
  if (view->tween_ && view->tween_->IsActive()) view->tween_->Kill();
  view->tween_.reset();
  if (auto pending = std::exchange(view->pendingAction_, nullptr)) pending();
  view->pendingAction_ = std::move(action);
  const float target = progress / 100.f;
  engine::Ref<LauncherView> ref(view);
  engine::ui::Slider* slider = view->sliderProgress.get();
  view->tween_ = UIExtension::DoSliderValueTween(slider, slider->value(), target, duration, [ref] {
    if (!ref) return;
    // The slot is emptied before the call, so an action that starts the next SetProgress does not
    // have its new action cleared.
    if (auto done = std::exchange(ref->pendingAction_, nullptr)) done();
  });
}
