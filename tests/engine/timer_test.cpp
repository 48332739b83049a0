/*
 * Steps an Engine by hand and compares the frame numbers in which timer callbacks ran with those
 * worked out from the delays. In most tests a callback from Into appends the current frame to a
 * log owned by the fixture; the test schedules timers, calls Step and then reads the log. The
 * first step is frame 1, and a timer starts counting in the frame after its creation. Game time
 * follows the time scale, real time ignores it, and wall-clock timers follow Clock, which tests
 * can override. An Engine must exist before timers are scheduled, which the fixture provides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/time/Routine.h"
#include "engine/time/Timers.h"

using namespace engine;

namespace {

// 0.1 has no exact binary form: ten of them add up to 0.9999999999999999. A timer of 1.0 s is
// still expected in frame 10, which holds only if the due check forgives such rounding.
constexpr double kStep = 0.1;

// Lets a test run code of its own during the Update phase of a frame, and serves as a component
// that can own timers.
class Host : public Component {
 public:
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    // Hosts that only act as owners have no callback, and calling an empty std::function would
    // throw.
    if (onUpdate) onUpdate();
  }
};

using Frames = std::vector<int64_t>;

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetCapture(true);
    Log::ClearCaptured();
  }
  // The clock override and log capture are not part of the fixture object, so they would carry
  // over into the next test unless reset here.
  void TearDown() override {
    Clock::ClearOverride();
    Log::SetCapture(false);
    Log::ClearCaptured();
  }
  void Step(int n, double dt = kStep) {
    for (int i = 0; i < n; ++i) eng.Step(dt);
  }
  // A callback recording the frame of every firing into fixture-owned storage (timers
  // still scheduled when a test ends are dropped with the engine, after the test body).
  Frames& NewLog() { return logs_.emplace_back(); }
  // The callback keeps a reference, so the log must outlive the timer. Logs from NewLog do.
  static std::function<void()> Into(Frames& f) {
    return [&f] { f.push_back(Time::frameCount()); };
  }

  // A deque keeps references to its elements valid when more are appended; a vector could move
  // them and leave callbacks with dangling references. It is declared before the engine because
  // members are destroyed in reverse order, so the logs are still there while the engine drops its
  // timers.
  std::deque<Frames> logs_;
  Engine eng;
};

struct FireCase {
  const char* name;
  // Takes the callback as an argument, so each case builds its own kind of timer around the same
  // recorder.
  std::function<TimerHandle(std::function<void()>)> make;
  Frames expected;  // frames of the firings within 12 frames of 0.1 s
};

TEST_F(TimerTest, TimersFireInTheirExactFrames) {
  // A repeat stays on multiples of its interval. With 0.25 s the due times 0.25, 0.5, 0.75 and 1.0
  // are reached in frames 3, 5, 8 and 10; restarting the count at each firing would give 3, 6, 9
  // and 12. A delay of NaN acts like 0, and 0.3f, slightly above 0.3, must not slip to frame 4.
  const std::vector<FireCase> cases = {
      {"After 0", [](auto fn) { return Timers::After(0, fn); }, {1}},
      {"After NaN", [](auto fn) { return Timers::After(std::nan(""), fn); }, {1}},
      {"After 0.3", [](auto fn) { return Timers::After(0.3, fn); }, {3}},
      {"After 0.3f (float rounding)", [](auto fn) { return Timers::After(0.3f, fn, TimeKind::Real); }, {3}},
      {"After 1.0 real", [](auto fn) { return Timers::After(1.0, fn, TimeKind::Real); }, {10}},
      {"Every 0.2 x3", [](auto fn) { return Timers::Every(0.2, fn, TimeKind::Game, nullptr, 3); }, {2, 4, 6}},
      {"Every 0.25 keeps the remainder", [](auto fn) { return Timers::Every(0.25, fn); }, {3, 5, 8, 10}},
      {"Every 0 fires every frame x4",
       [](auto fn) { return Timers::Every(0, fn, TimeKind::Game, nullptr, 4); },
       {1, 2, 3, 4}},
  };
  std::vector<TimerHandle> handles;
  // One log is made per case in order, so logs_[i] belongs to cases[i]. Calling NewLog earlier in
  // this test would shift them.
  for (auto& c : cases) handles.push_back(c.make(Into(NewLog())));
  Step(12);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(logs_[i], cases[i].expected) << cases[i].name;
  EXPECT_FALSE(handles[0].active()) << "a one-shot ends after firing";
  EXPECT_FALSE(handles[5].active()) << "a counted repeat ends after its last firing";
  EXPECT_TRUE(handles[6].active());
}

TEST_F(TimerTest, TimerCreatedDuringAFrameCountsFromTheNextFrame) {
  Frames& fired = NewLog();
  Host* host = GameObject::Create("h")->AddComponent<Host>();
  host->onUpdate = [&] {
    if (Time::frameCount() == 2) Timers::After(0.2, Into(fired));
  };
  Step(6);
  // Created in frame 2, the timer collects 0.1 s in each of frames 3 and 4. Counting frame 2 as
  // well would give frame 3.
  EXPECT_EQ(fired, (Frames{4}));
}

TEST_F(TimerTest, LongFrameFiresOncePerIntervalUpToTheCap) {
  Frames& fired = NewLog();
  Timers::Every(0.1, Into(fired));
  Step(1, 0.55);
  EXPECT_EQ(fired.size(), 5u) << "0.55 s covers five 0.1 s intervals";
  fired.clear();
  // 60 s holds 600 intervals. The firings stop at the cap, and what is left over is discarded
  // instead of being spread over later frames.
  Step(1, 60.0);
  EXPECT_EQ(fired.size(), static_cast<size_t>(Timers::kMaxFiresPerFrame));
  fired.clear();
  Step(1, 0.1);
  EXPECT_EQ(fired.size(), 1u) << "the dropped backlog does not come back";
}

TEST_F(TimerTest, DroppedBacklogKeepsThePhase) {
  Frames& fired = NewLog();
  Timers::Every(0.25, Into(fired), TimeKind::Real);
  Step(1, 60.05);  // 240 intervals and 0.05 s into the next
  fired.clear();
  // 0.05 + 0.19 = 0.24 s, just short of the interval; the next 0.02 makes 0.26 and fires. Had the
  // phase been reset by the long frame, only 0.21 s would have passed by then and nothing would
  // fire.
  Step(1, 0.19);
  EXPECT_TRUE(fired.empty());
  Step(1, 0.02);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, CancellingOrDestroyingFromItsOwnCallbackEndsALongFramesFirings) {
  Frames &selfCancel = NewLog(), &ownerKill = NewLog();
  // Declared before the timer is made, because the callback captures the handle by reference and
  // reads it only when it fires.
  TimerHandle self;
  self = Timers::Every(0.1, [&] {
    selfCancel.push_back(Time::frameCount());
    self.Cancel();
  });
  auto* owner = GameObject::Create("owner");
  Timers::Every(
      0.1,
      [&, owner] {
        ownerKill.push_back(Time::frameCount());
        GameObject::Destroy(owner);
      },
      TimeKind::Game, owner);
  // Both timers are due five times in this one frame, so the state has to be checked again between
  // firings, not just once per frame.
  Step(1, 0.5);
  EXPECT_EQ(selfCancel, (Frames{1}));
  EXPECT_EQ(ownerKill, (Frames{1}));
}

TEST_F(TimerTest, GameTimersStandStillAtTimeScaleZero) {
  Frames &game = NewLog(), &real = NewLog();
  Timers::After(0.3, Into(game));
  Timers::After(0.3, Into(real), TimeKind::Real);
  Step(1);
  Time::SetTimeScale(0);
  Step(5);
  EXPECT_TRUE(game.empty());
  EXPECT_EQ(real, (Frames{3}));
  Time::SetTimeScale(1);
  Step(3);
  // 0.1 s counted in frame 1, nothing in frames 2 to 6, and the rest in frames 7 and 8.
  EXPECT_EQ(game, (Frames{8}));
}

TEST_F(TimerTest, CancelStopsFiringAtOnce) {
  Frames &cancelledEarly = NewLog(), &victim = NewLog(), &repeatVictim = NewLog(), &selfCancel = NewLog();
  auto early = Timers::After(0.3, Into(cancelledEarly));
  Step(2);
  early.Cancel();
  EXPECT_FALSE(early.active());

  // Both due in the same frame; the first one, created first, cancels the others.
  TimerHandle second, repeating;
  // Frames 1 and 2 have passed, so a 0.2 s delay falls due in frame 4, together with the second
  // firing of the 0.1 s repeat.
  Timers::After(0.2, [&] {
    second.Cancel();
    repeating.Cancel();
  });
  second = Timers::After(0.2, Into(victim));
  repeating = Timers::Every(0.1, Into(repeatVictim));

  TimerHandle self;
  self = Timers::Every(0.1, [&] {
    selfCancel.push_back(Time::frameCount());
    self.Cancel();
  });
  Step(6);
  EXPECT_TRUE(cancelledEarly.empty());
  EXPECT_TRUE(victim.empty());
  EXPECT_EQ(repeatVictim, (Frames{3})) << "fired in frame 3, cancelled before its frame 4 firing";
  EXPECT_EQ(selfCancel, (Frames{3}));
  EXPECT_FALSE(self.active());
}

TEST_F(TimerTest, CancelFromAnEarlierTimerSkipsALaterFiringOfTheSameFrame) {
  // A long frame makes one timer due several times; a timer that fires first in the pass
  // cancels it, so none of its firings in that frame happen.
  Frames& fired = NewLog();
  TimerHandle many;
  // This timer is both created first and due first, so it comes ahead of the repeat in either
  // order.
  Timers::After(0.05, [&] { many.Cancel(); });
  many = Timers::Every(0.1, Into(fired));
  Step(1, 0.5);
  EXPECT_TRUE(fired.empty());
}

TEST_F(TimerTest, HandleCopiesShareTheTimer) {
  Frames& fired = NewLog();
  TimerHandle a = Timers::After(0.2, Into(fired));
  TimerHandle b = a;
  b.Pause();
  EXPECT_TRUE(a.paused());
  EXPECT_TRUE(a.active()) << "a paused timer is still scheduled";
  a.Resume();
  b.Cancel();
  EXPECT_FALSE(a.active());
  Step(3);
  EXPECT_TRUE(fired.empty());
  EXPECT_FALSE(TimerHandle().active());
}

TEST_F(TimerTest, PausedTimeDoesNotCount) {
  Frames &game = NewLog(), &real = NewLog();
  auto g = Timers::After(0.3, Into(game));
  auto r = Timers::After(0.3, Into(real), TimeKind::Real);
  Step(1);
  g.Pause();
  r.Pause();
  Step(5);
  EXPECT_TRUE(game.empty() && real.empty());
  g.Resume();
  r.Resume();
  Step(3);
  // One frame before the pause plus frames 7 and 8 make 0.3 s. Pausing holds back real time too,
  // unlike a time scale of 0.
  EXPECT_EQ(game, (Frames{8}));
  EXPECT_EQ(real, (Frames{8}));
}

// The first four are carried out between frames; DestroyInSameFrame acts from an Update inside a
// running frame.
enum class Kill { DestroyObject, DestroyComponent, DestroyParent, DestroyImmediate, DestroyInSameFrame };

// Each case hangs four kinds of timer on the doomed object, runs one frame to show they are live,
// destroys the owner and expects silence for five more frames.
TEST_F(TimerTest, TimerNeverFiresAfterItsOwnerIsDestroyed) {
  struct Case {
    const char* name;
    Kill kill;
    bool ownerIsComponent;
  };
  const std::vector<Case> cases = {
      {"Destroy object", Kill::DestroyObject, false},
      {"Destroy component", Kill::DestroyComponent, true},
      {"Destroy parent of a component owner", Kill::DestroyParent, true},
      {"DestroyImmediate object", Kill::DestroyImmediate, false},
      {"Destroy in the Update of the due frame", Kill::DestroyInSameFrame, true},
  };
  for (const auto& c : cases) {
    Frames& fired = NewLog();
    auto* parent = GameObject::Create("parent");
    auto* g = GameObject::Create("owner", parent);
    auto* comp = g->AddComponent<Host>();
    // The cast gives both branches of the conditional a common type.
    Object* owner = c.ownerIsComponent ? static_cast<Object*>(comp) : g;
    auto once = Timers::After(0.3, Into(fired), TimeKind::Game, owner);
    auto every = Timers::Every(0.1, Into(fired), TimeKind::Real, owner);
    // One millisecond in the past, so it is due at once and has already fired when the owner is
    // destroyed.
    auto wall = Timers::AtUnixMs(Clock::NowUnixMs() - 1, Into(fired), owner);
    auto invoke = Invoke(comp, 0.3, Into(fired));
    // Reads as empty once the object is gone, so the clean-up at the end does not destroy the
    // parent twice when the case has already done so.
    Ref<GameObject> parentRef(parent);
    Step(1);
    fired.clear();  // the repeat and the wall timer fired in frame 1
    if (c.kill == Kill::DestroyInSameFrame) {
      // The driver's Update in frame 2 destroys the owner just before the timer pass in which the
      // 0.1 s repeat is due, so that firing must be dropped.
      auto* driver = GameObject::Create("driver", parent)->AddComponent<Host>();
      driver->onUpdate = [r = Ref<GameObject>(g)] {
        if (r) GameObject::Destroy(r.get());
      };
    } else {
      switch (c.kill) {
        case Kill::DestroyObject:
          GameObject::Destroy(g);
          break;
        case Kill::DestroyComponent:
          GameObject::Destroy(comp);
          break;
        case Kill::DestroyParent:
          GameObject::Destroy(parent);
          break;
        case Kill::DestroyImmediate:
          GameObject::DestroyImmediate(g);
          break;
        default:
          break;
      }
      // Checked before the next step: the handles go inactive with the call itself, not when a
      // later frame notices the missing owner.
      EXPECT_FALSE(once.active()) << c.name;
      EXPECT_FALSE(every.active()) << c.name;
      EXPECT_FALSE(invoke.active()) << c.name;
    }
    Step(5);
    EXPECT_TRUE(fired.empty()) << c.name;
    EXPECT_FALSE(once.active() || every.active() || wall.active() || invoke.active()) << c.name;
    if (parentRef) GameObject::Destroy(parentRef.get());
    Step(1);
  }
}

TEST_F(TimerTest, DeactivatedOwnerKeepsItsTimers) {
  Frames& fired = NewLog();
  auto* g = GameObject::Create("owner");
  Invoke(g->AddComponent<Host>(), 0.2, Into(fired));
  g->SetActive(false);
  Step(3);
  // Only destroying the owner ends a timer; deactivating it neither stops nor delays the firing.
  EXPECT_EQ(fired, (Frames{2}));
}

// A destroyed owner, an empty callback and a repeat count of 0 each yield an inactive handle
// instead of an error, so callers can treat it like a finished timer.
TEST_F(TimerTest, RefusedTimersReadInactive) {
  auto* g = GameObject::Create("gone");
  GameObject::Destroy(g);
  EXPECT_FALSE(Timers::After(
                   1, [] {}, TimeKind::Game, g)
                   .active());
  EXPECT_FALSE(Timers::After(1, nullptr).active());
  EXPECT_FALSE(Timers::Every(
                   1, [] {}, TimeKind::Game, nullptr, 0)
                   .active());
}

TEST_F(TimerTest, WallClockTimerFiresWhenTheClockReachesItsTime) {
  // 2024-03-11 00:00:00.000 at UTC+2; the clock starts 0.5 s before it.
  const int64_t midnightLocal = 1710108000000LL;
  // The overridden clock moves on with the steps: three of 0.125 s leave it 125 ms short, and the
  // fourth reaches midnight exactly. The offset of 120 minutes affects only the conversion to
  // local time.
  Clock::SetOverride(midnightLocal - 500, 120);
  Frames &atMidnight = NewLog(), &past = NewLog(), &paused = NewLog();
  auto h = Timers::AtUnixMs(midnightLocal, Into(atMidnight));
  Timers::AtUnixMs(midnightLocal - 60000, Into(past));
  auto p = Timers::AtUnixMs(midnightLocal, Into(paused));
  p.Pause();
  // Binary-exact steps, so the overridden clock lands on whole milliseconds.
  Step(3, 0.125);
  EXPECT_TRUE(atMidnight.empty());
  EXPECT_TRUE(h.active());
  Step(2, 0.125);
  EXPECT_EQ(atMidnight, (Frames{4}));
  EXPECT_EQ(past, (Frames{1})) << "a time already past fires next frame";
  EXPECT_FALSE(h.active());
  EXPECT_TRUE(paused.empty());
  // A pause does not push a wall-clock time back. The moment passed while the timer was paused, so
  // it fires in the first frame after resuming.
  p.Resume();
  Step(1, 0.125);
  EXPECT_EQ(paused, (Frames{6}));
  EXPECT_EQ(Clock::ToLocal(midnightLocal).hour, 0);
}

TEST_F(TimerTest, WallClockTimerIgnoresTimeScale) {
  Clock::SetOverride(1'000'000, 0);
  Frames& fired = NewLog();
  Timers::AtUnixMs(1'000'250, Into(fired));
  Time::SetTimeScale(0);
  Step(3, 0.125);
  // Two steps of 125 ms cover the 250 ms, even with game time stopped.
  EXPECT_EQ(fired, (Frames{2}));
}

TEST_F(TimerTest, ThrowingCallbackIsLoggedAndOthersStillFire) {
  Frames& after = NewLog();
  int throws = 0;
  auto bad = Timers::Every(0.1, [&] {
    ++throws;
    throw std::runtime_error("tick failed");
  });
  // Created after the throwing timer and due in the same frame, so it fires only if the exception
  // does not end the pass.
  Timers::After(0.1, Into(after));
  Step(2);
  EXPECT_EQ(throws, 2) << "the repeating timer goes on";
  EXPECT_EQ(after, (Frames{1}));
  EXPECT_TRUE(Log::CapturedContains("tick failed"));
  bad.Cancel();
}

Routine TraceEachFrame(std::vector<std::string>* order) {
  for (;;) {
    order->push_back("routine@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
  }
}

TEST_F(TimerTest, TimersRunAfterRoutinesInTheSameFrame) {
  std::vector<std::string> order;
  // The timer is created first, so only the pass order puts the routine first.
  auto t = Timers::Every(0.1, [&] { order.push_back("timer@" + std::to_string(Time::frameCount())); });
  auto r = StartRoutine(nullptr, TraceEachFrame(&order));
  // Discards whatever the routine may have recorded on starting, so that only the stepped frames
  // are compared.
  order.clear();
  Step(2);
  EXPECT_EQ(order, (std::vector<std::string>{"routine@1", "timer@1", "routine@2", "timer@2"}));
  // Both the timer and the routine point at the local vector, while the engine lives on past the
  // test body, so they are ended before it goes out of scope.
  t.Cancel();
  StopRoutine(r);
}

TEST_F(TimerTest, CallbacksMayCreateTimersThatWaitForTheNextFrame) {
  Frames& inner = NewLog();
  // The inner delay is 0 and still waits a frame. Otherwise a callback that keeps scheduling
  // zero-delay timers could hold a single frame forever.
  Timers::After(0.1, [&] { Timers::After(0, Into(inner)); });
  Step(3);
  EXPECT_EQ(inner, (Frames{2}));
}

// Uses no fixture, because it has to end one engine and start another itself.
TEST(TimerEngineTest, ShutdownReleasesCallbacksAndANewEngineStartsClean) {
  auto token = std::make_shared<int>(0);
  TimerHandle h;
  {
    Engine first;
    h = Timers::Every(0.1, [token] {});
    // One reference is the local variable and the other is the copy captured by the stored
    // callback, so the count shows whether the callback still exists.
    EXPECT_EQ(token.use_count(), 2);
  }
  EXPECT_EQ(token.use_count(), 1) << "the engine's end released the callback";
  EXPECT_FALSE(h.active());
  // The handle has outlived its engine. These calls must do nothing, and they must not disturb the
  // engine created next.
  h.Cancel();
  h.Resume();
  int fired = 0;
  Engine second;
  Timers::After(0.1, [&] { ++fired; });
  second.Step(kStep);
  second.Step(kStep);
  EXPECT_EQ(fired, 1);
}

}  // namespace
