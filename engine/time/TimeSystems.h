// Internal: binds the routine and timer passes to the current Engine.
//
// Contract: the first use of routines or timers on an Engine installs, together, the
// routine pass (AfterUpdate, order kRoutineHookOrder), the timer pass (AfterUpdate, order
// kTimerHookOrder), the routine sweep (EndOfFrame, order kRoutineSweepOrder) and a shutdown
// hook that drops every routine and timer of that engine. Once the engine has begun to shut
// down, EnsureTimeSystems() refuses (returns false) until a new Engine exists.
#pragma once

namespace engine {

// Hook orders, public so other AfterUpdate systems (tweens) can place themselves after.
inline constexpr int kRoutineHookOrder = 100;
inline constexpr int kTimerHookOrder = 200;
inline constexpr int kRoutineSweepOrder = 1000;

namespace detail {

// True when routines and timers can be used now (an engine exists and is not shutting
// down); installs the hooks on first use per engine.
bool EnsureTimeSystems();

// Implemented by Routine.cpp and Timers.cpp.
void RoutinePass();
void RoutineSweep();
void RoutineShutdown();
void TimerPass();
void TimerShutdown();

}  // namespace detail
}  // namespace engine
