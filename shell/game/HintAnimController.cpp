/*
 * Drives the hint button's idle shake with timed waits: the end of a wait plays the shake state,
 * and the animator's finished-state callback counts the shakes and sets up the rest and the next
 * wait. Touches and the interactable event cut into this cycle through StopHintAnim and
 * StartHintAnimRoutine, and waits_ holds the handles that make a running wait stoppable.
 */
#include "shell/game/HintAnimController.h"

#include "engine/input/Input.h"
#include "framework/LogUtil.h"
#include "shell/game/ShellSettings.h"

namespace {
constexpr int kHandlerTag = 1;
}

void HintAnimController::Awake() {
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::UI_Set_GameHitButtonInteractable,
      OUIEventManager::OnUIEventHandler::Keyed(this, kHandlerTag, [this](OUIEvent& e) { OnSetGameHitButtonInteractable(e); }));
  if (hintAnimator) {
    engine::Ref<HintAnimController> self(this);
    hintAnimator->onStateFinished = [self](const std::string& state, int) {
      if (self && state == ID_HINT_SHAKE) self->ShakeAnimEnd();
    };
  }
}

void HintAnimController::OnDestroy() {
  if (OUIEventManager::HasInstance())
    OUIEventManager::Instance()->RemoveUIEventListener(enUIEventID::UI_Set_GameHitButtonInteractable,
                                                       OUIEventManager::OnUIEventHandler::Keyed(this, kHandlerTag, [](OUIEvent&) {}));
}

void HintAnimController::OnEnable() {
  hintEnable = true;
  StartHintAnimRoutine();
}

void HintAnimController::Update() {
  if (engine::Input::pointerDown())
    StopHintAnim();
  else if (engine::Input::pointerUp())
    StartHintAnimRoutine();
}

void HintAnimController::OnSetGameHitButtonInteractable(OUIEvent& e) {
  hintEnable = e.m_eventParams.bool_param1;
  if (hintEnable)
    StartHintAnimRoutine();
  else
    StopHintAnim();
}

void HintAnimController::StartHintAnimRoutine() {
  if (!gameObject()->activeInHierarchy()) return;
  StartWait(ShellSettings::HintGuideTime());
}

void HintAnimController::StartWait(double seconds) {
  if (!gameObject()->activeInHierarchy()) return;
  // Ended waits are dropped here so the list does not grow; running ones stay, as a new wait does
  // not replace them.
  std::erase_if(waits_, [](const engine::RoutineHandle& h) { return h.done(); });
  waits_.push_back(engine::StartRoutine(this, HintAnimRoutine(seconds)));
}

int HintAnimController::runningWaits() const {
  int n = 0;
  for (const auto& h : waits_)
    if (!h.done()) ++n;
  return n;
}

engine::Routine HintAnimController::HintAnimRoutine(double seconds) {
  co_await engine::WaitSeconds{seconds};
  if (hintEnable)
    PlayHintAnim();
  else
    StartWait(ShellSettings::HintGuideTime());
}

void HintAnimController::StopHintAnim() {
  for (const auto& h : waits_) engine::StopRoutine(h);
  waits_.clear();
  if (hintAnimator && hintAnimator->HasState(ID_HINT_STILL, -1)) hintAnimator->Play(ID_HINT_STILL, -1, 0);
  hintShakeAnimCount = 0;
}

void HintAnimController::PlayHintAnim() {
  if (hintAnimator && hintAnimator->HasState(ID_HINT_SHAKE, -1)) hintAnimator->Play(ID_HINT_SHAKE, -1, 0);
}

void HintAnimController::ShakeAnimEnd() {
  LogUtil::Log("ShakeAnimEnd");
  ++hintShakeAnimCount;
  // The first end raises the count to 1 and plays the shake again; the second raises it to 2 and
  // goes to rest.
  if (hintShakeAnimCount < 2) {
    PlayHintAnim();
  } else {
    // StopHintAnim comes first because it stops the waits in the list and zeroes the count; after
    // StartWait it would cancel the 8 s rest.
    StopHintAnim();
    StartWait(8.0);
  }
}
