// Tweens: animate a value from a start to an end over a duration through a getter and a
// setter, driven by the engine once per frame.
//
//   Tween::To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.f, 0.3f)
//       ->SetEase(Ease::OutBack)->SetDelay(0.1f)->SetTarget(owner)->OnComplete([] { ... });
//
// Contract:
//  - Tweens advance in the FramePhase::AfterUpdate hook (order 20, after routines and timers)
//    by Time::deltaTime (game time) or, with SetUpdate(true), Time::unscaledDeltaTime. A tween
//    created before that hook in a frame advances in the same frame; one created inside a
//    tween callback advances from the next frame. Creating, killing or restarting tweens
//    (this one or others) from any callback is safe.
//  - The start value is read with the getter when the tween starts, i.e. when its delay has
//    passed (From() reads it at once instead, see there). Settings are meant to be made
//    before the tween starts; changing them later gives unspecified (but memory-safe) motion.
//  - The default ease is OutQuad; the default is one pass (SetLoops(1)).
//  - Timeline: delay (once), then `loops` passes of `duration`. Restart passes go start to
//    end; Yoyo passes alternate forward and back (the backward pass is the forward pass played
//    in reverse); Incremental passes continue from where the previous ended. -1 loops repeat
//    forever. A zero duration completes at once, with one pass.
//  - Callbacks: OnStart once when the delay has passed; OnUpdate every advance that changed
//    or re-applied the value; OnStepComplete after every finished pass (several in one frame
//    when a long frame crosses several); OnComplete once when the last pass ends; OnKill when
//    the tween ends for any reason (completion with auto-kill, Kill, owner destroyed). A
//    completed tween is killed at once unless SetAutoKill(false).
//  - SetTarget(owner): the tween is killed (OnKill, no OnComplete) as soon as the owner is
//    destroyed or its destruction requested. The shortcut helpers set it to the object.
//  - A tween added to a Sequence is driven by it: its own Pause/Play/SetUpdate are ignored,
//    infinite loops count as one pass there, and it is not auto-killed on completion.
//  - Engine shutdown drops every tween without callbacks. A tween created while no engine
//    runs is returned inactive (and logged).
//  - Do not replace a callback of a tween from inside that same callback. Main thread only.
// Handles are shared pointers; a handle kept after the tween ended stays valid and reads
// IsActive() == false.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class Tween;
class Sequence;
using TweenRef = std::shared_ptr<Tween>;
using TweenCallback = std::function<void()>;

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {
struct TweenRunner;
}

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Generic tweens of a value through a getter and a setter.
  static TweenRef To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static TweenRef To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
  static TweenRef To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
  static TweenRef To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

  // Shortcuts on objects; each sets the object as target. A null object gives an inactive tween.
  static TweenRef Move(GameObject* obj, Vec3 end, float duration);        // world position
  static TweenRef MoveX(GameObject* obj, float end, float duration);
  static TweenRef MoveY(GameObject* obj, float end, float duration);
  static TweenRef MoveLocal(GameObject* obj, Vec3 end, float duration);   // local position
  static TweenRef MoveLocalX(GameObject* obj, float end, float duration);
  static TweenRef MoveLocalY(GameObject* obj, float end, float duration);
  static TweenRef MoveAnchored(GameObject* obj, Vec2 end, float duration);  // rect anchoredPosition
  static TweenRef MoveAnchoredX(GameObject* obj, float end, float duration);
  static TweenRef MoveAnchoredY(GameObject* obj, float end, float duration);
  static TweenRef Scale(GameObject* obj, Vec3 end, float duration);       // local scale
  static TweenRef Scale(GameObject* obj, float uniformEnd, float duration);
  static TweenRef RotateZ(GameObject* obj, float endDegrees, float duration);  // local rotation z
  // Generic colour and alpha tweens (UI widgets use these with their own accessors; call
  // SetTarget with the widget). Fade tweens a float alpha; FadeColor tweens only the alpha
  // channel of a colour, keeping r, g, b as they are at each step.
  static TweenRef ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  static TweenRef Fade(std::function<float()> getter, std::function<void(float)> setter, float endAlpha, float duration);
  static TweenRef FadeColor(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration);

  // Settings; each returns this tween for chaining.
  TweenRef SetEase(Ease ease);
  TweenRef SetEase(EaseFunction curve);  // custom curve over progress [0, 1]
  TweenRef SetDelay(float seconds);
  // count 1 = one pass; -1 (or any negative) = forever; 0 counts as 1.
  TweenRef SetLoops(int count, LoopType type = LoopType::Restart);
  // The end value is an offset from the start value.
  TweenRef SetRelative(bool relative = true);
  // Plays from the given end value to the current value: reads the current value now,
  // sets the value to the end value (start + end when relative) at once, and tweens back.
  TweenRef From();
  // true: unscaled real time (runs while Time::timeScale is 0); false (default): game time.
  TweenRef SetUpdate(bool realTime);
  TweenRef SetTarget(Object* owner);
  TweenRef SetAutoKill(bool autoKill);
  TweenRef OnStart(TweenCallback fn);
  TweenRef OnUpdate(TweenCallback fn);
  TweenRef OnStepComplete(TweenCallback fn);
  TweenRef OnComplete(TweenCallback fn);
  TweenRef OnKill(TweenCallback fn);

  // Control.
  void Pause();
  void Play();
  // Rewinds to the beginning (the delay included) and plays; start values are kept and shown
  // at once. OnStart does not fire again. Pause/Play/Restart/Goto do nothing once killed.
  void Restart();
  // Jumps to `seconds` of the timeline after the delay (loops included) and applies the
  // values without firing the callbacks of the skipped time; the tween then stays paused
  // unless andPlay. Reaching the end completes it (OnComplete, then auto-kill).
  void Goto(float seconds, bool andPlay = false);
  // Ends the tween. complete = true first jumps to the end value (the end of the current pass
  // for infinite loops), firing the callbacks on the way and OnComplete; then OnKill.
  void Kill(bool complete = false);

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && !paused_ && !complete_; }
  bool IsComplete() const { return complete_; }
  bool IsInSequence() const { return inSequence_; }
  // Duration of one pass, or of all passes (delay excluded; infinity for infinite loops).
  float Duration(bool includeLoops = true) const;
  // Seconds played since the delay ended (all passes), 0 during the delay.
  float Elapsed() const;
  int CompletedLoops() const { return static_cast<int>(completedPasses_); }
  Object* target() const { return target_.get(); }

  // Kills every tween and sequence (and tween inside a sequence) whose target is `owner`.
  // Returns how many were killed.
  static int KillAll(Object* owner, bool complete = false);
  // Kills every tween.
  static int KillAll();
  // Active tweens driven by the engine (tweens inside sequences count through their sequence).
  static int ActiveCount();

 protected:
  Tween() = default;

  // Moves to `position` (seconds from the beginning, the delay included), applying values
  // and firing the callbacks crossed (none but completion bookkeeping when silent).
  virtual void AdvanceTo(double position, bool silent);
  // Length of one pass.
  virtual double PassDuration() const { return duration_; }
  // Reads start values when the tween starts (value tweens).
  virtual void Begin() {}
  // Applies the value of `pass` at `fraction` (0..1) of it (value tweens).
  virtual void Render(int64_t pass, double fraction) {}
  // From(): `readCurrent` reads the destination with the getter, then the start is applied.
  virtual void ResolveFrom(bool readCurrent) {}
  // Drops every stored function (breaks reference cycles once the tween is gone).
  virtual void Release();
  // Kills tweens inside (sequences) whose target is `owner`.
  virtual void KillInnerByTarget(Object* owner, bool complete, int& count) {}
  // Called when the tween is killed, before OnKill.
  virtual void OnKilled() {}

  double TotalSpan() const;  // delay + all passes
  int EffectiveLoops() const;  // -1 for infinite
  bool TargetGone() const;
  float EaseAt(double fraction) const;
  void Complete(bool silent, uint64_t epoch);
  void KillNow();
  static void Fire(const TweenCallback& fn) {
    if (fn) fn();
  }
  static TweenRef Register(TweenRef t);

  friend class Sequence;
  friend struct detail::TweenRunner;

  double duration_ = 0;
  double delay_ = 0;
  double position_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  EaseFunction customEase_;
  bool relative_ = false;
  bool fromMode_ = false;
  bool realTime_ = false;
  bool autoKill_ = true;
  bool hasTarget_ = false;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool paused_ = false;
  bool inSequence_ = false;
  int64_t completedPasses_ = 0;
  uint64_t epoch_ = 0;  // changes on every control call; a running advance stops when it does
  Ref<Object> target_;
  TweenCallback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

}  // namespace engine
