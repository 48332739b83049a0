// BaseGameController: base of a puzzle's play controller, wired to the in-game frame's
// buttons through the UI event bus.
//
// Contract:
// - When its object is created (Awake) the controller becomes `instance` and adds four
//   handlers bound to its overrides, in this order: LevelHint for UI_Game_Hint, ResetLevel
//   for UI_Game_Reset, SkipGuide for UI_Skip_NewbieGuide, Undo for UI_Game_Undo. When it is
//   destroyed the same four are removed in the same order and `instance` is cleared, only
//   when it is still this controller (a newer controller stays reachable).
// - RefreshLevelData(): with a live controller, calls its InitLevel() and answers true;
//   otherwise answers false and does nothing.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/events/UIEvent.h"

class BaseGameController : public engine::Component {
 public:
  static inline engine::Ref<BaseGameController> instance;

  static bool RefreshLevelData();

 protected:
  virtual void ResetLevel(OUIEvent& ev) = 0;
  virtual void LevelHint(OUIEvent& ev) = 0;
  virtual void SkipGuide(OUIEvent& ev) = 0;
  virtual void Undo(OUIEvent& ev) = 0;
  virtual void InitLevel() = 0;

  void Awake() override;
  void OnDestroy() override;

 private:
  OUIEventManager::OnUIEventHandler Handler(int tag);
  bool registered_ = false;
};
