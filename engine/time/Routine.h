// Routines: functions that run over several frames (C++20 coroutines).
//
//   Routine Countdown(Ref<Label> label) {          // a free or static function
//     for (int i = 3; i > 0; --i) {
//       if (label) label->SetText(std::to_string(i));
//       co_await WaitSeconds{1};
//     }
//     co_await Fade();                              // another routine
//   }
//   RoutineHandle h = StartRoutine(this, Countdown(label));
//
// Parameters are copied into the routine; pass Ref<T>, values or pointers that outlive it,
// never references to temporaries. A member function of the owner component may use `this`,
// since the routine stops with its owner. A capturing lambda must not be a routine itself (its
// captures die with the lambda object); use a function taking the values as parameters.
//
// Contract:
//  - Calling a routine function only creates it; StartRoutine runs it at once, inside the
//    call, until its first suspension. After that it is resumed by the routine pass, once
//    per frame in FramePhase::AfterUpdate (hook order kRoutineHookOrder, before timers).
//  - Every wait suspends until a later frame, never the current one:
//      NextFrame{}            the next frame's pass.
//      WaitSeconds{s}         the first pass at which s seconds of game time (Time::deltaTime,
//                             so never while the time scale is 0) have elapsed after the frame
//                             that suspended. A 10 us tolerance absorbs float rounding, so at
//                             0.1 s frames WaitSeconds{0.3} started before frame 1 resumes in
//                             frame 3. Negative or NaN seconds wait like 0 (next frame).
//      WaitRealSeconds{s}     the same with real time (Time::unscaledDeltaTime).
//      WaitUntil{pred}        pred is tested once per pass from the next frame on; resumes in
//                             the first pass where it returns true. WaitWhile{pred}: false.
//      co_await op            an AsyncOperation* or std::shared_ptr<T> with T deriving from
//                             AsyncOperation: resumes in the first pass of a frame after the
//                             one in which the operation reported done (an operation already
//                             done resumes next frame). Yields true on success, false when it
//                             failed (a null pointer reads as failed). A raw pointer must
//                             stay valid until the op is done.
//      co_await Child()       runs the child routine at once until its first suspension; the
//                             child's waits then hold the whole chain. When the child finishes
//                             the parent continues at once, in the same pass (same frame).
//                             An exception escaping the child is rethrown at the co_await.
//    Nothing else can be awaited (compile error).
//  - A routine with an owner stops (its frame is destroyed without further resumption) when
//    the owner component is destroyed or destroy-pending, or its GameObject is not active in
//    the hierarchy. Disabling the component alone does not stop it. Ownership is checked
//    before every resumption and by a sweep at the end of every frame, so an owner
//    deactivated and reactivated between two checks keeps its routines. StartRoutine on such
//    an owner refuses (logs a warning, returns a done handle, the body never runs). An
//    ownerless routine (owner == nullptr) runs until it finishes or is stopped.
//  - StopRoutine / StopAllRoutines may be called from anywhere, including inside the routine
//    being stopped: a routine that is running is stopped at its next suspension (the code up
//    to that co_await still runs, the await itself does not start a child). The same holds
//    when the routine destroys or deactivates its own owner.
//  - An exception escaping a started routine ends that routine only (with every child and
//    parent of its chain that did not catch it) and is logged once with Log::Exception. No
//    exception escapes StartRoutine or the frame.
//  - A stopped routine's locals are destroyed when it stops; when its owner is destroyed the
//    frame is dropped at the next check (see above), which can be after the owner's memory
//    is freed (delayed destroys, destroys cascading inside the destruction pass), so the
//    destructors of a routine's locals must not touch the owner (hold Ref<T> instead).
//  - Engine shutdown destroys every routine before objects are destroyed; after that,
//    StartRoutine refuses until a new Engine exists. Everything is main-thread only.
#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/time/AsyncOperation.h"
#include "engine/time/TimeSystems.h"  // kRoutineHookOrder

namespace engine {

class Component;

namespace detail {
struct RoutineTask;
struct RoutineAccess;
class RoutinePromise;
}  // namespace detail

// A routine that has been created but not started yet (move-only). Dropping it without
// starting destroys it unrun.
class [[nodiscard]] Routine {
 public:
  using promise_type = detail::RoutinePromise;
  using Handle = std::coroutine_handle<detail::RoutinePromise>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  // True while this holds a routine (not started and not handed over).
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  friend class detail::RoutinePromise;
  friend struct detail::RoutineAccess;
  explicit Routine(Handle h) : h_(h) {}
  void Reset() {
    if (h_) std::exchange(h_, {}).destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  Handle h_;
};

// Observes a started routine. Copyable; a default one reads done.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  // True once the routine finished, threw, was stopped, or its owner stopped it.
  bool done() const;
  bool running() const { return !done(); }

 private:
  friend struct detail::RoutineAccess;
  std::weak_ptr<detail::RoutineTask> task_;
};

// Starts r (see the header comment). owner may be null for an ownerless routine.
RoutineHandle StartRoutine(Component* owner, Routine r);
// Stops the routine; no effect when it already ended.
void StopRoutine(const RoutineHandle& handle);
// Stops every routine owned by owner (no effect for null).
void StopAllRoutines(Component* owner);

// Waits (see the header comment).
struct NextFrame {};
struct WaitSeconds {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds;
};
struct WaitRealSeconds {
  explicit WaitRealSeconds(double s) : seconds(s) {}
  double seconds;
};
// Note for GCC 12: a lambda written inside the co_await expression is a temporary of that
// expression, and this compiler may destroy such temporaries twice. Give the predicate only
// trivially destructible captures (plain pointers, this, numbers), never a shared_ptr or a
// string; keep owning handles as locals of the routine instead.
struct WaitUntil {
  template <class F>
  requires std::predicate<F&>
  explicit WaitUntil(F&& f) : predicate(std::forward<F>(f)) {}
  std::function<bool()> predicate;
};
struct WaitWhile {
  template <class F>
  requires std::predicate<F&>
  explicit WaitWhile(F&& f) : predicate(std::forward<F>(f)) {}
  std::function<bool()> predicate;
};

namespace detail {

enum class WaitKind { None, Frame, GameTime, RealTime, Until, While, Async };

struct AsyncWaitState {
  int64_t doneFrame = -1;  // frame count when the operation reported done; -1 while not
  bool failed = false;
};

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h);
  void await_resume() const noexcept {}
};

struct AsyncAwaiter {
  AsyncOperation* op;
  std::shared_ptr<AsyncOperation> keep;  // set when awaiting through a shared_ptr
  std::shared_ptr<AsyncWaitState> state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h);
  bool await_resume() const noexcept { return !state || !state->failed; }
};

struct ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept;
  std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> parent);
  void await_resume();
};

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
  void await_resume() const noexcept {}
};

class RoutinePromise {
 public:
  Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  WaitAwaiter await_transform(NextFrame) { return {WaitKind::Frame, 0, {}}; }
  WaitAwaiter await_transform(WaitSeconds w) { return {WaitKind::GameTime, w.seconds, {}}; }
  WaitAwaiter await_transform(WaitRealSeconds w) { return {WaitKind::RealTime, w.seconds, {}}; }
  WaitAwaiter await_transform(WaitUntil w) { return {WaitKind::Until, 0, std::move(w.predicate)}; }
  WaitAwaiter await_transform(WaitWhile w) { return {WaitKind::While, 0, std::move(w.predicate)}; }
  AsyncAwaiter await_transform(AsyncOperation* op) { return {op, nullptr, nullptr}; }
  template <class T>
  requires std::derived_from<T, AsyncOperation> AsyncAwaiter await_transform(std::shared_ptr<T> op) {
    AsyncOperation* raw = op.get();
    return {raw, std::move(op), nullptr};
  }
  ChildAwaiter await_transform(Routine&& child) { return {std::move(child)}; }

  RoutineTask* task = nullptr;           // the started routine this frame belongs to
  std::coroutine_handle<> continuation;  // the awaiting parent, for a child
  std::exception_ptr error;              // what escaped the body
};

}  // namespace detail
}  // namespace engine
