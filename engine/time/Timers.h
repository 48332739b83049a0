// Timers and delayed calls.
//
// Contract:
//  - Timers fire in the timer pass, once per frame in FramePhase::AfterUpdate after the
//    routine pass (hook order kTimerHookOrder). Within a pass they fire in creation order.
//    A timer never fires in the frame that created it: its time counts from the next frame.
//  - TimeKind::Game timers count Time::deltaTime (they stand still at time scale 0);
//    TimeKind::Real timers count Time::unscaledDeltaTime. A timer of s seconds created
//    before frame 1 fires in the first frame whose summed delta reaches s (10 us tolerance
//    for float rounding): After(0.3) at 0.1 s frames fires in frame 3. After(0) fires next
//    frame. Negative or NaN seconds count as 0.
//  - Every(interval) fires each time another interval has elapsed, first after one interval.
//    When a long frame covers several intervals it fires once per interval in that frame, at
//    most kMaxFiresPerFrame times; the rest of the backlog is dropped, keeping the phase
//    (the time into the current interval). An interval <= 0 fires once per frame.
//    repeatCount < 0 repeats until cancelled; otherwise the timer ends after that many firings.
//  - AtUnixMs fires in the first pass (of a frame after creation) where Clock::NowUnixMs()
//    >= unixMs; a time already past fires next frame.
//  - A timer with an owner (GameObject or Component) never fires once the owner is destroyed
//    or destroy-pending, and then reads inactive. Deactivating the owner does not stop it.
//  - Cancel() takes effect at once: a timer cancelled from another timer's callback in the
//    same pass, or from its own callback, does not fire again. Pause() stops a timer's
//    time from counting (a paused wall-clock timer does not fire even when due; after
//    Resume() it fires in the next pass if still due).
//  - An exception escaping a callback is logged with Log::Exception; the timer itself goes
//    on as if the callback had returned.
//  - Engine shutdown drops every timer (callbacks are released, never called); after that
//    no timer can be created until a new Engine exists. Everything is main-thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/time/TimeSystems.h"  // kTimerHookOrder

namespace engine {

class Object;
class Component;

enum class TimeKind { Game, Real };

namespace detail {
struct TimerRecord;
}

// Refers to a timer. Copies refer to the same timer; a default one is inactive.
class TimerHandle {
 public:
  TimerHandle() = default;
  // Stops the timer for good; its callback is released at the next timer pass.
  void Cancel();
  void Pause();
  void Resume();
  // True while the timer may still fire (paused timers included).
  bool active() const;
  bool paused() const;

 private:
  friend class Timers;
  std::shared_ptr<detail::TimerRecord> Lock() const { return record_.lock(); }
  std::weak_ptr<detail::TimerRecord> record_;
};

class Timers {
 public:
  static constexpr int kMaxFiresPerFrame = 10;

  // Calls fn once after `seconds`.
  static TimerHandle After(double seconds, std::function<void()> fn, TimeKind kind = TimeKind::Game,
                           Object* owner = nullptr);
  // Calls fn every `interval` seconds, repeatCount times (< 0: until cancelled).
  static TimerHandle Every(double interval, std::function<void()> fn, TimeKind kind = TimeKind::Game,
                           Object* owner = nullptr, int repeatCount = -1);
  // Calls fn once when the wall clock (Clock::NowUnixMs) reaches unixMs.
  static TimerHandle AtUnixMs(int64_t unixMs, std::function<void()> fn, Object* owner = nullptr);

  // Each of these refuses (returns an inactive handle and logs) when fn is empty, no engine
  // exists or it is shutting down, or the owner is already gone. repeatCount 0 creates
  // nothing.

 private:
  static TimerHandle Add(std::shared_ptr<detail::TimerRecord> t);
};

// Calls fn after `seconds` of game time unless owner is destroyed first.
TimerHandle Invoke(Component* owner, double seconds, std::function<void()> fn);

}  // namespace engine
