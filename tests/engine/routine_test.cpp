/*
 * Steps a real Engine in fixed 0.1 s frames and checks the exact frame in which coroutines resume,
 * nest, stop and fail. StartRoutine runs a body at once up to its first suspension; from then on,
 * one pass per frame, after the components' Update, resumes the routines whose wait is over.
 * Stopping a routine, or destroying or deactivating its owner, destroys its coroutine frame, which
 * the tests observe through locals with destructors. Routines report through raw pointers, so the
 * storage behind these must outlive any routine still suspended. Async operations are tested both
 * when awaited and on their own.
 */
#include "engine/time/Routine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/time/AsyncOperation.h"
#include "engine/time/Timers.h"

using namespace engine;

namespace {

// Turns seconds into frames: 0.3 s is 3 frames and 1.5 s is 15. Since 0.1 has no exact binary
// form, summed steps can miss a duration by a tiny amount, and the wait cases check that this does
// not cost a frame.
constexpr double kStep = 0.1;

// Lets a test run a closure inside Update or OnDestroy without a component class of its own. Both
// closures start empty and are skipped until set.
class Host : public Component {
 public:
  std::function<void()> onUpdate;
  std::function<void()> onDestroy;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void OnDestroy() override {
    if (onDestroy) onDestroy();
  }
};

// Sets a flag when the routine frame holding it is destroyed.
struct Guard {
  // Must stay valid until the coroutine frame goes, which for a routine still waiting can be as
  // late as engine shutdown.
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

// Records "what@frame" lines.
struct Trace {
  std::vector<std::string> lines;
  // The frame number is read at the moment of the call, so a line such as "next@4" fixes both
  // order and timing.
  void Add(const std::string& what) { lines.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

using Lines = std::vector<std::string>;

// Gives each test an engine with one active object and a Host on it to own routines. The two
// pointers are set in SetUp, once the engine member exists, and the fixture never deletes what
// they point to.
class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetCapture(true);
    Log::ClearCaptured();
    obj = GameObject::Create("obj");
    host = obj->AddComponent<Host>();
  }
  void TearDown() override {
    Log::SetCapture(false);
    Log::ClearCaptured();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng.Step(kStep);
  }
  static int CountLogged(LogLevel level) {
    int n = 0;
    // Matches the level exactly, so an Exception entry is not counted as a Warning or an Error.
    for (auto& l : Log::Captured()) n += l.level == level;
    return n;
  }

  // State that routines write to lives here, declared before the engine, so routines still
  // running when a test ends (destroyed with the engine) never write to a dead stack.
  bool& Flag() { return flags_.emplace_back(false); }
  int& Int() { return ints_.emplace_back(0); }
  Trace& NewTrace() { return traces_.emplace_back(); }

  // Adding at the back of a deque leaves references to its elements valid, which the accessors
  // rely on. A vector could move its elements, and std::vector<bool> could not hand out a bool& at
  // all.
  std::deque<bool> flags_;
  std::deque<int> ints_;
  std::deque<Trace> traces_;
  Engine eng;
  GameObject* obj = nullptr;
  Host* host = nullptr;
};

// --- Waits -------------------------------------------------------------------------------

Routine AfterNextFrame(int64_t* at) {
  // The pointer is copied into the coroutine frame but its target is not, so the caller's slot
  // must live until the wait ends. A slot that still holds -1 shows that the routine never got
  // past this line.
  co_await NextFrame{};
  *at = Time::frameCount();
}
Routine AfterTwoNextFrames(int64_t* at) {
  co_await NextFrame{};
  co_await NextFrame{};
  *at = Time::frameCount();
}
Routine AfterSeconds(double s, int64_t* at) {
  co_await WaitSeconds{s};
  *at = Time::frameCount();
}
Routine AfterRealSeconds(double s, int64_t* at) {
  co_await WaitRealSeconds{s};
  *at = Time::frameCount();
}
// The predicate is taken by value so that it lives in the coroutine frame. A reference parameter
// would dangle once the temporaries of the starting statement are gone.
Routine AfterUntil(std::function<bool()> pred, int64_t* at) {
  co_await WaitUntil{pred};
  *at = Time::frameCount();
}
Routine AfterWhile(std::function<bool()> pred, int64_t* at) {
  co_await WaitWhile{pred};
  *at = Time::frameCount();
}

// make builds a routine that writes its resume frame to the given slot. expectedFrame counts from
// frame 0, in which the cases are started together.
struct WaitCase {
  const char* name;
  std::function<Routine(int64_t*)> make;
  int64_t expectedFrame;
};

TEST_F(RoutineTest, EachWaitResumesInItsExactFrame) {
  auto frameAtLeast = [](int64_t f) { return [f] { return Time::frameCount() >= f; }; };
  // Zero, negative and NaN durations act like NextFrame and resume in frame 1. 0.3f widens to
  // about 0.30000001, just over three steps, and must still resume in frame 3, not 4. A predicate
  // that is true from the start also waits for frame 1.
  const std::vector<WaitCase> cases = {
      {"NextFrame", AfterNextFrame, 1},
      {"two NextFrames", AfterTwoNextFrames, 2},
      {"WaitSeconds 0", [](int64_t* at) { return AfterSeconds(0, at); }, 1},
      {"WaitSeconds negative", [](int64_t* at) { return AfterSeconds(-2, at); }, 1},
      {"WaitSeconds NaN", [](int64_t* at) { return AfterSeconds(std::nan(""), at); }, 1},
      {"WaitSeconds 0.3", [](int64_t* at) { return AfterSeconds(0.3, at); }, 3},
      {"WaitSeconds 1.5", [](int64_t* at) { return AfterSeconds(1.5, at); }, 15},
      {"WaitSeconds 0.3f (float rounding)", [](int64_t* at) { return AfterSeconds(0.3f, at); }, 3},
      {"WaitSeconds 0.7f (float rounding)", [](int64_t* at) { return AfterSeconds(0.7f, at); }, 7},
      {"WaitRealSeconds 0.5", [](int64_t* at) { return AfterRealSeconds(0.5, at); }, 5},
      {"WaitRealSeconds 1", [](int64_t* at) { return AfterRealSeconds(1, at); }, 10},
      {"WaitRealSeconds 0.3f", [](int64_t* at) { return AfterRealSeconds(0.3f, at); }, 3},
      {"WaitUntil frame 4", [&](int64_t* at) { return AfterUntil(frameAtLeast(4), at); }, 4},
      {"WaitUntil already true", [](int64_t* at) { return AfterUntil([] { return true; }, at); }, 1},
      {"WaitWhile before frame 3",
       [](int64_t* at) { return AfterWhile([] { return Time::frameCount() < 3; }, at); }, 3},
  };
  // Sized before the loop because the routines keep pointers to its elements; growing it later
  // could move them.
  std::vector<int64_t> at(cases.size(), -1);
  for (size_t i = 0; i < cases.size(); ++i) {
    auto h = StartRoutine(host, cases[i].make(&at[i]));
    EXPECT_TRUE(h.running()) << cases[i].name;
    EXPECT_EQ(at[i], -1) << cases[i].name << ": a wait never completes inside the Start call";
  }
  // 20 frames leave room after the longest wait, which is due in frame 15.
  Frames(20);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(at[i], cases[i].expectedFrame) << cases[i].name;
}

TEST_F(RoutineTest, PredicateIsTestedOncePerFrameFromTheNextFrame) {
  int evaluations = 0;
  int64_t at = -1;
  // The predicate is true for its third evaluation alone. Frames 1, 2 and 3 test it once each, so
  // at becomes 3; a second test within a frame would make it resume early.
  StartRoutine(host, AfterUntil([&] { return ++evaluations == 3; }, &at));
  EXPECT_EQ(evaluations, 0);
  Frames(1);
  EXPECT_EQ(evaluations, 1);
  Frames(5);
  EXPECT_EQ(evaluations, 3) << "not tested again once satisfied";
  EXPECT_EQ(at, 3);
}

// One wait of the given length under the given time scale, in real time or game time.
struct ScaleCase {
  float scale;
  bool real;
  double seconds;
  int64_t expectedFrame;  // -1: never within 30 frames
};

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
  // At scale 2 each 0.1 s step adds 0.2 s of game time, so 1.0 s takes 5 frames; at 0.5 it adds
  // 0.05 s, so 0.5 s takes 10. At 0 game time stands still. The real-time cases take 3 and 10
  // frames whatever the scale.
  const std::vector<ScaleCase> cases = {
      {0, false, 0.3, -1}, {0, true, 0.3, 3}, {2, false, 1.0, 5}, {2, true, 1.0, 10}, {0.5f, false, 0.5, 10},
  };
  std::vector<int64_t> at(cases.size(), -1);
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    Time::SetTimeScale(c.scale);
    // The cases run one after another on the same engine, so each result is measured from the
    // frame in which its case began.
    int64_t base = Time::frameCount();
    auto h =
        StartRoutine(nullptr, c.real ? AfterRealSeconds(c.seconds, &at[i]) : AfterSeconds(c.seconds, &at[i]));
    Frames(30);
    // The scale 0 case never finishes by itself. Left running, it would resume under a later
    // case's scale and write to its slot after all.
    StopRoutine(h);
    EXPECT_EQ(at[i] < 0 ? -1 : at[i] - base, c.expectedFrame) << "scale " << c.scale << " real " << c.real;
  }
}

TEST_F(RoutineTest, GameTimeWaitPausesWhileTimeScaleIsZero) {
  int64_t at = -1;
  StartRoutine(host, AfterSeconds(0.5, &at));
  Frames(2);
  // Two frames have used 0.2 s of the 0.5 s. The ten paused frames, 3 to 12, add nothing, so the
  // remaining 0.3 s ends in frame 15.
  Time::SetTimeScale(0);
  Frames(10);
  EXPECT_EQ(at, -1);
  Time::SetTimeScale(1);
  Frames(10);
  EXPECT_EQ(at, 15) << "0.2 s before the pause, 0.3 s after it";
}

Routine StartedMidFrame(Trace* tr) {
  // Recorded within the StartRoutine call itself, before the first suspension.
  tr->Add("begin");
  co_await NextFrame{};
  tr->Add("next");
  // Counted from the frame that reaches this line: resumed in frame 4, it waits two steps and goes
  // on in frame 6.
  co_await WaitSeconds{0.2};
  tr->Add("seconds");
}

Routine StartsAnotherDuringThePass(Trace* tr) {
  co_await WaitUntil{[] { return Time::frameCount() == 3; }};
  tr->Add("outer");
  // Started and not awaited, so it is an independent routine, and its first wait is registered
  // while the pass is still running.
  StartRoutine(nullptr, StartedMidFrame(tr));
}

TEST_F(RoutineTest, WaitsCountFromTheFrameThatSuspended) {
  // Plain locals are enough here, since both routines finish in frame 6 of the 8 stepped.
  Trace fromUpdate, fromPass;
  host->onUpdate = [&] {
    if (Time::frameCount() == 3) StartRoutine(host, StartedMidFrame(&fromUpdate));
  };
  StartRoutine(nullptr, StartsAnotherDuringThePass(&fromPass));
  Frames(8);
  EXPECT_EQ(fromUpdate.lines, (Lines{"begin@3", "next@4", "seconds@6"}));
  EXPECT_EQ(fromPass.lines, (Lines{"outer@3", "begin@3", "next@4", "seconds@6"}))
      << "a routine started inside the pass is not resumed by that same pass";
}

// --- Nesting -----------------------------------------------------------------------------

Routine Child(Trace* tr, std::string name, int frames) {
  tr->Add(name + ":begin");
  // With frames at 0 this never suspends, so the child begins and ends within its parent's
  // co_await. name is a by-value parameter because it is still needed after the suspensions.
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  tr->Add(name + ":end");
}

Routine Middle(Trace* tr) {
  tr->Add("m:begin");
  co_await Child(tr, "g", 1);
  tr->Add("m:end");
}

Routine Parent(Trace* tr) {
  tr->Add("p:begin");
  co_await Child(tr, "c", 2);
  tr->Add("p:after-c");
  co_await Child(tr, "d", 0);
  tr->Add("p:after-d");
  co_await Middle(tr);
  tr->Add("p:after-m");
  co_await NextFrame{};
  tr->Add("p:end");
}

TEST_F(RoutineTest, NestedRoutinesRunInOrderAndParentResumesInTheChildsFinalFrame) {
  Trace tr;
  auto h = StartRoutine(host, Parent(&tr));
  EXPECT_EQ(tr.lines, (Lines{"p:begin@0", "c:begin@0"})) << "the child starts inside the Start call";
  // c ends in frame 2, and the parent goes straight on through d, which never suspends, into m and
  // g. g ends in frame 3 and takes m and the parent along with it; the parent's own NextFrame then
  // lands in frame 4.
  Frames(5);
  EXPECT_EQ(tr.lines,
            (Lines{"p:begin@0", "c:begin@0", "c:end@2", "p:after-c@2", "d:begin@2", "d:end@2", "p:after-d@2",
                   "m:begin@2", "g:begin@2", "g:end@3", "m:end@3", "p:after-m@3", "p:end@4"}));
  EXPECT_TRUE(h.done());
}

Routine ThrowsAfter(int frames, std::string what) {
  // With frames at 1 the exception is thrown in the first frame after the start, from inside the
  // pass and not from the Start call.
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  throw std::runtime_error(what);
}

Routine CatchesChild(Trace* tr) {
  try {
    // The child's exception comes out of this co_await, so an ordinary try block handles it and
    // the parent lives on to wait again.
    co_await ThrowsAfter(1, "child failed");
    tr->Add("not reached");
  } catch (const std::runtime_error& e) {
    tr->Add(std::string("caught ") + e.what());
  }
  co_await NextFrame{};
  tr->Add("end");
}

Routine AwaitsThrowingChild(Trace* tr, bool* destroyed) {
  // Nothing here catches the child's exception, so it leaves the body and destroys this guard,
  // which shows that the parent's locals are cleaned up.
  Guard g{destroyed};
  co_await ThrowsAfter(2, "deep failure");
  tr->Add("not reached");
}

TEST_F(RoutineTest, ChildExceptionReachesTheAwaitingParent) {
  Trace caught, uncaught;
  bool parentDestroyed = false;
  StartRoutine(host, CatchesChild(&caught));
  auto h = StartRoutine(host, AwaitsThrowingChild(&uncaught, &parentDestroyed));
  Frames(4);
  EXPECT_EQ(caught.lines, (Lines{"caught child failed@1", "end@2"}));
  EXPECT_TRUE(uncaught.lines.empty());
  EXPECT_TRUE(h.done());
  EXPECT_TRUE(parentDestroyed);
  EXPECT_EQ(CountLogged(LogLevel::Exception), 1) << "logged once, where it ended the routine";
  EXPECT_TRUE(Log::CapturedContains("deep failure"));
}

// --- Stopping ----------------------------------------------------------------------------

Routine Loop(int* ticks, bool* destroyed) {
  Guard g{destroyed};
  for (;;) {
    // Counts once in the Start call and once per frame after it, so n frames give n + 1. The tick
    // checks in later tests rest on this.
    ++*ticks;
    co_await NextFrame{};
  }
}

// Waits for ever on a child that never returns. The two guards show whether stopping the parent
// destroys the child's frame too.
Routine LoopInChild(int* ticks, bool* parentDestroyed, bool* childDestroyed) {
  Guard g{parentDestroyed};
  co_await Loop(ticks, childDestroyed);
}

// The Now variants call DestroyImmediate, while the plain ones go through Destroy.
// DisableComponent is the counterexample that must not stop a routine.
enum class Action {
  DestroyComponent,
  DestroyObject,
  DestroyParent,
  DestroyComponentNow,
  DestroyObjectNow,
  DeactivateObject,
  DeactivateParent,
  UnloadScene,
  DisableComponent,
};

struct StopCase {
  const char* name;
  Action action;
  bool duringUpdate;  // from another component's Update in frame 3, else between frames
  bool stops;
};

TEST_F(RoutineTest, OwnerDestructionOrDeactivationStopsItsRoutines) {
  const std::vector<StopCase> cases = {
      {"Destroy component", Action::DestroyComponent, false, true},
      {"Destroy component in Update", Action::DestroyComponent, true, true},
      {"Destroy object", Action::DestroyObject, false, true},
      {"Destroy parent in Update", Action::DestroyParent, true, true},
      {"DestroyImmediate component", Action::DestroyComponentNow, false, true},
      {"DestroyImmediate object in Update", Action::DestroyObjectNow, true, true},
      {"SetActive(false)", Action::DeactivateObject, false, true},
      {"SetActive(false) in Update", Action::DeactivateObject, true, true},
      {"parent SetActive(false)", Action::DeactivateParent, false, true},
      {"UnloadScene", Action::UnloadScene, false, true},
      {"SetEnabled(false) keeps running", Action::DisableComponent, false, false},
  };
  for (const auto& c : cases) {
    Scene* scene = eng.CreateScene(std::string("scene ") + c.name);
    auto* parent = GameObject::CreateIn(scene, "parent");
    auto* g = GameObject::Create("owner", parent);
    auto* owner = g->AddComponent<Host>();
    auto* driver = GameObject::Create("driver")->AddComponent<Host>();
    // Refs instead of raw pointers, because the action may destroy these objects and the clean-up
    // below has to be able to tell.
    Ref<GameObject> parentRef(parent), driverRef(driver->gameObject());
    int &ticks = Int(), &childTicks = Int();
    bool &destroyed = Flag(), &parentDestroyed = Flag(), &childDestroyed = Flag();
    auto h = StartRoutine(owner, Loop(&ticks, &destroyed));
    // The nested routine is stopped through the same owner, which checks that the stop reaches a
    // child that was never started on the owner itself.
    auto hc = StartRoutine(owner, LoopInChild(&childTicks, &parentDestroyed, &childDestroyed));
    Frames(2);
    ASSERT_EQ(ticks, 3) << c.name;
    // The closure refers to c by reference but runs within this iteration, while c is still in
    // scope.
    auto act = [&, parent, g, owner, scene] {
      switch (c.action) {
        case Action::DestroyComponent:
          GameObject::Destroy(owner);
          break;
        case Action::DestroyObject:
          GameObject::Destroy(g);
          break;
        case Action::DestroyParent:
          GameObject::Destroy(parent);
          break;
        case Action::DestroyComponentNow:
          GameObject::DestroyImmediate(owner);
          break;
        case Action::DestroyObjectNow:
          GameObject::DestroyImmediate(g);
          break;
        case Action::DeactivateObject:
          g->SetActive(false);
          break;
        case Action::DeactivateParent:
          parent->SetActive(false);
          break;
        case Action::UnloadScene:
          eng.UnloadScene(scene);
          break;
        case Action::DisableComponent:
          owner->SetEnabled(false);
          break;
      }
    };
    if (c.duringUpdate) {
      // trigger is fixed now as the next frame, so act runs once, in that frame's Update. The
      // routine pass comes after Update, so a stopped loop does not tick in that frame and stays
      // at 3.
      driver->onUpdate = [act, trigger = Time::frameCount() + 1] {
        if (Time::frameCount() == trigger) act();
      };
    } else {
      act();
      EXPECT_EQ(h.done(), c.stops) << c.name << ": the handle reads the owner's state at once";
    }
    // Loops that keep running go from 3 to 7 ticks in these four frames; stopped ones stay at 3.
    Frames(4);
    EXPECT_EQ(ticks, c.stops ? 3 : 7) << c.name;
    EXPECT_EQ(childTicks, c.stops ? 3 : 7) << c.name;
    EXPECT_EQ(destroyed, c.stops) << c.name << ": the stopped routine's frame is destroyed";
    EXPECT_EQ(parentDestroyed && childDestroyed, c.stops) << c.name;
    EXPECT_EQ(h.done(), c.stops) << c.name;
    EXPECT_EQ(hc.done(), c.stops) << c.name;
    // A Ref tests false once its object is gone, so only survivors of the action are destroyed. In
    // the SetEnabled(false) case the loops are still running up to this point.
    if (driverRef) GameObject::Destroy(driverRef.get());
    if (parentRef) GameObject::Destroy(parentRef.get());
    // One more frame lets the destruction requested above take effect before the next case is set
    // up.
    Frames(1);
  }
}

TEST_F(RoutineTest, ReactivatedOwnerDoesNotGetItsStoppedRoutineBack) {
  int& ticks = Int();
  bool& destroyed = Flag();
  auto h = StartRoutine(host, Loop(&ticks, &destroyed));
  Frames(1);
  // The loop has ticked twice by now, once at the start and once in the frame. Deactivation ends
  // it for good, so the count stays at 2 through the four frames that follow.
  obj->SetActive(false);
  Frames(1);
  obj->SetActive(true);
  Frames(3);
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(h.done());
}

TEST_F(RoutineTest, StartingOnAnInactiveOrDestroyedOwnerIsRefused) {
  bool ran = false;
  // The flag is a parameter, not a capture. Captures live in the closure object, which the
  // coroutine frame merely refers to, while parameters are copied into the frame and stay valid
  // across suspensions.
  auto body = [](bool* ran) -> Routine {
    *ran = true;
    co_return;
  };
  obj->SetActive(false);
  auto h = StartRoutine(host, body(&ran));
  EXPECT_TRUE(h.done());
  EXPECT_FALSE(ran);
  EXPECT_EQ(CountLogged(LogLevel::Warning), 1);

  obj->SetActive(true);
  // No frame passes between Destroy and the start, so the refusal cannot depend on the destruction
  // having been carried out.
  GameObject::Destroy(host);
  EXPECT_TRUE(StartRoutine(host, body(&ran)).done());
  EXPECT_FALSE(ran);
}

Routine StopsItself(RoutineHandle* self, Trace* tr, bool* destroyed) {
  Guard g{destroyed};
  // The handle behind self is assigned only when StartRoutine returns, so the body has to suspend
  // once before it reads it.
  co_await NextFrame{};
  // A running coroutine cannot have its frame destroyed beneath it. The stop is noted, the body
  // runs on to its next co_await, and there the frame is destroyed.
  StopRoutine(*self);
  tr->Add("after stop");
  co_await NextFrame{};
  tr->Add("never");
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextSuspension) {
  RoutineHandle self;
  Trace tr;
  bool destroyed = false;
  self = StartRoutine(host, StopsItself(&self, &tr, &destroyed));
  Frames(1);
  EXPECT_EQ(tr.lines, (Lines{"after stop@1"}));
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(self.done());
  Frames(2);
  EXPECT_EQ(tr.lines.size(), 1u);
}

enum class SelfAction { StopAll, DestroyOwnerNow, DestroyObject, Deactivate, StopThenAwaitChild };

Routine ActsOnItsOwner(Host* owner, SelfAction action, Trace* tr, bool* destroyed) {
  Guard g{destroyed};
  // Suspends first so that the action happens inside the pass, after the sibling routine has been
  // started too.
  co_await NextFrame{};
  switch (action) {
    case SelfAction::StopAll:
      StopAllRoutines(owner);
      break;
    case SelfAction::DestroyOwnerNow:
      GameObject::DestroyImmediate(owner);
      break;
    case SelfAction::DestroyObject:
      GameObject::Destroy(owner->gameObject());
      break;
    case SelfAction::Deactivate:
      owner->gameObject()->SetActive(false);
      break;
    case SelfAction::StopThenAwaitChild:
      StopAllRoutines(owner);
      break;
  }
  // The owner may already be destroyed here, so nothing from this point on touches it.
  tr->Add("after");
  // By now the routine has been stopped, so awaiting must end it without starting the child;
  // otherwise "child:begin" would turn up in the trace.
  if (action == SelfAction::StopThenAwaitChild) co_await Child(tr, "child", 1);
  co_await NextFrame{};
  tr->Add("never");
}

TEST_F(RoutineTest, RoutineStoppingOrDestroyingItsOwnerFromInsideIsSafe) {
  for (SelfAction a : {SelfAction::StopAll, SelfAction::DestroyOwnerNow, SelfAction::DestroyObject,
                       SelfAction::Deactivate, SelfAction::StopThenAwaitChild}) {
    auto* g = GameObject::Create("self");
    auto* owner = g->AddComponent<Host>();
    Ref<GameObject> gRef(g);
    // The owner's destroy handler stops its routines too, re-entering while one runs.
    owner->onDestroy = [owner] { StopAllRoutines(owner); };
    // Fixture storage, because these are written through pointers held by routines and must not go
    // away with the loop body if one were still alive.
    Trace& tr = NewTrace();
    int& siblingTicks = Int();
    bool &destroyed = Flag(), &siblingDestroyed = Flag();
    const int64_t start = Time::frameCount();
    auto h = StartRoutine(owner, ActsOnItsOwner(owner, a, &tr, &destroyed));
    auto sibling = StartRoutine(owner, Loop(&siblingTicks, &siblingDestroyed));
    Frames(3);
    EXPECT_EQ(tr.lines, (Lines{"after@" + std::to_string(start + 1)}))
        << static_cast<int>(a) << ": a stopped routine starts no child";
    EXPECT_TRUE(destroyed) << static_cast<int>(a);
    EXPECT_TRUE(siblingDestroyed) << static_cast<int>(a);
    // One tick comes from the Start call. A second is allowed because the sibling may or may not
    // be resumed in the action's frame before the action runs.
    EXPECT_LE(siblingTicks, 2) << static_cast<int>(a);
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(sibling.done());
    if (gRef) GameObject::Destroy(gRef.get());
    Frames(1);
  }
}

Routine StopsOther(RoutineHandle* other, Trace* tr) {
  // Runs inside the StartRoutine call, so when another routine starts this one, the routine being
  // stopped can be the one whose body is waiting for that call to return.
  StopRoutine(*other);
  tr->Add("stopper started");
  co_await NextFrame{};
  tr->Add("stopper next");
}

Routine StartsItsOwnStopper(Host* owner, RoutineHandle* self, Trace* tr, bool* destroyed) {
  Guard g{destroyed};
  // Needed for the same reason as in StopsItself: self must hold its handle before the stopper
  // reads it.
  co_await NextFrame{};
  // The stopper stops this routine before the call returns. The body still records "starter
  // continues" and ends at the next co_await, while the stopper, a routine of its own, goes on to
  // frame 2.
  StartRoutine(owner, StopsOther(self, tr));
  tr->Add("starter continues");
  co_await NextFrame{};
  tr->Add("never");
}

TEST_F(RoutineTest, RoutineStartedFromARoutineMayStopItsStarter) {
  RoutineHandle starter;
  Trace tr;
  bool destroyed = false;
  starter = StartRoutine(host, StartsItsOwnStopper(host, &starter, &tr, &destroyed));
  Frames(3);
  EXPECT_EQ(tr.lines, (Lines{"stopper started@1", "starter continues@1", "stopper next@2"}));
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(starter.done());
}

Routine Spawns(Host* owner, int count, int* finished) {
  // Moves the spawning into the pass, so new routines are added while the existing ones are being
  // resumed.
  co_await NextFrame{};
  for (int i = 0; i < count; ++i) {
    // The counter is passed as a parameter because the lambda object is a temporary that is gone
    // before the routine resumes.
    StartRoutine(owner, [](int* finished) -> Routine {
      co_await NextFrame{};
      ++*finished;
    }(finished));
  }
}

TEST_F(RoutineTest, ManyRoutinesStartedFromInsideThePass) {
  int finished = 0;
  StartRoutine(host, Spawns(host, 500, &finished));
  // Frame 1 only spawns. The 500 new routines wait from that frame, so none of them finishes
  // before frame 2.
  Frames(1);
  EXPECT_EQ(finished, 0);
  Frames(1);
  EXPECT_EQ(finished, 500);
}

// A local whose destructor starts and stops routines while its routine is being destroyed.
struct ReentrantGuard {
  Host* owner;
  int* ticks;
  bool* destroyed;
  ~ReentrantGuard() {
    // Stops the owner's routines while one of them is already being destroyed, so the scheduler is
    // entered again in the middle of a stop.
    StopAllRoutines(owner);
    // Started without an owner, so the stop above and later stops on the owner do not reach it.
    StartRoutine(nullptr, Loop(ticks, destroyed));
  }
};

Routine WithReentrantLocal(Host* owner, int* ticks, bool* destroyed) {
  // Constructed in place, so the destructor runs once, when the coroutine frame is destroyed.
  ReentrantGuard g{owner, ticks, destroyed};
  for (;;) co_await NextFrame{};
}

TEST_F(RoutineTest, StoppingRunsLocalsThatMayUseRoutinesThemselves) {
  // The ownerless loop started by the destructor runs on until the engine ends, so its counter and
  // flag have to come from the fixture.
  int &ticks = Int(), &otherTicks = Int();
  bool &destroyed = Flag(), &otherDestroyed = Flag();
  StartRoutine(host, Loop(&otherTicks, &otherDestroyed));
  auto h = StartRoutine(host, WithReentrantLocal(host, &ticks, &destroyed));
  // The guard's destructor runs inside this call, so its effects can be checked before the next
  // frame: the other loop is gone and the new one has ticked once. Two more frames then bring it
  // to 3.
  StopRoutine(h);
  EXPECT_TRUE(otherDestroyed);
  EXPECT_EQ(ticks, 1) << "the ownerless routine started from the destructor runs";
  Frames(2);
  EXPECT_EQ(ticks, 3);
}

// --- Exceptions --------------------------------------------------------------------------

Routine ThrowsInFrame(int64_t frame, bool* destroyed) {
  Guard g{destroyed};
  co_await WaitUntil{[frame] { return Time::frameCount() == frame; }};
  throw std::runtime_error("boom in frame");
}

Routine ThrowsAtOnce() {
  throw std::logic_error("boom at start");
  // Never reached, but it makes the function a coroutine. Without it, the throw would happen while
  // the argument is evaluated, before StartRoutine is entered.
  co_return;
}

Routine PredicateThrows(bool* destroyed) {
  Guard g{destroyed};
  // The exception comes from the predicate, not from the body's own statements. It still has to
  // end the routine and destroy its frame.
  co_await WaitUntil{[]() -> bool { throw std::runtime_error("bad predicate"); }};
}

TEST_F(RoutineTest, ExceptionEndsOnlyTheRoutineThatThrew) {
  int& ticks = Int();
  bool &loopDestroyed = Flag(), &throwerDestroyed = Flag(), &predDestroyed = Flag();
  auto loop = StartRoutine(host, Loop(&ticks, &loopDestroyed));
  auto thrower = StartRoutine(host, ThrowsInFrame(2, &throwerDestroyed));
  RoutineHandle atOnce;
  // A body that throws before its first suspension throws inside the Start call. The exception is
  // logged there, and the caller gets a finished handle.
  EXPECT_NO_THROW(atOnce = StartRoutine(host, ThrowsAtOnce()));
  EXPECT_TRUE(atOnce.done());
  auto pred = StartRoutine(nullptr, PredicateThrows(&predDestroyed));
  Frames(4);
  EXPECT_TRUE(thrower.done());
  EXPECT_TRUE(throwerDestroyed);
  EXPECT_TRUE(pred.done());
  EXPECT_TRUE(predDestroyed);
  EXPECT_TRUE(loop.running());
  // One tick at the start and four from the frames, so the failures around it cost the loop
  // nothing. The three logged exceptions come from thrower, atOnce and pred.
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(CountLogged(LogLevel::Exception), 3);
  EXPECT_TRUE(Log::CapturedContains("boom in frame"));
  EXPECT_TRUE(Log::CapturedContains("boom at start"));
  EXPECT_TRUE(Log::CapturedContains("bad predicate"));
  EXPECT_TRUE(Log::CapturedContains("on 'obj'")) << "the log line names the owner";
}

// --- Async operations --------------------------------------------------------------------

class TestOp : public AsyncOperation {
 public:
  using AsyncOperation::Complete;
  using AsyncOperation::Fail;
  using AsyncOperation::SetProgress;
};

// ok stays empty until the routine resumes, which keeps "never resumed" apart from "resumed with a
// failure", where it holds false.
struct AwaitResult {
  int64_t frame = -1;
  std::optional<bool> ok;
};

Routine AwaitsRaw(AsyncOperation* op, AwaitResult* r) {
  // The await yields true on success, and false for a failed or null operation.
  r->ok = co_await op;
  r->frame = Time::frameCount();
}

// The shared_ptr parameter is kept in the coroutine frame and so holds a reference as long as the
// routine exists.
Routine AwaitsShared(std::shared_ptr<TestOp> op, AwaitResult* r) {
  r->ok = co_await op;
  r->frame = Time::frameCount();
}

TEST_F(RoutineTest, AwaitingAnOperationResumesTheFrameAfterItIsDone) {
  TestOp betweenFrames, duringUpdate, already, failing;
  already.Complete();
  AwaitResult a, b, c, d, e;
  StartRoutine(host, AwaitsRaw(&betweenFrames, &a));
  StartRoutine(host, AwaitsRaw(&duringUpdate, &b));
  // This operation is complete before it is awaited, yet the routine still suspends and resumes in
  // frame 1. The null operation below does the same, so neither continues inside the Start call.
  StartRoutine(host, AwaitsRaw(&already, &c));
  StartRoutine(host, AwaitsRaw(&failing, &d));
  StartRoutine(host, AwaitsRaw(nullptr, &e));
  host->onUpdate = [&] {
    if (Time::frameCount() == 3) duringUpdate.Complete();
  };
  Frames(3);
  EXPECT_EQ(b.frame, -1) << "done in frame 3's Update: not resumed by frame 3's pass";
  // Completed after frame 3 has ended, so frame 4 is the first that can resume the waiter. That is
  // the same frame as for the operation completed during frame 3's Update.
  betweenFrames.Complete();
  failing.Fail("disk on fire");
  Frames(3);
  EXPECT_EQ(a.frame, 4);
  EXPECT_EQ(b.frame, 4);
  EXPECT_EQ(c.frame, 1);
  EXPECT_EQ(d.frame, 4);
  EXPECT_EQ(e.frame, 1);
  EXPECT_EQ(a.ok, true);
  EXPECT_EQ(c.ok, true);
  EXPECT_EQ(d.ok, false);
  EXPECT_EQ(e.ok, false) << "a null operation is not a success";
  EXPECT_EQ(failing.error(), "disk on fire");
}

TEST_F(RoutineTest, AwaitedOperationMayBeFreedBeforeTheRoutineResumes) {
  AwaitResult shared, raw;
  auto op = std::make_shared<TestOp>();
  // Lets the test reach the operation after giving up its own reference. It is valid only while
  // the waiting routine keeps the operation alive.
  TestOp* opRaw = op.get();
  StartRoutine(host, AwaitsShared(op, &shared));
  op.reset();  // the wait keeps it alive
  auto owned = std::make_unique<TestOp>();
  StartRoutine(host, AwaitsRaw(owned.get(), &raw));
  Frames(1);
  opRaw->SetProgress(0.5f);
  EXPECT_FLOAT_EQ(opRaw->progress(), 0.5f);
  opRaw->Complete();
  owned->Complete();
  // The operation is gone before frame 2 resumes the routine, so the result must have reached the
  // wait at completion and cannot be read from the operation afterwards.
  owned.reset();
  Frames(1);
  EXPECT_EQ(shared.frame, 2);
  EXPECT_EQ(raw.frame, 2);
  EXPECT_EQ(raw.ok, true);
}

TEST_F(RoutineTest, StoppedWaitIgnoresLaterCompletion) {
  TestOp op;
  AwaitResult r;
  auto h = StartRoutine(host, AwaitsRaw(&op, &r));
  // The wait is dropped before the operation completes, so the completion finds no routine to
  // resume and r keeps its initial -1.
  StopRoutine(h);
  op.Complete();
  Frames(2);
  EXPECT_EQ(r.frame, -1);
}

TEST(AsyncOperationTest, ReportsOnceAndRunsCallbacksInOrder) {
  // Capture is switched by hand because this test has no fixture. No engine is needed either:
  // callbacks run directly from Complete.
  Log::SetCapture(true);
  Log::ClearCaptured();
  TestOp op;
  std::vector<std::string> calls;
  // Progress is clamped to the range 0 to 1, so -1 reads back as 0 and 2 as 1.
  op.SetProgress(-1);
  EXPECT_EQ(op.progress(), 0);
  op.SetProgress(2);
  EXPECT_EQ(op.progress(), 1);
  op.SetProgress(0.25f);
  op.OnCompleted([&] { calls.push_back("a"); });
  // The exception is logged and does not keep the callbacks registered after it from running.
  op.OnCompleted([&] { throw std::runtime_error("callback failed"); });
  op.OnCompleted([&] {
    calls.push_back("b");
    // Registered while the callbacks are running; it must still be called, and once only, after
    // "b".
    op.OnCompleted([&] { calls.push_back("late"); });
  });
  EXPECT_FALSE(op.isDone());
  op.Complete();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "late"}));
  EXPECT_TRUE(Log::CapturedContains("callback failed"));
  // The first outcome stands: neither this failure nor the second Complete changes the state or
  // runs the callbacks again.
  op.Fail("too late");
  op.Complete();
  EXPECT_EQ(calls.size(), 3u) << "callbacks run once";
  EXPECT_TRUE(op.isDone());
  EXPECT_FALSE(op.failed()) << "a later failure report is ignored";
  EXPECT_EQ(op.progress(), 1);
  // Once the operation is done, progress stays at 1 and later values are ignored.
  op.SetProgress(0.1f);
  EXPECT_EQ(op.progress(), 1);
  op.OnCompleted([&] { calls.push_back("after"); });
  EXPECT_EQ(calls.back(), "after") << "runs at once when already done";

  TestOp failing;
  failing.Fail("");
  EXPECT_TRUE(failing.failed());
  EXPECT_FALSE(failing.error().empty());
  Log::SetCapture(false);
  Log::ClearCaptured();
}

// --- Engine lifetime ---------------------------------------------------------------------

class StartsOnDestroy : public Component {
 public:
  bool* ran = nullptr;
  RoutineHandle routine;
  TimerHandle timer;

 protected:
  // When the engine shuts down, this runs while objects are being torn down, and tries to start a
  // routine and a timer at that moment.
  void OnDestroy() override {
    routine = StartRoutine(nullptr, [](bool* ran) -> Routine {
      *ran = true;
      co_return;
    }(ran));
    timer = Timers::After(0, [] {});
  }
};

TEST(RoutineEngineTest, ShutdownDropsRoutinesAndANewEngineStartsClean) {
  Log::SetCapture(true);
  bool destroyed = false, ranDuringShutdown = false;
  int ticks = 0;
  // Outlives the engine that issued it, so done() has to give an answer with that engine gone.
  RoutineHandle h;
  StartsOnDestroy* late = nullptr;
  {
    Engine first;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    h = StartRoutine(host, Loop(&ticks, &destroyed));
    // Stays alive until the engine ends, so its OnDestroy runs as part of the shutdown.
    late = GameObject::Create("late")->AddComponent<StartsOnDestroy>();
    late->ran = &ranDuringShutdown;
    first.Step(kStep);
    EXPECT_EQ(ticks, 2);
  }
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(h.done());
  EXPECT_FALSE(ranDuringShutdown) << "no routine starts while the engine shuts down";
  for (int round = 0; round < 3; ++round) {
    // Declared before the engine so that they outlive it: the loop is still running at the end of
    // the round, and its guard writes to d while the engine is destroyed.
    int t = 0;
    bool d = false;
    Engine next;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    auto h2 = StartRoutine(host, Loop(&t, &d));
    next.Step(kStep);
    next.Step(kStep);
    // One tick from the start and two from the steps. A routine pass left registered by an earlier
    // engine would resume the loop more than once per frame and raise the count.
    EXPECT_EQ(t, 3) << "round " << round << ": one resumption per frame on the new engine";
    EXPECT_TRUE(h2.running());
  }
  Log::SetCapture(false);
  Log::ClearCaptured();
}

// With no engine alive, starting a routine gives a finished handle without running the body, and a
// timer request gives an inactive handle.
TEST(RoutineEngineTest, WithoutAnEngineNothingStarts) {
  Log::SetCapture(true);
  bool ran = false;
  auto h = StartRoutine(nullptr, [](bool* ran) -> Routine {
    *ran = true;
    co_return;
  }(&ran));
  EXPECT_TRUE(h.done());
  EXPECT_FALSE(ran);
  EXPECT_FALSE(Timers::After(1, [] {}).active());
  Log::SetCapture(false);
  Log::ClearCaptured();
}

}  // namespace
