// A view whose lifecycle calls play animation states of the same name ("OnEnter",
// "OnPause", "OnResume", "OnExit" on the layer "Base Layer") and report each state's end
// through the *AnimateEnd hooks; it also plays the fly-in and fly-out sounds.
//
// Contract:
// - Set-up (when the object is first active, or at the first state change if earlier):
//   _animator is the Animator set in the template, else the one on the same object, else a
//   new one. An animator without a controller gets the controller JSON at the resource path
//   `controller` when that is set, else, with `standardAnimations` (the default), the app's
//   standard view animations over a CanvasGroup alpha (a CanvasGroup is added when missing).
//   clips, animatorLayer ("Base Layer") and exitAnimationLength (the "OnExit" clip's length,
//   0 without one) are read then; OnAwake() runs after the set-up made in Awake.
// - SetAnimatorState(context, name) cancels the pending end-of-state timer, plays the state
//   when the layer has it (from its start, first frame applied at once), and runs the end
//   hook of that name after the length of the clip of the same name on a game-time timer,
//   or at once when that length is 0 (no state, or a state whose clip has another name).
//   Names other than the four log "SetAnimatorState failured:<layer> <name>" and run nothing.
// - OnEnter sets mContext, plays the fly-in sound on the next frame and switches to
//   "OnEnter"; OnExit plays the fly-out sound 0.1 s later (not cancelled by later states)
//   and switches to "OnExit"; OnPause and OnResume switch likewise (OnResume sets
//   mContext). UIPopSelf(type) pops without deactivating: derived views hide themselves in
//   OnExitAnimateEnd.
// - A view that is leaving takes no touches: OnExit lets them through to what lies under it
//   (its CanvasGroup's blocksRaycasts off; a CanvasGroup is added when missing) while its exit
//   plays; OnEnter and OnResume take them again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/time/Timers.h"
#include "framework/ui/BaseView.h"

namespace Orvo {

struct AnimatorClipInfo {
  std::string name;
  float length = 0;
};

class AnimateView : public BaseView {
 public:
  engine::Ref<engine::Animator> _animator;
  std::vector<AnimatorClipInfo> clips;
  engine::TimerHandle animatorTimer;
  int animatorLayer = 0;
  float exitAnimationLength = 0;
  // Template settings of the animation set-up (see the header comment).
  std::string controller;
  bool standardAnimations = true;

  void OnEnter(ContextPtr context) override;
  void OnExit(ContextPtr context) override;
  void OnPause(ContextPtr context) override;
  void OnResume(ContextPtr context) override;
  void UIPopSelf(UIType* uIType) override;
  using BaseView::UIPopSelf;

  virtual void OnEnterAnimateEnd(ContextPtr context) {}
  virtual void OnPauseAnimateEnd(ContextPtr context) {}
  virtual void OnResumeAnimateEnd(ContextPtr context) {}
  virtual void OnExitAnimateEnd(ContextPtr context) {}
  virtual void OnAwake() {}

  void SetAnimatorState(ContextPtr context, const std::string& stateName);
  // Whether the view takes touches (false while it leaves; see the header comment).
  bool takesTouches() const { return !leftTouches_; }
  // Plays a state by name (layer -1: any) from a normalised time; the length of the clip of
  // the same name.
  float PlayAnimation(const std::string& stateName, int layerIndex = -1, float normalizedTime = 0);
  const AnimatorClipInfo* GetAnimatorClipInfo(std::string_view clipName) const;
  float GetAnimationStateLenght(std::string_view clipName) const;
  float GetAnimationLength(std::string_view clipName) const { return GetAnimationStateLenght(clipName); }
  float GetExitAnimationLength() const { return exitAnimationLength; }
  void ResetTimer();
  void PlayFlyInAudioDelay(float delay);
  void PlayFlyOutAudioDelay(float delay);
  void PlayFlyInAudio();
  void PlayFlyOutAudio();

  // Also used by derived views that do not describe fields of their own.
  template <class C>
  static void Describe(engine::TypeBuilder<C>& t) {
    t.Field("_animator", static_cast<engine::Ref<engine::Animator> C::*>(&AnimateView::_animator))
        .Field("controller", static_cast<std::string C::*>(&AnimateView::controller))
        .Field("standardAnimations", static_cast<bool C::*>(&AnimateView::standardAnimations));
  }

 protected:
  void Awake() override;
  // Takes the touches again, or lets them through while the view leaves (a derived view that
  // starts leaving before its OnExit).
  void TakeTouches(bool take);

 private:
  void EnsureSetUp();
  bool setUp_ = false;
  // Set while OnExit (or TakeTouches(false)) has let the touches through.
  bool leftTouches_ = false;
};

}  // namespace Orvo
