// HintAnimController: shakes the in-game frame's hint button when the player has not touched
// the screen for a while.
//
// Contract:
// - After a wait of hintGuideTime seconds (server settings) the state "ShakeReady" plays
//   twice (its end calls ShakeAnimEnd), then "HintStill" rests 8 s, and so on. A touch down
//   stops everything in "HintStill" with the count back to 0; the touch up starts a new
//   wait. A wait that ends while the hint is disabled starts another full wait.
// - UI_Set_GameHitButtonInteractable switches it: true starts a wait, false stops it.
// - Becoming active enables it and starts a wait; an inactive button starts no wait.
// Main thread only.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "framework/events/UIEvent.h"

class HintAnimController : public engine::Component {
 public:
  static constexpr const char* ID_HINT_SHAKE = "ShakeReady";
  static constexpr const char* ID_HINT_STILL = "HintStill";

  engine::Ref<engine::Animator> hintAnimator;
  bool hintEnable = false;
  int hintShakeAnimCount = 0;

  void StartHintAnimRoutine();
  void StopHintAnim();
  void PlayHintAnim();
  void ShakeAnimEnd();
  void OnSetGameHitButtonInteractable(OUIEvent& e);
  // Waits started and not yet ended or stopped.
  int runningWaits() const;

  static void Describe(engine::TypeBuilder<HintAnimController>& t) {
    t.Field("hintAnimator", &HintAnimController::hintAnimator);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine HintAnimRoutine(double seconds);
  void StartWait(double seconds);
  std::vector<engine::RoutineHandle> waits_;
};
