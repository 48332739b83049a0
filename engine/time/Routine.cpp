#include "engine/time/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/time/TimeSystems.h"

namespace engine {

namespace detail {

// Float deltas summed in doubles drift from the float durations by ~1e-8 per frame.
constexpr double kTimeTolerance = 1e-5;

struct RoutineTask {
  Routine::Handle root;          // owned; null once finished
  std::coroutine_handle<> leaf;  // innermost suspended frame, resumed by the pass
  Ref<Component> owner;
  Component* ownerKey = nullptr;  // identity for StopAllRoutines; compared only
  bool hasOwner = false;
  bool busy = false;           // inside resume() or a wait predicate: destruction deferred
  bool stopRequested = false;  // stop at the next suspension
  bool finished = false;

  // The current wait.
  WaitKind kind = WaitKind::None;
  int64_t afterFrame = 0;  // resumes only in passes of later frames
  double duration = 0, elapsed = 0;
  std::function<bool()> predicate;
  std::shared_ptr<AsyncWaitState> async;

  ~RoutineTask() {
    if (root) root.destroy();
  }

  bool OwnerGone() const {
    if (!hasOwner) return false;
    Component* c = owner.get();
    return !c || c->IsDestroyPending() || !c->gameObject() || !c->gameObject()->activeInHierarchy();
  }
};

struct RoutineAccess {
  static RoutineHandle MakeHandle(const std::shared_ptr<RoutineTask>& t) {
    RoutineHandle h;
    h.task_ = t;
    return h;
  }
  static std::shared_ptr<RoutineTask> Task(const RoutineHandle& h) { return h.task_.lock(); }
  static Routine::Handle Release(Routine& r) { return r.release(); }
  static Routine::Handle Peek(const Routine& r) { return r.h_; }
};

namespace {

struct RoutineState {
  std::vector<std::shared_ptr<RoutineTask>> tasks;
  int iterating = 0;  // > 0 while a loop walks `tasks` by index
};

RoutineState& State() {
  static RoutineState* s = new RoutineState;  // never destroyed (see TimeSystems.cpp)
  return *s;
}

std::string Describe(const RoutineTask& t) {
  if (!t.hasOwner) return "ownerless routine";
  Component* c = t.owner.get();
  if (!c || !c->gameObject()) return "routine of a destroyed component";
  return fmt::format("routine of {} on '{}'", c->TypeName(), c->gameObject()->Path());
}

void LogError(const RoutineTask& t, const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Log::Exception(fmt::format("{} threw: {}", Describe(t), ex.what()));
  } catch (...) {
    Log::Exception(fmt::format("{} threw a non-standard exception", Describe(t)));
  }
}

// Ends the task: destroys its frames (the whole chain, through the parents' awaiters) unless
// it is running, in which case it ends at its next suspension.
void Finish(RoutineTask& t) {
  if (t.finished) return;
  if (t.busy) {
    t.stopRequested = true;
    return;
  }
  t.finished = true;
  t.predicate = nullptr;
  t.async.reset();
  // Locals' destructors may start or stop routines; `t` stays alive through the caller's
  // shared_ptr and the list is walked by index everywhere.
  if (auto r = std::exchange(t.root, {})) r.destroy();
  t.leaf = {};
}

// Resumes the task's innermost frame and settles its state afterwards.
void Resume(const std::shared_ptr<RoutineTask>& t) {
  t->busy = true;
  t->kind = WaitKind::None;
  t->leaf.resume();
  t->busy = false;
  if (!t->root) return;  // dropped by an engine shutdown from inside the routine
  if (t->root.done()) {
    if (t->root.promise().error) LogError(*t, t->root.promise().error);
    Finish(*t);
  } else if (t->stopRequested || t->OwnerGone()) {
    Finish(*t);
  }
}

// Evaluates the task's wait for this pass; may run a predicate.
bool Ready(RoutineTask& t, int64_t frame) {
  if (frame <= t.afterFrame) return false;
  switch (t.kind) {
    case WaitKind::None:
      return false;
    case WaitKind::Frame:
      return true;
    case WaitKind::GameTime:
      t.elapsed += Time::deltaTime();
      return t.elapsed + kTimeTolerance >= t.duration;
    case WaitKind::RealTime:
      t.elapsed += Time::unscaledDeltaTime();
      return t.elapsed + kTimeTolerance >= t.duration;
    case WaitKind::Until:
    case WaitKind::While: {
      if (!t.predicate) return true;
      bool value;
      t.busy = true;
      try {
        value = t.predicate();
      } catch (...) {
        t.busy = false;
        LogError(t, std::current_exception());
        Finish(t);
        return false;
      }
      t.busy = false;
      if (t.stopRequested || t.OwnerGone()) {
        Finish(t);
        return false;
      }
      return t.kind == WaitKind::Until ? value : !value;
    }
    case WaitKind::Async:
      return t.async && t.async->doneFrame >= 0 && frame > t.async->doneFrame;
  }
  return false;
}

void Compact(RoutineState& s) {
  if (s.iterating > 0) return;
  std::erase_if(s.tasks, [](const std::shared_ptr<RoutineTask>& t) { return t->finished; });
}

RoutineTask& TaskOf(std::coroutine_handle<RoutinePromise> h) { return *h.promise().task; }

void BeginWait(RoutineTask& t, WaitKind kind) {
  t.kind = kind;
  t.afterFrame = Time::frameCount();
  t.elapsed = 0;
  t.duration = 0;
  t.predicate = nullptr;
  t.async.reset();
}

}  // namespace

void WaitAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) {
  RoutineTask& t = TaskOf(h);
  BeginWait(t, kind);
  t.duration = seconds >= 0 ? seconds : 0;  // negative and NaN wait no time
  t.predicate = std::move(predicate);
  t.leaf = h;
}

void AsyncAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) {
  RoutineTask& t = TaskOf(h);
  BeginWait(t, WaitKind::Async);
  state = std::make_shared<AsyncWaitState>();
  if (!op) {
    // Nothing to wait for: resumes next frame and reports failure.
    state->doneFrame = Time::frameCount();
    state->failed = true;
  } else {
    // The callback holds only the small state: it may run after the routine is gone.
    op->OnCompleted([st = std::weak_ptr<AsyncWaitState>(state), o = op] {
      if (auto s = st.lock()) {
        s->doneFrame = Time::frameCount();
        s->failed = o->failed();
      }
    });
  }
  t.async = state;
  t.leaf = h;
}

bool ChildAwaiter::await_ready() const noexcept { return !child; }

std::coroutine_handle<> ChildAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
  RoutineTask& t = TaskOf(parent);
  Routine::Handle c = RoutineAccess::Peek(child);
  c.promise().task = &t;
  c.promise().continuation = parent;
  t.leaf = parent;
  if (t.stopRequested) return std::noop_coroutine();  // stays suspended; the task ends now
  t.kind = WaitKind::None;
  t.leaf = c;
  return c;
}

void ChildAwaiter::await_resume() {
  if (!child) return;
  Routine::Handle c = RoutineAccess::Peek(child);
  if (c.promise().error) std::rethrow_exception(c.promise().error);
}

std::coroutine_handle<> FinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
  RoutinePromise& p = h.promise();
  if (!p.continuation) return std::noop_coroutine();
  if (p.task) p.task->leaf = p.continuation;
  return p.continuation;
}

}  // namespace detail

using detail::RoutineAccess;
using detail::RoutineTask;

bool RoutineHandle::done() const {
  auto t = task_.lock();
  return !t || t->finished || t->stopRequested || t->OwnerGone();
}

RoutineHandle StartRoutine(Component* owner, Routine r) {
  if (!r) return {};
  if (!detail::EnsureTimeSystems()) {
    Log::Error(Engine::Current() ? "StartRoutine: the engine is shutting down; routine dropped"
                                 : "StartRoutine: no engine; routine dropped");
    return {};
  }
  auto t = std::make_shared<RoutineTask>();
  if (owner) {
    t->hasOwner = true;
    t->owner = owner;
    t->ownerKey = owner;
    if (t->OwnerGone()) {
      Log::Warningf("StartRoutine: {} on '{}' is destroyed or inactive; routine not started",
                    owner->TypeName(), owner->gameObject() ? owner->gameObject()->Path() : std::string("?"));
      return {};
    }
  }
  t->root = RoutineAccess::Release(r);
  t->root.promise().task = t.get();
  t->leaf = t->root;
  auto& s = detail::State();
  s.tasks.push_back(t);
  detail::Resume(t);
  return RoutineAccess::MakeHandle(t);
}

void StopRoutine(const RoutineHandle& handle) {
  if (auto t = RoutineAccess::Task(handle)) detail::Finish(*t);
}

void StopAllRoutines(Component* owner) {
  if (!owner) return;
  auto& s = detail::State();
  ++s.iterating;
  for (size_t i = 0; i < s.tasks.size(); ++i) {
    auto t = s.tasks[i];
    if (t->hasOwner && t->ownerKey == owner && !t->finished) detail::Finish(*t);
  }
  --s.iterating;
  detail::Compact(s);
}

namespace detail {

void RoutinePass() {
  auto& s = State();
  const int64_t frame = Time::frameCount();
  ++s.iterating;
  // Routines started during the pass are not resumed by it (their waits are for later
  // frames anyway); they are appended past `n`.
  const size_t n = s.tasks.size();
  for (size_t i = 0; i < n && i < s.tasks.size(); ++i) {  // shrinks only if the engine ends
    auto t = s.tasks[i];
    if (t->finished || t->busy) continue;
    if (t->stopRequested || t->OwnerGone()) {
      Finish(*t);
      continue;
    }
    if (Ready(*t, frame) && !t->finished) Resume(t);
  }
  --s.iterating;
  Compact(s);
}

void RoutineSweep() {
  auto& s = State();
  ++s.iterating;
  for (size_t i = 0; i < s.tasks.size(); ++i) {
    auto t = s.tasks[i];
    if (!t->finished && !t->busy && (t->stopRequested || t->OwnerGone())) Finish(*t);
  }
  --s.iterating;
  Compact(s);
}

void RoutineShutdown() {
  auto& s = State();
  // Destroying frames may run code that touches the list; take it out first.
  auto tasks = std::move(s.tasks);
  s.tasks.clear();
  for (auto& t : tasks) {
    if (t->busy) {
      // The engine is being destroyed from inside this routine: its frame is on the stack
      // and cannot be destroyed; leave it to its own resumption to return.
      t->finished = true;
      std::exchange(t->root, {});
      continue;
    }
    Finish(*t);
  }
}

}  // namespace detail
}  // namespace engine
