// Buttons that load scenes directly, and the gesture-over-UI switch.
//
// Contract:
// - BtnGoToScene: when it starts and its object has a button, a click of that button loads
//   the scene `sceneName` at once through the engine's scene manager (not OrvoSceneManager).
// - LoadExamples::LoadExample(level) loads the scene named `level` the same way.
// - UICompatibility::SetCompatibility(value) sets the process-wide switch that lets touch
//   gestures work over UI elements; the gesture recogniser reads GesturesOverUI().
#pragma once

#include <string>

#include "engine/scene/Registry.h"

class BtnGoToScene : public engine::Component {
 public:
  std::string sceneName;

  static void Describe(engine::TypeBuilder<BtnGoToScene>& t) { t.Field("sceneName", &BtnGoToScene::sceneName); }

 protected:
  void Start() override;
};

class LoadExamples : public engine::Component {
 public:
  void LoadExample(const std::string& level);
  static void Describe(engine::TypeBuilder<LoadExamples>&) {}
};

class UICompatibility : public engine::Component {
 public:
  static void SetCompatibility(bool value) { gesturesOverUI_ = value; }
  static bool GesturesOverUI() { return gesturesOverUI_; }
  static void Describe(engine::TypeBuilder<UICompatibility>&) {}

 private:
  static inline bool gesturesOverUI_ = false;
};
