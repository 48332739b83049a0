/*
 * Checks easing curves, single tweens and sequences by stepping an engine with chosen frame times
 * and comparing the results with values worked out by hand. A typical test builds a tween from a
 * getter and a setter on a local variable, chains its settings, then calls Step, which moves the
 * running tweens and so writes the variable and fires the callbacks. Settings come before the
 * first step, since that is when a tween without delay starts and a sequence stops accepting
 * elements. Tweens run in the engine's shared active list, so ActiveCount and KillAll also see
 * tweens whose handle a test did not keep. Tests that read log messages switch on capture first
 * and switch it off again at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each TEST_F, so each test gets its own engine and an empty
// list of tweens.
class TweenTest : public ::testing::Test {
 protected:
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) eng.Step(dt);
  }
  // A linear float tween on `value`.
  TweenRef Linear(float& v, float end, float duration) {
    // Capturing the reference parameter binds to the caller's variable, so both lambdas stay valid
    // after this returns, for as long as that variable lives. The ease is set explicitly because
    // the default curve is not linear and would break the simple sums used below.
    return Tween::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration)->SetEase(Ease::Linear);
  }
  // Destroyed after the locals of the test body. Nothing may step it once the body has returned,
  // because the lambdas of unfinished tweens still refer to those locals.
  Engine eng;
};

// ---------------------------------------------------------------------------------------
// Eases.

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Relies on the enumerators running from 0 without gaps up to InOutBounce; an ease added with a
  // higher value would not be covered until this bound is changed.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(ToString(e));
    // Compared exactly, not with a tolerance: a finished tween has to land on its end value
    // without a rounding error. Inputs outside 0..1 are held at the nearer end.
    EXPECT_EQ(EaseValue(e, 0.f), 0.f);
    EXPECT_EQ(EaseValue(e, 1.f), 1.f);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.f);
    EXPECT_EQ(EaseValue(e, 2.f), 1.f);
    // The lookup returns an optional, and an empty optional compares unequal to a value, so a name
    // missing from the lookup fails here too.
    EXPECT_EQ(EaseFromName(ToString(e)), e);
    // Continuous near the ends: no jump at the first or last step.
    EXPECT_NEAR(EaseValue(e, 1e-6f), 0.f, 0.01f);
    EXPECT_NEAR(EaseValue(e, 1 - 1e-6f), 1.f, 0.01f);
  }
  EXPECT_FALSE(EaseFromName("outback").has_value());
}

TEST(EaseTest, KnownValuesAndShapes) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The expected numbers follow from the curve formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125,
  // and at 0.75 it mirrors that as 1 - 0.125 = 0.875. InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2.
  // OutBounce first touches 1 at t = 1/2.75, and InBounce is its mirror image, so it touches 0 at
  // 1 - 1/2.75.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InQuart, 0.5f, 0.0625f},    {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InSine, 0.5f, 0.29289f},   {Ease::OutSine, 0.5f, 0.70711f},   {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},  {Ease::InCirc, 0.6f, 0.2f},        {Ease::OutCirc, 0.4f, 0.8f},
      {Ease::OutBounce, 1 / 2.75f, 1.f}, {Ease::InBounce, 1 - 1 / 2.75f, 0.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.ease)) + " at " + std::to_string(c.t));
    // The tolerance has to cover the sine values, which the table gives to five decimals.
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
  }
  // Every in-out curve passes the middle at one half.
  for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                 Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce, Ease::InOutElastic}) {
    SCOPED_TRACE(ToString(e));
    EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-4f);
  }
  // Back overshoots: In dips below 0, Out rises above 1 (by about 10 %).
  float minIn = 1, maxOut = 0;
  // Samples 0.01 to 0.99 and leaves out the ends, which are exactly 0 and 1. The limits of 0.09
  // sit a little inside the real overshoot, so the samples need not hit the peak itself.
  for (int i = 1; i < 100; ++i) {
    minIn = std::min(minIn, EaseValue(Ease::InBack, i / 100.f));
    maxOut = std::max(maxOut, EaseValue(Ease::OutBack, i / 100.f));
  }
  EXPECT_LT(minIn, -0.09f);
  EXPECT_GT(maxOut, 1.09f);
  // Polynomial, sine, expo and circ curves rise monotonically.
  for (Ease e : {Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad,
                 Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart, Ease::OutQuart, Ease::InOutQuart,
                 Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo, Ease::OutExpo, Ease::InOutExpo,
                 Ease::InCirc, Ease::OutCirc, Ease::InOutCirc}) {
    SCOPED_TRACE(ToString(e));
    // The value at t = 0. Equal neighbours pass, and ASSERT_GE leaves the test at the first drop
    // instead of reporting the rest of the curve. Back, elastic and bounce curves are not in the
    // list because they do fall on the way.
    float prev = 0;
    for (int i = 1; i <= 100; ++i) {
      float v = EaseValue(e, i / 100.f);
      ASSERT_GE(v, prev);
      prev = v;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Single tweens.

TEST_F(TweenTest, PlaysToTheEndAndFiresEachCallbackOnce) {
  float v = 0;
  int starts = 0, updates = 0, steps = 0, completes = 0, kills = 0;
  auto t = Linear(v, 10, 1)
               ->OnStart([&] { ++starts; })
               ->OnUpdate([&] { ++updates; })
               ->OnStepComplete([&] { ++steps; })
               ->OnComplete([&] { ++completes; })
               ->OnKill([&] { ++kills; });
  EXPECT_EQ(Tween::ActiveCount(), 1);
  eng.Step(0.25);
  EXPECT_FLOAT_EQ(v, 2.5f);
  EXPECT_TRUE(t->IsPlaying());
  eng.Step(0.5);
  EXPECT_FLOAT_EQ(v, 7.5f);
  // Total time is now 1.25 s for a tween of 1 s; the overshoot must be cut off so that the value
  // is 10 and not 12.5.
  eng.Step(0.5);
  EXPECT_FLOAT_EQ(v, 10.f);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_FALSE(t->IsActive());
  // More frames after the end, to show that a finished tween gets no further updates or callbacks.
  Frames(3, 0.5);
  EXPECT_EQ(starts, 1);
  // One update per frame while it ran, the finishing frame included.
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  float v = 0;
  int starts = 0;
  auto t = Linear(v, 10, 1)->SetDelay(0.5f)->OnStart([&] { ++starts; });
  eng.Step(0.25);
  EXPECT_EQ(starts, 0);
  // Elapsed time leaves out the delay, so it is still zero here.
  EXPECT_EQ(t->Elapsed(), 0.f);
  v = 6;  // changed during the delay: the tween starts from here
  eng.Step(0.5);  // 0.25 s into the tween
  EXPECT_EQ(starts, 1);
  // The start value is 6, so a quarter of the way to 10 is 6 + 0.25 * 4 = 7. A start value read at
  // creation would give 2.5.
  EXPECT_FLOAT_EQ(v, 7.f);
  eng.Step(1);
  EXPECT_FLOAT_EQ(v, 10.f);
  EXPECT_TRUE(t->IsComplete());
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float v = 0;
  // Built without the helper, which would set a linear ease. OutQuad at one half is 1 - 0.5^2 =
  // 0.75.
  Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
  eng.Step(0.5);
  EXPECT_NEAR(v, 0.75f, 1e-5f);
}

TEST_F(TweenTest, CustomEaseCurve) {
  float v = 0;
  // A curve that jumps at one half, so the value can only be the start or the end: still 0 at 0.4
  // s, already 10 at 0.6 s.
  Linear(v, 10, 1)->SetEase([](float t) { return t < 0.5f ? 0.f : 1.f; });
  eng.Step(0.4);
  EXPECT_EQ(v, 0.f);
  eng.Step(0.2);
  EXPECT_EQ(v, 10.f);
}

TEST_F(TweenTest, LoopTypesCountsAndFinalValues) {
  struct Check {
    double at;
    float value;
  };
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    // Times must ascend, because the loop steps by the difference between one entry and the one
    // before.
    std::vector<Check> checks;  // cumulative time -> value
    // The word is special to C++ only in certain positions, so it is a valid member name here.
    float final;
  };
  // Each pass takes 1 s and covers 0 to 10. At 1.25 s the second pass is a quarter done: restart
  // gives 2.5 and yoyo, running back, gives 10 - 2.5 = 7.5. Incremental starts each pass where the
  // last one ended, so 1.5 s gives 10 + 5 = 15. Yoyo ends at 0 after an even number of passes and
  // at 10 after an odd number.
  const Case cases[] = {
      {"restart", 3, LoopType::Restart, {{0.5, 5}, {1.25, 2.5}, {2.75, 7.5}}, 10},
      {"yoyo even", 2, LoopType::Yoyo, {{0.5, 5}, {1.25, 7.5}, {1.75, 2.5}}, 0},
      {"yoyo odd", 3, LoopType::Yoyo, {{1.5, 5}, {2.25, 2.5}}, 10},
      {"incremental", 3, LoopType::Incremental, {{0.5, 5}, {1.5, 15}, {2.5, 25}}, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float v = 0;
    int steps = 0, completes = 0;
    auto t = Linear(v, 10, 1)
                 ->SetLoops(c.loops, c.type)
                 ->OnStepComplete([&] { ++steps; })
                 ->OnComplete([&] { ++completes; });
    double now = 0;
    for (const auto& ch : c.checks) {
      eng.Step(ch.at - now);
      now = ch.at;
      EXPECT_NEAR(v, ch.value, 1e-4f) << "at " << ch.at;
    }
    // Goes to one second past the last pass, whatever the loop count, so the final value and the
    // counts are settled.
    eng.Step(c.loops + 1 - now);
    EXPECT_NEAR(v, c.final, 1e-4f);
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
  }
}

TEST_F(TweenTest, LongFrameCrossingSeveralPassesFiresEveryStep) {
  float v = 0;
  int steps = 0, completes = 0;
  // With passes of 0.1 s, a frame of 0.25 s finishes two and gets halfway through the third. The
  // later long frame adds the three missing step callbacks and a single completion.
  Linear(v, 10, 0.1f)->SetLoops(5)->OnStepComplete([&] { ++steps; })->OnComplete([&] { ++completes; });
  eng.Step(0.25);  // inside the third pass
  EXPECT_EQ(steps, 2);
  EXPECT_NEAR(v, 5.f, 1e-3f);
  eng.Step(10);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(v, 10.f);
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
  float v = 0;
  int completes = 0;
  auto t = Linear(v, 10, 1)->SetLoops(-1)->OnComplete([&] { ++completes; });
  eng.Step(100.25);
  // 100 whole passes and a quarter of the next. The wider tolerance allows for rounding when the
  // fraction is taken out of a large elapsed time.
  EXPECT_NEAR(v, 2.5f, 1e-3f);
  EXPECT_TRUE(t->IsActive());
  EXPECT_EQ(t->CompletedLoops(), 100);
  t->Kill(true);  // to the end of the current pass
  EXPECT_FLOAT_EQ(v, 10.f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, ZeroDurationCompletesAtOnce) {
  float v = 0;
  int completes = 0;
  // Passes of zero length use up no time, so endless looping would never leave the frame. The
  // tween has to ignore the loop count and complete on the first step.
  auto t = Linear(v, 4, 0)->SetLoops(-1)->OnComplete([&] { ++completes; });
  eng.Step(0.01);
  EXPECT_EQ(v, 4.f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeIsStopped) {
  float game = 0, real = 0;
  Linear(game, 10, 1);
  // Makes this tween follow real time, so the time scale does not affect it.
  Linear(real, 10, 1)->SetUpdate(true);
  Time::SetTimeScale(0);
  eng.Step(0.5);
  EXPECT_EQ(game, 0.f);
  EXPECT_FLOAT_EQ(real, 5.f);
  // At double speed a frame of 0.25 s is 0.5 s of game time, which brings the game tween to 5,
  // while the real one only moves on from 5 to 7.5.
  Time::SetTimeScale(2);
  eng.Step(0.25);
  EXPECT_FLOAT_EQ(game, 5.f);
  EXPECT_FLOAT_EQ(real, 7.5f);
}

TEST_F(TweenTest, KillWithAndWithoutComplete) {
  struct Case {
    bool complete;
    float value;
    int completes;
  };
  // A plain kill freezes the value at 5 and skips OnComplete; a completing kill jumps to 10 and
  // fires it. OnKill runs once in both cases.
  for (const Case c : {Case{false, 5.f, 0}, Case{true, 10.f, 1}}) {
    SCOPED_TRACE(c.complete);
    float v = 0;
    int completes = 0, kills = 0;
    auto t = Linear(v, 10, 1)->OnComplete([&] { ++completes; })->OnKill([&] { ++kills; });
    eng.Step(0.5);
    t->Kill(c.complete);
    EXPECT_FLOAT_EQ(v, c.value);
    EXPECT_EQ(completes, c.completes);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t->IsActive());
    t->Kill(true);  // a second kill does nothing
    eng.Step(1);
    EXPECT_FLOAT_EQ(v, c.value);
    EXPECT_EQ(kills, 1);
  }
}

TEST_F(TweenTest, KillCompleteBeforeStartStillReachesTheEnd) {
  float v = 1;
  int starts = 0;
  auto t = Linear(v, 10, 1)->SetDelay(5)->SetLoops(2, LoopType::Yoyo)->OnStart([&] { ++starts; });
  // Still inside its delay, the tween has not read its start value. Completing must therefore
  // start it first, which is why OnStart runs once although the delay never passed.
  t->Kill(true);
  EXPECT_EQ(starts, 1);
  EXPECT_FLOAT_EQ(v, 1.f);  // yoyo of two passes ends at the start
}

TEST_F(TweenTest, OwnerDestructionKillsTheTween) {
  auto* owner = GameObject::Create("owner");
  float v = 0;
  int completes = 0, kills = 0;
  auto t = Linear(v, 10, 1)->SetTarget(owner)->OnComplete([&] { ++completes; })->OnKill([&] { ++kills; });
  EXPECT_EQ(t->target(), owner);
  eng.Step(0.5);
  // Only requests the destruction; the next step carries it out, unlike DestroyImmediate.
  GameObject::Destroy(owner);
  eng.Step(0.25);  // destroy requested in the previous frame: carried out, tween killed
  float at = v;
  eng.Step(0.25);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(v, at);
  // 5 is the value reached before the request. The frame that destroys the owner must not move the
  // value beyond it, and the kill must not complete the tween.
  EXPECT_LE(v, 5.f);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, ShortcutOnDestroyedObjectNeverTouchesIt) {
  auto* obj = GameObject::Create("o");
  auto t = Tween::MoveLocal(obj, {100, 0, 0}, 1);
  eng.Step(0.1);
  // No frame runs between this and the kill, so the runner has had no chance to drop the tween and
  // Kill has to check the owner itself.
  GameObject::DestroyImmediate(obj);
  t->Kill(true);  // owner gone: no jump to the end (would write to the destroyed object)
  eng.Step(0.5);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, KillAllByTarget) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto t1 = Tween::MoveLocalX(a, 10, 1);
  auto t2 = Tween::Scale(a, 2.f, 1);
  auto t3 = Tween::MoveLocalX(b, 10, 1);
  auto inner = Tween::RotateZ(a, 90, 1);
  auto seq = Sequence::Create()->Append(inner);  // no target itself; holds one of a's
  eng.Step(0.5);
  // Counts t1, t2 and the tween inside the sequence. The sequence has no target, so it stays
  // active even though its only element is gone.
  EXPECT_EQ(Tween::KillAll(a, true), 3);
  EXPECT_FALSE(t1->IsActive());
  EXPECT_FALSE(t2->IsActive());
  EXPECT_FALSE(inner->IsActive());
  EXPECT_TRUE(t3->IsActive());
  EXPECT_TRUE(seq->IsActive());
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 10.f);
  EXPECT_FLOAT_EQ(a->transform().localScale().x, 2.f);
  EXPECT_FLOAT_EQ(a->transform().localRotationZ(), 90.f);
  // The two left are t3 and the sequence.
  EXPECT_EQ(Tween::KillAll(), 2);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, RelativeAndFrom) {
  float v = 5;
  // The end value becomes an offset from the start: 5 + 3 = 8.
  Linear(v, 3, 1)->SetRelative();
  eng.Step(2);
  EXPECT_FLOAT_EQ(v, 8.f);

  float w = 7;
  // The given value becomes the start, and the current one the end. The tween runs from 1 back to
  // 7 and is at 4 halfway.
  auto t = Linear(w, 1, 1)->From();
  EXPECT_FLOAT_EQ(w, 1.f);  // at once
  eng.Step(0.5);
  EXPECT_FLOAT_EQ(w, 4.f);
  eng.Step(1);
  EXPECT_FLOAT_EQ(w, 7.f);

  float r = 10;
  Linear(r, -4, 1)->From()->SetRelative();  // order of the two settings does not matter
  // 10 - 4 = 6. From() writes its value at once, so a SetRelative() that comes after it has to
  // correct what was already written.
  EXPECT_FLOAT_EQ(r, 6.f);
  eng.Step(2);
  EXPECT_FLOAT_EQ(r, 10.f);
}

TEST_F(TweenTest, PausePlayGotoRestart) {
  float v = 0;
  int completes = 0;
  // Without this the tween would be killed on completion and could not be restarted further down.
  auto t = Linear(v, 10, 1)->SetAutoKill(false)->OnComplete([&] { ++completes; });
  eng.Step(0.2);
  t->Pause();
  EXPECT_FALSE(t->IsPlaying());
  eng.Step(0.5);
  EXPECT_FLOAT_EQ(v, 2.f);
  // Moves the position and writes the value, but leaves the tween paused, so the next step changes
  // nothing.
  t->Goto(0.6f);
  EXPECT_FLOAT_EQ(v, 6.f);
  EXPECT_FALSE(t->IsPlaying());
  eng.Step(0.1);
  EXPECT_FLOAT_EQ(v, 6.f);
  t->Play();
  eng.Step(0.1);
  EXPECT_FLOAT_EQ(v, 7.f);
  eng.Step(1);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_TRUE(t->IsActive());  // no auto-kill
  t->Restart();
  EXPECT_FLOAT_EQ(v, 0.f);
  EXPECT_TRUE(t->IsPlaying());
  eng.Step(0.5);
  EXPECT_FLOAT_EQ(v, 5.f);
  t->Goto(5, true);  // past the end: completes
  EXPECT_FLOAT_EQ(v, 10.f);
  EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, TweensCreatedAndKilledInsideCallbacks) {
  float a = 0, b = 0;
  std::vector<TweenRef> spawned;
  TweenRef victim = Linear(b, 10, 5);
  // Declared before it is assigned, so that the callback can capture it by reference and see the
  // finished handle when it runs.
  TweenRef self;
  self = Linear(a, 10, 1)->OnUpdate([&] {
    // Create many (the runner's list must not be invalidated), kill another and itself.
    for (int i = 0; i < 64; ++i) spawned.push_back(Tween::To([] { return 0.f; }, [](float) {}, 1.f, 0.5f));
    victim->Kill();
    self->Kill();
  });
  eng.Step(0.1);
  EXPECT_FALSE(self->IsActive());
  EXPECT_FALSE(victim->IsActive());
  // 64 and not a multiple of it: the callback ran once, as the tween killed itself in its first
  // update.
  EXPECT_EQ(spawned.size(), 64u);
  for (auto& s : spawned) EXPECT_EQ(s->Elapsed(), 0.f);  // start from the next frame
  eng.Step(0.1);
  for (auto& s : spawned) EXPECT_NEAR(s->Elapsed(), 0.1f, 1e-6f);
  // Only the spawned tweens are left; the killed pair no longer counts.
  EXPECT_EQ(Tween::ActiveCount(), 64);
}

TEST_F(TweenTest, ChainFromOnCompleteAndRestartInsideCallback) {
  float v = 0;
  int restarts = 0;
  TweenRef t;
  t = Linear(v, 10, 1)->SetAutoKill(false)->OnComplete([&] {
    // The counter goes up on each completion, but only the first two restart the tween. The third
    // leaves it complete with the counter at 3.
    if (restarts++ < 2) t->Restart();
  });
  TweenRef next;
  // Ends 11 s after creation, 10 s of delay and 1 s of running, so it falls inside the 9 s step
  // below, which covers 3 s to 12 s.
  Linear(v, 10, 1)->SetDelay(10)->OnComplete([&] { next = Linear(v, 20, 1); });
  eng.Step(1);  // first completion: restarted
  eng.Step(1);  // second
  eng.Step(1);  // third: stays complete
  EXPECT_EQ(restarts, 3);
  EXPECT_TRUE(t->IsComplete());
  t->Kill();
  eng.Step(9);
  ASSERT_TRUE(next);
  eng.Step(0.5);
  // The chained tween starts at 10 in the frame after its creation, so 0.5 s brings it halfway to
  // 20. Had it been given the second left over from the long frame, it would already be finished.
  EXPECT_FLOAT_EQ(v, 15.f);
}

TEST_F(TweenTest, KilledTweensReleaseTheirFunctions) {
  float v = 0;
  std::weak_ptr<Tween> weak;
  {
    TweenRef t = Linear(v, 1, 1);
    // The callback holds a shared handle to the tween that owns it, so leaving the scope does not
    // free it. Only dropping the callbacks when the tween ends breaks the cycle and lets the weak
    // pointer expire.
    t->OnKill([t] {});  // a reference cycle through the callback
    weak = t;
  }
  eng.Step(2);
  EXPECT_TRUE(weak.expired());
}

TEST_F(TweenTest, ShortcutsOnObjects) {
  auto* parent = GameObject::Create("parent");
  parent->transform().SetLocalPosition({100, 0, 0});
  auto* child = GameObject::Create("child", parent);
  // Works in world space. The child starts at world x 100, under its parent, so halfway to 150 is
  // 125, which is 25 in local space.
  Tween::Move(child, {150, 20, 0}, 1)->SetEase(Ease::Linear);
  auto* rect = GameObject::Create("rect", nullptr, true);
  Tween::MoveAnchoredY(rect, 40, 1)->SetEase(Ease::Linear);
  auto* s = GameObject::Create("s");
  Tween::Scale(s, 3.f, 1)->SetEase(Ease::Linear);
  Tween::RotateZ(s, 90, 1)->SetEase(Ease::Linear);
  auto* x = GameObject::Create("x");
  x->transform().SetLocalPosition({0, 7, 1});
  Tween::MoveLocalX(x, 10, 1)->SetEase(Ease::Linear);
  // Only alpha may change, from 1 to 0; the colour channels stay as they are.
  Color c{0.2f, 0.4f, 0.6f, 1};
  Tween::FadeColor([&] { return c; }, [&](Color n) { c = n; }, 0, 1)->SetEase(Ease::Linear);

  eng.Step(0.5);
  EXPECT_NEAR(child->transform().position().x, 125, 1e-3);
  EXPECT_NEAR(child->transform().localPosition().x, 25, 1e-3);
  EXPECT_NEAR(child->transform().position().y, 10, 1e-3);
  EXPECT_NEAR(rect->transform().anchoredPosition().y, 20, 1e-3);
  EXPECT_NEAR(s->transform().localScale().x, 2, 1e-4);
  EXPECT_NEAR(s->transform().localRotationZ(), 45, 1e-3);
  EXPECT_NEAR(x->transform().localPosition().x, 5, 1e-4);
  EXPECT_EQ(x->transform().localPosition().y, 7.f);  // other axes untouched
  EXPECT_NEAR(c.a, 0.5f, 1e-5);
  EXPECT_EQ(c.r, 0.2f);
  // A null object still gives a handle that can be called, just one that is not active.
  EXPECT_EQ(Tween::MoveX(nullptr, 1, 1)->IsActive(), false);
}

TEST_F(TweenTest, VectorAndColorValues) {
  Vec2 a{0, 0};
  Vec3 b{1, 1, 1};
  Color c = Color::Black();
  Tween::To([&] { return a; }, [&](Vec2 v) { a = v; }, Vec2{10, -10}, 1)->SetEase(Ease::Linear);
  Tween::To([&] { return b; }, [&](Vec3 v) { b = v; }, Vec3{3, 3, 3}, 1)->SetEase(Ease::Linear);
  Tween::ColorTo([&] { return c; }, [&](Color v) { c = v; }, Color::White().WithAlpha(0), 1)->SetEase(Ease::Linear);
  eng.Step(0.5);
  // Exact comparison works because one half and these coordinates have exact float values.
  EXPECT_EQ(a, (Vec2{5, -5}));
  EXPECT_EQ(b, (Vec3{2, 2, 2}));
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
}

// A tween made in one engine does not leak into the next one (engines are often created at
// the same address).
TEST(TweenEngineTest, EachEngineStartsEmpty) {
  // Uses no fixture, since the fixture's own engine would stay alive and hide the state without an
  // engine. The variable sits outside the inner scopes because the tweens made there refer to it.
  float v = 0;
  {
    Engine e1;
    // Loops without end so that it is still running when its engine is destroyed.
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f)->SetLoops(-1);
    e1.Step(0.1);
    EXPECT_EQ(Tween::ActiveCount(), 1);
  }
  EXPECT_EQ(Tween::ActiveCount(), 0);
  Log::SetCapture(true);
  // Removes earlier messages, so that only the creation below can satisfy the check.
  Log::ClearCaptured();
  auto orphan = Tween::To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f);
  EXPECT_FALSE(orphan->IsActive());
  EXPECT_TRUE(Log::CapturedContains("no engine"));
  Log::SetCapture(false);
  float before = v;
  {
    Engine e2;
    float w = 0;
    Tween::To([&] { return w; }, [&](float x) { w = x; }, 10.f, 1.f)->SetEase(Ease::Linear);
    e2.Step(0.5);
    EXPECT_FLOAT_EQ(w, 5.f);
    EXPECT_EQ(v, before);  // the old engine's tween is gone
  }
}

// ---------------------------------------------------------------------------------------
// Sequences.

TEST_F(TweenTest, SequenceAppendJoinInsertLayout) {
  float a = -1, b = -1, c = -1, d = -1;
  auto seq = Sequence::Create()
                 ->Append(Linear(a, 1, 1))       // 0..1
                 ->Join(Linear(b, 1, 0.5f))      // 0..0.5
                 ->Append(Linear(c, 1, 1))       // 1..2
                 ->Insert(0.25f, Linear(d, 1, 0.5f));  // 0.25..0.75
  // Changed after the tweens were added: each one reads its start value when the sequence reaches
  // it, not when it is appended. With -1 as the start, a would be 0 at half time instead of 0.5.
  a = b = c = d = 0;
  EXPECT_FLOAT_EQ(seq->Duration(), 2.f);
  EXPECT_EQ(Tween::ActiveCount(), 1);  // the tweens run through the sequence
  eng.Step(0.5);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 1.f);
  EXPECT_FLOAT_EQ(d, 0.5f);
  EXPECT_EQ(c, 0.f);  // not reached
  // Now at 1.5 s: a and d are past their ends and c is halfway through its slot.
  eng.Step(1);
  EXPECT_FLOAT_EQ(a, 1.f);
  EXPECT_FLOAT_EQ(d, 1.f);
  EXPECT_FLOAT_EQ(c, 0.5f);
  eng.Step(1);
  EXPECT_FLOAT_EQ(c, 1.f);
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, SequencePrependAndIntervals) {
  float a = 0, b = 0;
  // Each prepend pushes the earlier elements back. The interval moves a to 0.5..1.5, then b moves
  // the gap and a by another 0.5 s.
  auto seq = Sequence::Create()->Append(Linear(a, 1, 1))->PrependInterval(0.5f)->Prepend(Linear(b, 1, 0.5f));
  // b 0..0.5, gap 0.5..1, a 1..2
  EXPECT_FLOAT_EQ(seq->Duration(), 2.f);
  eng.Step(0.75);
  EXPECT_FLOAT_EQ(b, 1.f);
  EXPECT_EQ(a, 0.f);
  eng.Step(0.75);
  EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(TweenTest, SequenceCallbacksFireInTimeOrderAcrossOneLongFrame) {
  std::vector<std::string> log;
  float a = 0, b = 0;
  auto seq = Sequence::Create();
  seq->Append(Linear(a, 1, 1)->OnComplete([&] { log.push_back("a done"); }))
      ->AppendCallback([&] { log.push_back("at 1"); })
      ->AppendInterval(0.5f)
      ->InsertCallback(0.25f, [&] { log.push_back("at 0.25"); })
      ->AppendCallback([&] { log.push_back("at 1.5"); })
      ->Append(Linear(b, 1, 1)->OnStart([&] { log.push_back("b start"); })->OnComplete([&] { log.push_back("b done"); }))
      ->InsertCallback(0, [&] { log.push_back("at 0"); })
      ->OnComplete([&] { log.push_back("sequence done"); });
  // Covers the whole sequence of 2.5 s in a single frame.
  eng.Step(100);
  // Ordered by time on the timeline, not by the order of the calls: "at 0" was added last and
  // comes first. At equal times the element added earlier goes first, so "a done" precedes "at 1",
  // and "at 1.5" precedes "b start".
  const std::vector<std::string> expected = {"at 0", "at 0.25", "a done", "at 1", "at 1.5", "b start", "b done", "sequence done"};
  EXPECT_EQ(log, expected);
  EXPECT_FLOAT_EQ(a, 1.f);
  EXPECT_FLOAT_EQ(b, 1.f);
}

TEST_F(TweenTest, SequenceCallbacksSeeTheTweensAtTheirTime) {
  float a = 0;
  std::vector<float> seen;
  Sequence::Create()
      ->Append(Linear(a, 10, 1))
      ->InsertCallback(0.3f, [&] { seen.push_back(a); })
      ->InsertCallback(0.6f, [&] { seen.push_back(a); });
  // The sequence has to stop at each callback's time and bring its tweens there before calling it.
  // Moving the tweens by the full frame first would show 10 both times.
  eng.Step(5);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0], 3.f, 1e-4f);
  EXPECT_NEAR(seen[1], 6.f, 1e-4f);
}

TEST_F(TweenTest, SequenceRestartLoopsRewindAndFireCallbacksOncePerPass) {
  float x = 0;
  int calls = 0, steps = 0;
  auto seq = Sequence::Create()
                 ->Append(Linear(x, 100, 1))
                 ->Append(Linear(x, 0, 1))  // starts from 100
                 ->InsertCallback(0.5f, [&] { ++calls; })
                 ->SetLoops(3)
                 ->OnStepComplete([&] { ++steps; });
  eng.Step(1.5);
  EXPECT_FLOAT_EQ(x, 50.f);
  // 2.25 s in all. The callback at 0.5 has not been reached in this pass, so its count stays at 1.
  eng.Step(0.75);  // 0.25 into the second pass: first tween again from 0
  EXPECT_FLOAT_EQ(x, 25.f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(steps, 1);
  eng.Step(100);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(steps, 3);
  EXPECT_FLOAT_EQ(x, 0.f);
  EXPECT_FALSE(seq->IsActive());
}

// Several tweens on one value: a new pass shows the earliest start value until the first
// tween is reached again.
TEST_F(TweenTest, SequenceRestartRewindsLatestFirst) {
  float x = 0;
  Sequence::Create()
      ->AppendInterval(0.5f)
      ->Append(Linear(x, 100, 1))
      ->Append(Linear(x, 40, 1))
      ->SetLoops(2);
  // The rewind undoes the later tween first, which writes 100, then the earlier one, which writes
  // 0. In the opposite order x would show 100 during the gap.
  eng.Step(2.75);  // 0.25 into the second pass, inside the leading gap
  EXPECT_FLOAT_EQ(x, 0.f);
  eng.Step(0.5);
  EXPECT_FLOAT_EQ(x, 25.f);
}

TEST_F(TweenTest, SequenceYoyoPlaysBackwards) {
  float a = 0, b = 0;
  std::vector<std::string> log;
  auto seq = Sequence::Create()
                 ->Append(Linear(a, 10, 1))
                 ->Append(Linear(b, 10, 1))
                 ->InsertCallback(0.5f, [&] { log.push_back("early"); })
                 ->InsertCallback(1.5f, [&] { log.push_back("late"); })
                 ->SetLoops(2, LoopType::Yoyo);
  // The second pass runs backwards, so the place on the timeline is 4 - 2.5 = 1.5. Callbacks fire
  // again on the way back, in reverse order.
  eng.Step(2.5);  // back 0.5 s: b halfway back, a still at its end
  EXPECT_FLOAT_EQ(b, 5.f);
  EXPECT_FLOAT_EQ(a, 10.f);
  eng.Step(1);  // at 0.5 of the timeline
  EXPECT_FLOAT_EQ(b, 0.f);
  EXPECT_FLOAT_EQ(a, 5.f);
  eng.Step(10);
  EXPECT_FLOAT_EQ(a, 0.f);
  const std::vector<std::string> expected = {"early", "late", "late", "early"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, SequenceDelayAndRealTime) {
  float a = 0;
  // Both settings are made on the sequence and apply to the tween in it. The delay counts real
  // time as well, so at 0.75 s the tween has run for 0.25 s with game time stopped.
  Sequence::Create()->Append(Linear(a, 10, 1))->SetDelay(0.5f)->SetUpdate(true);
  Time::SetTimeScale(0);
  eng.Step(0.25);
  EXPECT_EQ(a, 0.f);
  eng.Step(0.5);
  EXPECT_FLOAT_EQ(a, 2.5f);
}

TEST_F(TweenTest, SequenceKillCompleteFiresTheRestInOrder) {
  std::vector<std::string> log;
  float a = 0, b = 0;
  int childKills = 0;
  auto seq = Sequence::Create()
                 ->Append(Linear(a, 1, 1)->OnKill([&] { ++childKills; }))
                 ->AppendCallback([&] { log.push_back("mid"); })
                 ->Append(Linear(b, 1, 1)->OnComplete([&] { log.push_back("b done"); }))
                 ->OnComplete([&] { log.push_back("done"); })
                 ->OnKill([&] { log.push_back("killed"); });
  eng.Step(0.5);
  // Plays out the remaining timeline with its callbacks before the sequence's own OnComplete, and
  // OnKill comes last. The elements are killed along with the sequence.
  seq->Kill(true);
  const std::vector<std::string> expected = {"mid", "b done", "done", "killed"};
  EXPECT_EQ(log, expected);
  EXPECT_FLOAT_EQ(a, 1.f);
  EXPECT_FLOAT_EQ(b, 1.f);
  EXPECT_EQ(childKills, 1);
}

TEST_F(TweenTest, SequenceKillStopsItsTweens) {
  float a = 0;
  auto inner = Linear(a, 10, 1);
  auto seq = Sequence::Create()->Append(inner);
  eng.Step(0.5);
  seq->Kill();
  eng.Step(0.5);
  // Stays where the kill left it, and the element's own handle reports inactive too.
  EXPECT_FLOAT_EQ(a, 5.f);
  EXPECT_FALSE(inner->IsActive());
}

TEST_F(TweenTest, SequenceRefusesLateOrInvalidAdditions) {
  Log::SetCapture(true);
  Log::ClearCaptured();
  float a = 0;
  auto running = Linear(a, 1, 1);
  eng.Step(0.1);  // started
  auto seq = Sequence::Create()->Append(running);
  // A tween that has already run on its own is refused, so the sequence stays empty.
  EXPECT_EQ(seq->elementCount(), 0u);
  auto other = Sequence::Create()->Append(Linear(a, 1, 1));
  auto t = Linear(a, 1, 1);
  seq->Append(t);
  other->Append(t);  // already in a sequence
  // The tween belongs to the other sequence by now, so the count stays at the one it had. Below,
  // adding a sequence to itself is refused in the same way.
  EXPECT_EQ(other->elementCount(), 1u);
  seq->Append(seq);
  EXPECT_EQ(seq->elementCount(), 1u);
  // Starts the sequence, which closes it to additions; the interval after it must not lengthen it
  // beyond 1 s.
  eng.Step(0.1);
  seq->AppendInterval(5);  // after start
  EXPECT_FLOAT_EQ(seq->Duration(), 1.f);
  EXPECT_TRUE(Log::CapturedContains("sequence:"));
  Log::SetCapture(false);
}

TEST_F(TweenTest, SequenceCallbacksMayCreateAndKillTweens) {
  float a = 0, b = 0;
  TweenRef made;
  TweenRef sibling = Linear(b, 10, 10);
  SequenceRef seq;
  seq = Sequence::Create()
            ->Append(Linear(a, 1, 1))
            ->InsertCallback(0.5f, [&] {
              made = Linear(b, 1, 1);
              sibling->Kill();
            })
            ->InsertCallback(0.7f, [&] { seq->Kill(); })  // the sequence kills itself midway
            ->InsertCallback(0.9f, [&] { ADD_FAILURE() << "ran after the kill"; });
  // One frame reaches all three callbacks' times, but the kill at 0.7 ends the walk there: a stays
  // at 0.7 and the last callback does not run.
  eng.Step(5);
  EXPECT_FALSE(seq->IsActive());
  EXPECT_NEAR(a, 0.7f, 1e-5f);
  ASSERT_TRUE(made);
  // Still active although the frame was longer than its 1 s, because a tween made during a step
  // begins with the next one.
  EXPECT_TRUE(made->IsActive());
  EXPECT_FALSE(sibling->IsActive());
}

TEST_F(TweenTest, NestedSequences) {
  float a = 0, b = 0;
  std::vector<std::string> log;
  auto inner = Sequence::Create()
                   ->Append(Linear(a, 1, 1))
                   ->AppendCallback([&] { log.push_back("inner"); });
  auto outer = Sequence::Create()
                   ->AppendInterval(0.5f)
                   ->Append(inner)
                   ->AppendCallback([&] { log.push_back("outer"); })
                   ->Append(Linear(b, 1, 1))
                   ->SetLoops(2);
  // The length of one pass, 0.5 + 1 + 1, without counting the two loops.
  EXPECT_FLOAT_EQ(outer->Duration(false), 2.5f);
  eng.Step(1);
  EXPECT_FLOAT_EQ(a, 0.5f);
  // Rewinding the outer sequence has to reach into the inner one, otherwise a would still show 1
  // here.
  eng.Step(2);  // 0.5 into the second pass: inner rewound
  EXPECT_FLOAT_EQ(a, 0.f);
  EXPECT_FLOAT_EQ(b, 0.f);
  eng.Step(10);
  const std::vector<std::string> expected = {"inner", "outer", "inner", "outer"};
  EXPECT_EQ(log, expected);
  EXPECT_FLOAT_EQ(a, 1.f);
  EXPECT_FLOAT_EQ(b, 1.f);
}

TEST_F(TweenTest, SequenceGotoAndRestart) {
  float a = 0, b = 0;
  int calls = 0;
  auto seq = Sequence::Create()
                 ->Append(Linear(a, 10, 1))
                 ->AppendCallback([&] { ++calls; })
                 ->Append(Linear(b, 10, 1))
                 ->SetAutoKill(false);
  seq->Goto(1.5f);  // skips the callback silently
  EXPECT_FLOAT_EQ(a, 10.f);
  EXPECT_FLOAT_EQ(b, 5.f);
  EXPECT_EQ(calls, 0);
  // Going back rewinds b to its start and puts a at half way again.
  seq->Goto(0.5f);  // backwards
  EXPECT_FLOAT_EQ(a, 5.f);
  EXPECT_FLOAT_EQ(b, 0.f);
  seq->Play();
  // Playing from 0.5 to 1.5 passes the callback at 1, which now fires, unlike during the jump.
  eng.Step(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(b, 5.f);
  seq->Restart();
  EXPECT_FLOAT_EQ(a, 0.f);
  EXPECT_FLOAT_EQ(b, 0.f);
  eng.Step(5);
  // Restart rewinds the callback too, so the second run counts it once more.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(seq->IsComplete());
}

TEST_F(TweenTest, SequenceTweenWithDestroyedOwnerIsSkipped) {
  auto* o = GameObject::Create("o");
  float b = 0;
  auto moving = Tween::MoveLocalX(o, 10, 1);
  auto seq = Sequence::Create()->Append(moving)->Join(Linear(b, 1, 1));
  eng.Step(0.25);
  GameObject::DestroyImmediate(o);
  eng.Step(0.25);
  EXPECT_FALSE(moving->IsActive());
  EXPECT_TRUE(seq->IsActive());
  // Only the tween whose owner is gone drops out; the one joined to it keeps its pace.
  EXPECT_FLOAT_EQ(b, 0.5f);
}

}  // namespace
