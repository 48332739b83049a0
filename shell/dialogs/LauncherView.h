// LauncherView: the progress view of the start-up chain, a component of the launcher scene
// (not a view of the stack; it has its own canvas and survives into the home scene).
//
// Contract:
// - When its object is created it becomes Instance() (a later one replaces it).
// - SetActive(active) shows or hides its object; hiding also destroys the object 0.1 s later.
// - SetProgress(label, percent, duration, action) moves the bar from its current value to
//   percent / 100 over `duration` seconds and then runs `action` once (when given); the text
//   label shows the percentage reached. Without a launcher view the action still runs,
//   after `duration`, so the start-up never stalls on a missing view. The label (a stage
//   description) is not shown.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class LauncherView : public engine::Component {
 public:
  engine::Ref<engine::ui::Slider> sliderProgress;
  engine::Ref<engine::ui::Text> txtProgress;

  static LauncherView* Instance() { return _instance.get(); }
  void SetActive(bool active);
  static void SetProgress(const std::string& strProgress, float progress, float duration,
                          std::function<void()> action = nullptr);
  // The bar's current value (0..1).
  float progress() const;

  static void Describe(engine::TypeBuilder<LauncherView>& t) {
    t.Field("sliderProgress", &LauncherView::sliderProgress).Field("txtProgress", &LauncherView::txtProgress);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowPercent(float value);
  static inline engine::Ref<LauncherView> _instance;
  engine::TweenRef tween_;
  std::function<void()> pendingAction_;
};
