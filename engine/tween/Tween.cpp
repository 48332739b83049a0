/*
 * Runs value animations once per frame and provides the factories, settings and controls for them.
 * A factory wraps a getter and a setter in a ValueTween and registers it with TweenRunner, whose
 * static lists hold it as pending, then active, until it is killed or taken over by a sequence.
 * Each frame the runner passes a new position to AdvanceTo, which turns it into a pass and a
 * fraction, has Render write the value, and then fires callbacks. Because callbacks may restart,
 * jump or kill the same tween, epoch_ tells a running advance that its local state is out of date.
 * Killing only marks a tween; its stored functions are dropped later, by Compact.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// The per-engine runner: the list of tweens driven by the AfterUpdate hook.

namespace detail {

struct TweenRunner {
  // Held by the engine's shutdown hook and destroyed with the engine itself, after its
  // objects: the runner then forgets the engine even when a new one takes its address. (Not
  // in the frame hook: the engine copies frame hooks on every call, and a capture that does
  // not fit std::function's small buffer would allocate each frame.)
  struct Lease {
    // The hook holds this through a shared_ptr, so copying the hook's std::function does not run
    // the destructor; only the end of the last copy does.
    ~Lease() {
      engine = nullptr;
      closing = false;
      Drop();
    }
  };

  static inline std::vector<TweenRef> active;
  // Registration writes here and not to active, so a callback that creates a tween cannot
  // reallocate the list Update is walking.
  static inline std::vector<TweenRef> pending;  // created since the last pass; joined at its start
  static inline std::vector<TweenRef> graveyard;
  static inline Engine* engine = nullptr;
  static inline bool closing = false;  // between the shutdown hook and the end of the engine

  // Installs the hooks the first time a tween is created under a given engine and returns false
  // when a new tween could never run. While closing is set it refuses, so destructors run by the
  // shutdown's Drop cannot add tweens again.
  static bool Ensure() {
    Engine* cur = Engine::Current();
    if (!cur || closing) return false;
    if (engine != cur) {
      // Tweens left from a previous engine go first, as they would otherwise be driven by the new
      // one.
      Drop();
      engine = cur;
      cur->AddHook(FramePhase::AfterUpdate, [] { Update(); }, 20);
      cur->AddShutdownHook([lease = std::make_shared<Lease>()] {
        closing = true;
        Drop();
      });
    }
    return true;
  }

  // Releases every tween without callbacks. Moved out first: releasing may run destructors
  // of captured state that call back into the runner.
  static void Drop() {
    std::vector<TweenRef> a, p, g;
    a.swap(active);
    p.swap(pending);
    g.swap(graveyard);
    for (auto* list : {&a, &p, &g})
      for (auto& t : *list) t->Release();
  }

  static void Update() {
    if (!pending.empty()) {
      // Appending keeps creation order. When two tweens write the same property in one frame, the
      // one created later writes last and its value stays.
      active.insert(active.end(), pending.begin(), pending.end());
      pending.clear();
    }
    const double dt = Time::deltaTime(), rdt = Time::unscaledDeltaTime();
    // Index loop over a list that only grows at the next pass: callbacks add to `pending`.
    const size_t n = active.size();
    for (size_t i = 0; i < n; ++i) {
      Tween* t = active[i].get();
      // Every tween is registered on creation, so one later added to a sequence is still listed
      // here until Compact. Advancing it here too would move it twice per frame.
      if (t->killed_ || t->inSequence_) continue;
      // Tested before the paused and complete checks, so a paused tween, or a finished one kept by
      // SetAutoKill(false), still ends with its owner.
      if (t->TargetGone()) {
        t->KillNow();
        continue;
      }
      if (t->paused_ || t->complete_) continue;
      t->AdvanceTo(t->position_ + (t->realTime_ ? rdt : dt), false);
    }
    Compact();
  }

  // Removes killed tweens and those that joined a sequence. The first loop only looks for work, so
  // a frame without removals leaves the list untouched.
  static void Compact() {
    bool any = false;
    for (auto& t : active)
      if (t->killed_ || t->inSequence_) {
        any = true;
        break;
      }
    if (!any) return;
    // Only killed tweens are released. One that moved into a sequence just leaves the list and
    // keeps its functions, because the sequence still plays it.
    for (auto& t : active)
      if (t->killed_) graveyard.push_back(t);
    std::erase_if(active, [](const TweenRef& t) { return t->killed_ || t->inSequence_; });
    // Release after the list is consistent; keeps capacity for the next frame.
    for (auto& t : graveyard) t->Release();
    graveyard.clear();
  }

  static void Add(const TweenRef& t) { pending.push_back(t); }
};

}  // namespace detail

using detail::TweenRunner;

// ---------------------------------------------------------------------------------------
// Value arithmetic for the supported types.

namespace {

inline float Add(float a, float b) { return a + b; }
inline Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
inline Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float Sub(float a, float b) { return a - b; }
inline Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
inline Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float Mul(float a, float s) { return a * s; }
inline Vec2 Mul(Vec2 a, float s) { return a * s; }
inline Vec3 Mul(Vec3 a, float s) { return a * s; }
inline Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
// The factor is not clamped, so an ease that overshoots carries through: from 0 to 10 at 1.1 gives
// 11.
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Mix(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); }
inline Vec3 Mix(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
inline Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

template <class T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {
    // A negative, NaN or infinite duration becomes 0, which AdvanceTo treats as a single pass that
    // is already finished.
    duration_ = std::isfinite(duration) && duration > 0 ? duration : 0;
  }

 protected:
  // Fixes both ends of the motion when the tween starts. With a current value of 2 and an end of
  // 3, it runs from 2 to 3, or from 2 to 5 when relative. Without a getter the start is T{}.
  void Begin() override {
    if (fromMode_) return;  // resolved by From()
    from_ = getter_ ? getter_() : T{};
    to_ = relative_ ? Add(from_, end_) : end_;
  }

  // Swaps the usual roles: the current value becomes the destination and end_ gives the start.
  // With a current value of 10 and an end of 4 it plays 4 to 10, or 14 to 10 when relative. The
  // start is written at once, so the object does not show its old value during the delay.
  void ResolveFrom(bool readCurrent) override {
    // A later call must pass false: the setter has already overwritten the value, so the getter
    // would return the start and not the destination.
    if (readCurrent) to_ = getter_ ? getter_() : T{};
    from_ = relative_ ? Add(to_, end_) : end_;
    if (setter_) setter_(from_);
  }

  void Render(int64_t pass, double fraction) override {
    if (!setter_) return;
    T a = from_, b = to_;
    double f = fraction;
    // The fraction is flipped before easing, so an odd pass retraces the forward curve: 0.25 into
    // pass 1 shows what pass 0 showed at 0.75.
    if (loopType_ == LoopType::Yoyo && (pass & 1)) f = 1 - fraction;
    // Shifts both ends by the full distance once per earlier pass. For 0 to 10, pass 2 has a step
    // of 20 and runs from 20 to 30.
    if (loopType_ == LoopType::Incremental && pass > 0) {
      T step = Mul(Sub(to_, from_), static_cast<float>(pass));
      a = Add(a, step);
      b = Add(b, step);
    }
    setter_(Mix(a, b, EaseAt(f)));
  }

  void Release() override {
    Tween::Release();
    getter_ = nullptr;
    setter_ = nullptr;
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T end_;
  T from_{}, to_{};
};

template <class T>
TweenRef MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  // The settings return shared_from_this(), which throws unless a shared_ptr already owns the
  // object, so ownership is set up here.
  return std::shared_ptr<Tween>(new ValueTween<T>(std::move(getter), std::move(setter), end, duration));
}

// Gives callers a real but killed tween instead of null, so a chain such as
// ->SetEase()->OnComplete() still works on it.
TweenRef Inert(const char* why) {
  Log::Warningf("tween: {}; the tween is inactive", why);
  auto t = Tween::To(std::function<float()>{}, std::function<void(float)>{}, 0.f, 0.f);
  t->Kill();
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Creation.

Tween::~Tween() = default;

TweenRef Tween::Register(TweenRef t) {
  if (!TweenRunner::Ensure()) {
    // No running engine (or it is shutting down): the tween can never run.
    if (!Engine::Current()) Log::Error("tween: created while no engine runs; the tween is inactive");
    // Set directly and not through KillNow: the tween never ran, so no kill callback is due. It
    // joins no list, so its functions live as long as the caller's handle.
    t->killed_ = true;
    return t;
  }
  TweenRunner::Add(t);
  return t;
}

TweenRef Tween::To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
  return Register(MakeValue<float>(std::move(g), std::move(s), end, d));
}
TweenRef Tween::To(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 end, float d) {
  return Register(MakeValue<Vec2>(std::move(g), std::move(s), end, d));
}
TweenRef Tween::To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 end, float d) {
  return Register(MakeValue<Vec3>(std::move(g), std::move(s), end, d));
}
TweenRef Tween::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
  return Register(MakeValue<Color>(std::move(g), std::move(s), end, d));
}

// ---------------------------------------------------------------------------------------
// Shortcuts. Accessors hold a Ref so they never touch a destroyed object.

namespace {

template <class T, class Get, class Set>
TweenRef OnObject(GameObject* obj, T end, float duration, Get get, Set set) {
  if (!obj) return Inert("shortcut called with a null object");
  Ref<GameObject> r(obj);
  return Tween::To(std::function<T()>([r, get]() -> T { return r ? get(r->transform()) : T{}; }),
                   std::function<void(T)>([r, set](T v) {
                     if (r) set(r->transform(), v);
                   }),
                   end, duration)
      ->SetTarget(obj);
}

}  // namespace

TweenRef Tween::Move(GameObject* obj, Vec3 end, float d) {
  return OnObject<Vec3>(obj, end, d, [](Transform& t) { return t.position(); },
                        [](Transform& t, Vec3 v) { t.SetPosition(v); });
}
TweenRef Tween::MoveX(GameObject* obj, float end, float d) {
  return OnObject<float>(obj, end, d, [](Transform& t) { return t.position().x; },
                         [](Transform& t, float v) {
                           // The position is read again on each step and only x is replaced, so
                           // MoveX and MoveY can run on one object together, and other changes to
                           // y and z survive.
                           Vec3 p = t.position();
                           p.x = v;
                           t.SetPosition(p);
                         });
}
TweenRef Tween::MoveY(GameObject* obj, float end, float d) {
  return OnObject<float>(obj, end, d, [](Transform& t) { return t.position().y; },
                         [](Transform& t, float v) {
                           Vec3 p = t.position();
                           p.y = v;
                           t.SetPosition(p);
                         });
}
TweenRef Tween::MoveLocal(GameObject* obj, Vec3 end, float d) {
  return OnObject<Vec3>(obj, end, d, [](Transform& t) { return t.localPosition(); },
                        [](Transform& t, Vec3 v) { t.SetLocalPosition(v); });
}
TweenRef Tween::MoveLocalX(GameObject* obj, float end, float d) {
  return OnObject<float>(obj, end, d, [](Transform& t) { return t.localPosition().x; },
                         [](Transform& t, float v) {
                           Vec3 p = t.localPosition();
                           p.x = v;
                           t.SetLocalPosition(p);
                         });
}
TweenRef Tween::MoveLocalY(GameObject* obj, float end, float d) {
  // Reads and writes one local axis at a time, for the same reason as MoveX.
  return OnObject<float>(obj, end, d, [](Transform& t) { return t.localPosition().y; },
                         [](Transform& t, float v) {
                           Vec3 p = t.localPosition();
                           p.y = v;
                           t.SetLocalPosition(p);
                         });
}
TweenRef Tween::MoveAnchored(GameObject* obj, Vec2 end, float d) {
  return OnObject<Vec2>(obj, end, d, [](Transform& t) { return t.anchoredPosition(); },
                        [](Transform& t, Vec2 v) { t.SetAnchoredPosition(v); });
}
TweenRef Tween::MoveAnchoredX(GameObject* obj, float end, float d) {
  return OnObject<float>(obj, end, d, [](Transform& t) { return t.anchoredPosition().x; },
                         [](Transform& t, float v) { t.SetAnchoredPosition({v, t.anchoredPosition().y}); });
}
TweenRef Tween::MoveAnchoredY(GameObject* obj, float end, float d) {
  return OnObject<float>(obj, end, d, [](Transform& t) { return t.anchoredPosition().y; },
                         [](Transform& t, float v) { t.SetAnchoredPosition({t.anchoredPosition().x, v}); });
}
TweenRef Tween::Scale(GameObject* obj, Vec3 end, float d) {
  return OnObject<Vec3>(obj, end, d, [](Transform& t) { return t.localScale(); },
                        [](Transform& t, Vec3 v) { t.SetLocalScale(v); });
}
TweenRef Tween::Scale(GameObject* obj, float end, float d) { return Scale(obj, Vec3{end, end, end}, d); }
TweenRef Tween::RotateZ(GameObject* obj, float end, float d) {
  return OnObject<float>(obj, end, d, [](Transform& t) { return t.localRotationZ(); },
                         [](Transform& t, float v) { t.SetLocalRotationZ(v); });
}

TweenRef Tween::ColorTo(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
  return To(std::move(g), std::move(s), end, d);
}
TweenRef Tween::Fade(std::function<float()> g, std::function<void(float)> s, float end, float d) {
  return To(std::move(g), std::move(s), end, d);
}
TweenRef Tween::FadeColor(std::function<Color()> g, std::function<void(Color)> s, float end, float d) {
  // Both lambdas below need the getter, but it can be moved only once. Sharing it keeps a single
  // copy of its captured state, which goes away when Release clears both.
  auto get = std::make_shared<std::function<Color()>>(std::move(g));
  return To(std::function<float()>([get] { return *get ? (*get)().a : 0.f; }),
            std::function<void(float)>([get, s = std::move(s)](float a) {
              if (!*get || !s) return;
              // The colour is fetched anew each step, so r, g and b may be changed by other code
              // while the alpha fades.
              Color c = (*get)();
              c.a = a;
              s(c);
            }),
            end, d);
}

// ---------------------------------------------------------------------------------------
// Settings.

TweenRef Tween::SetEase(Ease ease) {
  ease_ = ease;
  // EaseAt prefers a custom curve whenever one is set, so it must be cleared for the named ease to
  // take effect.
  customEase_ = nullptr;
  return shared_from_this();
}
TweenRef Tween::SetEase(EaseFunction curve) {
  // ease_ stays as it was and is used again if an empty function is passed here.
  customEase_ = std::move(curve);
  return shared_from_this();
}
TweenRef Tween::SetDelay(float seconds) {
  delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  return shared_from_this();
}
TweenRef Tween::SetLoops(int count, LoopType type) {
  // Normalised so that the timeline code meets only -1 or a positive count: -3 becomes -1, 0
  // becomes 1, 5 stays 5.
  loops_ = count < 0 ? -1 : (count == 0 ? 1 : count);
  loopType_ = type;
  return shared_from_this();
}
TweenRef Tween::SetRelative(bool relative) {
  if (relative_ != relative) {
    relative_ = relative;
    // After From() the start is already computed and on display, so it is worked out again: with a
    // destination of 10 and an end of 4, it changes from 4 to 14.
    if (fromMode_ && !killed_) ResolveFrom(false);
  }
  return shared_from_this();
}
TweenRef Tween::From() {
  // Takes effect once and only before the start. A second call would read back the start value
  // that the first one applied and lose the destination.
  if (!killed_ && !started_ && !fromMode_) {
    fromMode_ = true;
    ResolveFrom(true);
  }
  return shared_from_this();
}
TweenRef Tween::SetUpdate(bool realTime) {
  realTime_ = realTime;
  return shared_from_this();
}
TweenRef Tween::SetTarget(Object* owner) {
  target_ = Ref<Object>(owner);
  // A null target_ alone could not tell a tween that never had an owner from one whose owner is
  // gone; TargetGone needs this flag to tell them apart.
  hasTarget_ = owner != nullptr;
  return shared_from_this();
}
TweenRef Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return shared_from_this();
}
TweenRef Tween::OnStart(TweenCallback fn) {
  onStart_ = std::move(fn);
  return shared_from_this();
}
TweenRef Tween::OnUpdate(TweenCallback fn) {
  onUpdate_ = std::move(fn);
  return shared_from_this();
}
TweenRef Tween::OnStepComplete(TweenCallback fn) {
  onStepComplete_ = std::move(fn);
  return shared_from_this();
}
TweenRef Tween::OnComplete(TweenCallback fn) {
  onComplete_ = std::move(fn);
  return shared_from_this();
}
TweenRef Tween::OnKill(TweenCallback fn) {
  onKill_ = std::move(fn);
  return shared_from_this();
}

// ---------------------------------------------------------------------------------------
// Timeline.

int Tween::EffectiveLoops() const { return PassDuration() <= 0 ? 1 : loops_; }

// A delay of 1 with 3 passes of 2 seconds gives 7. Infinity for endless loops lets AdvanceTo clamp
// against the result without capping the position.
double Tween::TotalSpan() const {
  int loops = EffectiveLoops();
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return delay_ + PassDuration() * loops;
}

float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return static_cast<float>(PassDuration());
  return static_cast<float>(TotalSpan() - delay_);
}

float Tween::Elapsed() const { return static_cast<float>(std::max(0.0, position_ - delay_)); }

bool Tween::TargetGone() const {
  if (!hasTarget_) return false;
  Object* o = target_.get();
  // A requested destruction already counts, so the tween stops before the object is really gone.
  return !o || o->IsDestroyPending();
}

float Tween::EaseAt(double fraction) const {
  float f = static_cast<float>(fraction);
  return customEase_ ? customEase_(f) : EaseValue(ease_, f);
}

// Moves to an absolute position in either direction. The order is fixed: start if needed, write
// the value, then fire update, step and completion callbacks, so callbacks after OnStart see the
// new value. A backward move fires no step or completion callbacks.
void Tween::AdvanceTo(double pos, bool silent) {
  if (killed_) return;
  if (TargetGone()) {
    KillNow();
    return;
  }
  // Restart, Goto, Kill and a nested advance all change epoch_. After each callback the saved
  // number is compared, and on a difference this call returns, since its position and pass no
  // longer apply.
  const uint64_t e = ++epoch_;
  const double total = TotalSpan();
  pos = std::clamp(pos, 0.0, total);
  // An unchanged position counts as forward, so a frame with zero delta time does not take the
  // rewind path.
  const bool forward = pos >= position_;
  position_ = pos;

  if (pos < delay_) {
    if (!started_ || forward) return;  // still waiting
    // Rewound into the delay: show the start.
    completedPasses_ = 0;
    complete_ = false;
    Render(0, 0);
    return;
  }
  if (!started_) {
    // Set before Begin and the callback, so an advance made from inside OnStart does not begin the
    // tween a second time.
    started_ = true;
    Begin();
    Fire(onStart_);
    if (epoch_ != e) return;
  }

  // Locate the pass. At the very end the last pass is shown complete; elsewhere a pass
  // boundary belongs to the next pass.
  const double d = PassDuration();
  const int loops = EffectiveLoops();
  const double local = pos - delay_;
  int64_t pass, passesDone;
  double fraction;
  // With no length there is nothing to divide by; the end value is shown and one pass counts as
  // done.
  if (d <= 0) {
    pass = 0;
    passesDone = 1;
    fraction = 1;
  } else if (loops > 0 && local >= d * loops) {
    pass = loops - 1;
    passesDone = loops;
    fraction = 1;
  } else {
    passesDone = static_cast<int64_t>(std::floor(local / d));
    pass = passesDone;
    fraction = std::clamp(local / d - static_cast<double>(pass), 0.0, 1.0);
  }
  Render(pass, fraction);
  if (!silent) {
    Fire(onUpdate_);
    if (epoch_ != e) return;
  }
  if (!forward) {
    // Going back lowers the count, so passes played again later report their completion again.
    completedPasses_ = passesDone;
    complete_ = false;
    return;
  }
  while (completedPasses_ < passesDone) {
    // Counted before the callback, so CompletedLoops() includes the pass being reported. A frame
    // that takes the count from 1 to 3 fires twice.
    ++completedPasses_;
    if (!silent) {
      Fire(onStepComplete_);
      if (epoch_ != e) return;
    }
  }
  // The complete_ test keeps a finished tween that is advanced again at its end from completing
  // twice.
  if (loops > 0 && pos >= total && !complete_) Complete(silent, e);
}

// Marks completion before the callback, so IsComplete() is already true inside it. If OnComplete
// restarts the tween, epoch_ differs and the auto-kill is skipped. Tweens in a sequence stay alive
// so that a later pass can play them again.
void Tween::Complete(bool silent, uint64_t e) {
  complete_ = true;
  if (silent) return;  // the caller finishes (Goto)
  Fire(onComplete_);
  if (epoch_ != e || killed_) return;
  if (autoKill_ && !inSequence_) KillNow();
}

// killed_ is set first, so a Kill() from inside OnKill returns at once, and the epoch change stops
// an advance in progress. The stored functions are not dropped here, because one of them may be
// the very callback that is running.
void Tween::KillNow() {
  if (killed_) return;
  killed_ = true;
  ++epoch_;
  OnKilled();
  Fire(onKill_);
}

void Tween::Release() {
  onStart_ = onUpdate_ = onStepComplete_ = onComplete_ = onKill_ = nullptr;
  customEase_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Control.

void Tween::Pause() { paused_ = true; }
void Tween::Play() { paused_ = false; }

void Tween::Restart() {
  if (killed_) return;
  // Silently shows the start values again; a tween that has not started has none to show. This
  // call may also kill the tween when its owner is gone, hence the second check.
  if (started_) AdvanceTo(0, true);
  if (killed_) return;
  // Needed even after the advance to 0: a zero-length tween without delay is also at its end
  // there, so AdvanceTo leaves a pass counted and complete_ set.
  ++epoch_;
  position_ = 0;
  completedPasses_ = 0;
  complete_ = false;
  paused_ = false;
}

void Tween::Goto(float seconds, bool andPlay) {
  if (killed_) return;
  // Remembered so that jumping from the end to the end again does not fire OnComplete a second
  // time.
  const bool wasComplete = complete_;
  double t = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  AdvanceTo(delay_ + t, true);
  if (killed_) return;
  // Set before OnComplete, so a Play() or Restart() made in that callback is not undone.
  paused_ = !andPlay;
  if (complete_ && !wasComplete) {
    const uint64_t e = ++epoch_;
    Fire(onComplete_);
    if (epoch_ == e && !killed_ && autoKill_ && !inSequence_) KillNow();
  }
}

// A finished tween, or one whose owner is gone, skips the jump and is only killed. Endless loops
// are made finite first, because the jump needs a finite end: with 4 passes of 2 seconds done,
// loops_ becomes 5 and the target is 10 seconds after the delay.
void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete && !complete_ && !TargetGone()) {
    // Infinite loops: the current pass becomes the last one.
    if (EffectiveLoops() < 0)
      loops_ = static_cast<int>(std::min<int64_t>(completedPasses_ + 1, std::numeric_limits<int>::max()));
    AdvanceTo(TotalSpan(), false);  // completes, and auto-kills unless told not to
  }
  // Does nothing if the completion above already auto-killed the tween. Otherwise it still ends
  // it, even when OnComplete has restarted it.
  KillNow();
}

int Tween::KillAll(Object* owner, bool complete) {
  // Without this, a null owner would match tweens whose owner has been destroyed.
  if (!owner) return 0;
  int count = 0;
  // Index loops re-reading the size: kill callbacks may create tweens.
  for (auto* list : {&TweenRunner::active, &TweenRunner::pending}) {
    for (size_t i = 0; i < list->size(); ++i) {
      // A copy, not a reference: a kill callback may create a tween and reallocate the pending
      // list during the call.
      TweenRef t = (*list)[i];
      if (t->killed_ || t->inSequence_) continue;
      if (t->hasTarget_ && t->target_.get() == owner) {
        t->Kill(complete);
        ++count;
      } else {
        // Tweens inside a sequence are skipped as list entries, so they are reached through the
        // sequence that drives them. A sequence that matches as a whole adds one to the count.
        t->KillInnerByTarget(owner, complete, count);
      }
    }
  }
  return count;
}

int Tween::KillAll() {
  int count = 0;
  for (auto* list : {&TweenRunner::active, &TweenRunner::pending}) {
    for (size_t i = 0; i < list->size(); ++i) {
      TweenRef t = (*list)[i];
      if (t->killed_ || t->inSequence_) continue;
      // Ends without jumping to the end values, so OnKill fires but OnComplete does not.
      t->Kill(false);
      ++count;
    }
  }
  return count;
}

int Tween::ActiveCount() {
  int count = 0;
  for (auto* list : {&TweenRunner::active, &TweenRunner::pending})
    for (auto& t : *list)
      if (!t->killed_ && !t->inSequence_) ++count;
  return count;
}

}  // namespace engine
