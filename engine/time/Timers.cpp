#include "engine/time/Timers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/time/TimeSystems.h"

namespace engine {

namespace detail {

constexpr double kTimeTolerance = 1e-5;

struct TimerRecord {
  std::function<void()> fn;
  bool wall = false;
  TimeKind kind = TimeKind::Game;
  double interval = 0;
  double elapsed = 0;
  int remaining = -1;  // firings left; < 0 unlimited
  int64_t dueUnixMs = 0;
  int64_t createdFrame = 0;
  Ref<Object> owner;
  bool hasOwner = false;
  bool cancelled = false, finished = false, paused = false;

  bool OwnerGone() const {
    if (!hasOwner) return false;
    Object* o = owner.get();
    return !o || o->IsDestroyPending();
  }
  bool Live() const { return !cancelled && !finished && !OwnerGone(); }
};

namespace {

struct TimerState {
  std::vector<std::shared_ptr<TimerRecord>> timers;
  int passing = 0;
};

TimerState& State() {
  static TimerState* s = new TimerState;  // never destroyed (see TimeSystems.cpp)
  return *s;
}

void Call(TimerRecord& t) {
  // A copy: the callback may cancel the timer, and a cancelled record may be compacted
  // (releasing fn) by a nested pass.
  auto fn = t.fn;
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Exception(fmt::format("timer callback threw: {}", e.what()));
  } catch (...) {
    Log::Exception("timer callback threw a non-standard exception");
  }
}

void RunDelay(TimerRecord& t) {
  t.elapsed += t.kind == TimeKind::Game ? Time::deltaTime() : Time::unscaledDeltaTime();
  if (t.interval <= 0) {
    // Once per frame, whatever the delta.
    if (t.remaining > 0 && --t.remaining == 0) t.finished = true;
    t.elapsed = 0;
    Call(t);
    return;
  }
  for (int fired = 0; t.elapsed + kTimeTolerance >= t.interval; ++fired) {
    if (fired == Timers::kMaxFiresPerFrame) {
      // Drop the backlog but keep the time into the current interval.
      t.elapsed = std::fmod(t.elapsed, t.interval);
      if (t.elapsed + kTimeTolerance >= t.interval) t.elapsed = 0;
      break;
    }
    t.elapsed = std::max(0.0, t.elapsed - t.interval);
    // Settled before the call so the callback sees the timer's real state.
    if (t.remaining > 0 && --t.remaining == 0) t.finished = true;
    Call(t);
    if (!t.Live() || t.paused) break;
  }
}

std::shared_ptr<TimerRecord> Make(std::function<void()>& fn, Object* owner, const char* what) {
  if (!fn) {
    Log::Errorf("{}: empty callback; timer not created", what);
    return nullptr;
  }
  if (!EnsureTimeSystems()) {
    Log::Errorf("{}: {}; timer not created", what,
                Engine::Current() ? "the engine is shutting down" : "no engine");
    return nullptr;
  }
  auto t = std::make_shared<TimerRecord>();
  t->fn = std::move(fn);
  t->createdFrame = Time::frameCount();
  if (owner) {
    t->hasOwner = true;
    t->owner = owner;
    if (t->OwnerGone()) {
      Log::Warningf("{}: the owner is destroyed; timer not created", what);
      return nullptr;
    }
  }
  return t;
}

}  // namespace

void TimerPass() {
  auto& s = State();
  const int64_t frame = Time::frameCount();
  ++s.passing;
  // Timers created during the pass are appended past `n` and wait for the next frame.
  const size_t n = s.timers.size();
  for (size_t i = 0; i < n && i < s.timers.size(); ++i) {  // shrinks only if the engine ends
    auto t = s.timers[i];
    if (!t->Live() || t->paused || frame <= t->createdFrame) continue;
    if (t->wall) {
      if (Clock::NowUnixMs() >= t->dueUnixMs) {
        t->finished = true;
        Call(*t);
      }
    } else {
      RunDelay(*t);
    }
  }
  --s.passing;
  if (s.passing == 0)
    std::erase_if(s.timers, [](const std::shared_ptr<TimerRecord>& t) { return !t->Live(); });
}

void TimerShutdown() {
  auto& s = State();
  // Releasing callbacks may run destructors that touch the list; take it out first.
  auto timers = std::move(s.timers);
  s.timers.clear();
  for (auto& t : timers) t->cancelled = true;
  // Records held by handles keep their fields but lose their callbacks now; a callback
  // running at this moment (the engine destroyed from inside it) keeps its own copy.
  for (auto& t : timers) t->fn = nullptr;
}

}  // namespace detail

using detail::TimerRecord;

void TimerHandle::Cancel() {
  if (auto t = Lock()) t->cancelled = true;
}

void TimerHandle::Pause() {
  if (auto t = Lock()) t->paused = true;
}

void TimerHandle::Resume() {
  if (auto t = Lock()) t->paused = false;
}

bool TimerHandle::active() const {
  auto t = Lock();
  return t && t->Live();
}

bool TimerHandle::paused() const {
  auto t = Lock();
  return t && t->Live() && t->paused;
}

TimerHandle Timers::Add(std::shared_ptr<detail::TimerRecord> t) {
  detail::State().timers.push_back(t);
  TimerHandle h;
  h.record_ = t;
  return h;
}

TimerHandle Timers::After(double seconds, std::function<void()> fn, TimeKind kind, Object* owner) {
  auto t = detail::Make(fn, owner, "Timers::After");
  if (!t) return {};
  t->kind = kind;
  t->interval = seconds >= 0 ? seconds : 0;  // negative and NaN wait no time
  t->remaining = 1;
  return Add(std::move(t));
}

TimerHandle Timers::Every(double interval, std::function<void()> fn, TimeKind kind, Object* owner,
                          int repeatCount) {
  if (repeatCount == 0) return {};
  auto t = detail::Make(fn, owner, "Timers::Every");
  if (!t) return {};
  t->kind = kind;
  t->interval = interval >= 0 ? interval : 0;
  t->remaining = repeatCount < 0 ? -1 : repeatCount;
  return Add(std::move(t));
}

TimerHandle Timers::AtUnixMs(int64_t unixMs, std::function<void()> fn, Object* owner) {
  auto t = detail::Make(fn, owner, "Timers::AtUnixMs");
  if (!t) return {};
  t->wall = true;
  t->dueUnixMs = unixMs;
  t->remaining = 1;
  return Add(std::move(t));
}

TimerHandle Invoke(Component* owner, double seconds, std::function<void()> fn) {
  return Timers::After(seconds, std::move(fn), TimeKind::Game, owner);
}

}  // namespace engine
