/*
 * Turns a view's lifecycle calls into animator states followed by end hooks. The four calls meet
 * in SetAnimatorState, which completes the set-up if needed, plays the state and arms the one
 * shared timer, so at most one end hook is pending. Durations come from the clip list copied from
 * the animator during set-up, matched by clip name. Touch handling runs beside this through a flag
 * that remembers whether the view gave its touches away.
 */
#include "framework/ui/AnimateView.h"

#include <fmt/format.h>

#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/ui/ContextManager.h"

namespace Orvo {

namespace {
constexpr const char* kBaseLayer = "Base Layer";
}

void AnimateView::Awake() {
  EnsureSetUp();
  OnAwake();
}

void AnimateView::EnsureSetUp() {
  if (setUp_) return;
  // Set before the work starts, so the set-up runs once even if loading the controller fails;
  // later calls do not try again.
  setUp_ = true;
  if (!_animator) _animator = gameObject()->GetComponent<engine::Animator>();
  if (!_animator) _animator = gameObject()->AddComponent<engine::Animator>();
  if (!_animator->controller()) {
    if (!controller.empty()) {
      auto json = engine::Resources::RequireJson(controller);
      std::string error;
      auto c = json ? engine::AnimatorController::FromJson(*json, &error) : nullptr;
      if (c)
        _animator->SetController(std::move(c));
      else
        LogUtil::LogError(fmt::format("AnimateView: controller '{}' not loaded {}", controller, error), this);
    } else if (standardAnimations) {
      // The standard animations drive the alpha of this group, so it has to be on the object
      // before they play.
      gameObject()->GetOrAddComponent<engine::ui::CanvasGroup>();
      _animator->SetController(engine::ViewAnimations::Make("CanvasGroup", "alpha"));
    }
  }
  // Read after the controller is in place, because clips and layers come from it. The list must be
  // filled before exitAnimationLength is taken, since that lookup searches it.
  clips.clear();
  for (const auto& c : _animator->clips()) clips.push_back({c.name, c.length});
  animatorLayer = _animator->GetLayerIndex(kBaseLayer);
  exitAnimationLength = GetAnimationStateLenght("OnExit");
}

void AnimateView::OnEnter(ContextPtr context) {
  mContext = context;
  TakeTouches(true);
  PlayFlyInAudioDelay(0);
  SetAnimatorState(std::move(context), "OnEnter");
}

void AnimateView::OnExit(ContextPtr context) {
  TakeTouches(false);
  PlayFlyOutAudioDelay(0.1f);
  SetAnimatorState(std::move(context), "OnExit");
}

void AnimateView::OnPause(ContextPtr context) { SetAnimatorState(std::move(context), "OnPause"); }

void AnimateView::OnResume(ContextPtr context) {
  mContext = context;
  TakeTouches(true);
  SetAnimatorState(std::move(context), "OnResume");
}

// leftTouches_ is set only when this method itself switched the raycasts off. A group that already
// had blocksRaycasts false is left alone on leaving, so the flag stays false and a later OnEnter
// does not switch it on against the view's own setting.
void AnimateView::TakeTouches(bool take) {
  if (take) {
    if (!leftTouches_) return;
    leftTouches_ = false;
    if (auto* group = GetComponent<engine::ui::CanvasGroup>()) group->blocksRaycasts = true;
    return;
  }
  auto* group = gameObject()->GetOrAddComponent<engine::ui::CanvasGroup>();
  if (!group->blocksRaycasts) return;  // the view lets touches through of itself
  group->blocksRaycasts = false;
  leftTouches_ = true;
}

void AnimateView::UIPopSelf(UIType* uIType) { ContextManager::Instance()->Pop(uIType, true); }

void AnimateView::SetAnimatorState(ContextPtr context, const std::string& stateName) {
  EnsureSetUp();
  // Cancelled first, so the hook of an interrupted state does not run. If OnExit comes 0.2 s into
  // a 0.5 s OnEnter clip, OnEnterAnimateEnd is dropped and only the exit hook follows.
  animatorTimer.Cancel();
  animatorTimer = {};

  float duration = 0;
  if (_animator && animatorLayer >= 0 && _animator->HasState(stateName, animatorLayer)) {
    duration = GetAnimationStateLenght(stateName);
    _animator->Play(stateName, -1, 0);
    // A step of zero time applies the start pose now, so the view does not show its old pose until
    // the animator's next update.
    _animator->Update(0);
  }

  // The hooks are virtual, so calling through this member pointer still reaches a derived view's
  // override.
  void (AnimateView::*end)(ContextPtr) = nullptr;
  if (stateName == "OnEnter")
    end = &AnimateView::OnEnterAnimateEnd;
  else if (stateName == "OnPause")
    end = &AnimateView::OnPauseAnimateEnd;
  else if (stateName == "OnResume")
    end = &AnimateView::OnResumeAnimateEnd;
  else if (stateName == "OnExit")
    end = &AnimateView::OnExitAnimateEnd;
  if (!end) {
    LogUtil::LogError(fmt::format("SetAnimatorState failured:{} {}", animatorLayer, stateName), this);
    return;
  }

  // Here the hook runs inside the lifecycle call itself, so a view without an exit clip gets
  // OnExitAnimateEnd before OnExit returns.
  if (duration <= 0) {
    (this->*end)(std::move(context));
    return;
  }
  // Owned by this component: a destroyed view never gets its end hook.
  animatorTimer = engine::Timers::After(
      duration, [this, end, context] { (this->*end)(context); }, engine::TimeKind::Game, this);
}

// Does not touch animatorTimer: no end hook follows this state, and one already pending still
// runs. The result is 0 when no clip has the state's name, even if the state plays.
float AnimateView::PlayAnimation(const std::string& stateName, int layerIndex, float normalizedTime) {
  EnsureSetUp();
  if (_animator) _animator->Play(stateName, layerIndex, normalizedTime);
  return GetAnimationStateLenght(stateName);
}

// The pointer leads into clips, so it must not be kept across a change of that list.
const AnimatorClipInfo* AnimateView::GetAnimatorClipInfo(std::string_view clipName) const {
  for (const auto& c : clips)
    if (c.name == clipName) return &c;
  return nullptr;
}

float AnimateView::GetAnimationStateLenght(std::string_view clipName) const {
  const AnimatorClipInfo* c = GetAnimatorClipInfo(clipName);
  return c ? c->length : 0.f;
}

// Drops the pending end hook without stopping the animation.
void AnimateView::ResetTimer() {
  animatorTimer.Cancel();
  animatorTimer = {};
}

void AnimateView::PlayFlyInAudioDelay(float delay) { engine::Invoke(this, delay, [this] { PlayFlyInAudio(); }); }

void AnimateView::PlayFlyOutAudioDelay(float delay) { engine::Invoke(this, delay, [this] { PlayFlyOutAudio(); }); }

void AnimateView::PlayFlyInAudio() { AudioManager::PlayOneShot(eAudioId::audio_pause_in); }

void AnimateView::PlayFlyOutAudio() { AudioManager::PlayOneShot(eAudioId::audio_pause_out); }

}  // namespace Orvo
