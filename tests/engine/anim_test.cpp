/*
 * Drives the animator through clips whose values can be worked out by hand, then checks the curves
 * and the JSON form beneath it. A controller holds clips made of curves, and layers whose states
 * name a clip and a speed; Play picks a state, and Update, or the engine's Step, advances it and
 * writes the sampled values to objects and components. Component properties are reached through a
 * registry shared by all animators, so the fixture registers its own before each test and removes
 * it afterwards. Most animator tests call Update by hand for exact times, while those about the
 * frame loop go through Step.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// A component with an animatable alpha, registered as "Fader".
class Fader : public Component {
 public:
  // It starts at 1 so that a written 0, the first value of the Show clip, can be told from an
  // untouched field.
  float alpha = 1;
};

// Builds view > panel > title with the animator on the view, so curve paths are relative to the
// view and an empty path means the view itself. The controller's states share clips on purpose, to
// tell a state's name and speed from those of its clip.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes before the first Play, since a curve on an unregistered property is
    // skipped and logged.
    AnimationProperties::Register<Fader>("Fader", "alpha", [](Fader& f) { return f.alpha; },
                                         [](Fader& f, float a) { f.alpha = a; });
    root = GameObject::Create("view", nullptr, true);
    panel = GameObject::Create("panel", root, true);
    title = GameObject::Create("title", panel, true);
    fader = root->AddComponent<Fader>();
    anim = root->AddComponent<Animator>();

    auto c = std::make_shared<AnimatorController>();
    // Slide moves x by 10 per second, so x / 10 reads as the time reached in the clip.
    c->AddClip("Slide", 1).AddCurve("", "localPosition.x").AddKey(0, 0).AddKey(1, 10);
    c->AddClip("Spin", 2, true).AddCurve("", "localRotation.z").AddKey(0, 0).AddKey(2, 360);
    AnimationClip& show = c->AddClip("Show", 0.5f);
    show.AddCurve("panel/title", "anchoredPosition.y").AddKey(0, -20).AddKey(0.5f, 0);
    show.AddCurve("", "alpha", "Fader").AddKey(0, 0).AddKey(0.5f, 1);
    // Constant keys do not blend: the panel stays inactive until 0.25 s and then switches on in
    // one step.
    show.AddCurve("panel", "active").AddKey(0, 0, KeyMode::Constant).AddKey(0.25f, 1, KeyMode::Constant);
    AnimatorLayer& base = c->AddLayer("Base Layer");
    base.AddState("Slide", "Slide");
    base.AddState("Spin", "Spin");
    base.AddState("Show", "Show");
    base.AddState("FastSlide", "Slide", 2);
    // Nudge exists in this layer alone, which is what the tests of layer lookup rest on.
    c->AddLayer("Overlay").AddState("Nudge", "Slide", 0.5f);
    controller = c;
    anim->SetController(controller);
  }
  // The registry outlives the fixture, and a test may have put in a setter that captures its own
  // locals; leaving it registered would let a later test call into a dead frame.
  void TearDown() override { AnimationProperties::Unregister("Fader", "alpha"); }

  // Declared first, so the engine exists before SetUp creates any object and outlives the other
  // members.
  Engine eng;
  GameObject* root = nullptr;
  GameObject* panel = nullptr;
  GameObject* title = nullptr;
  Fader* fader = nullptr;
  Animator* anim = nullptr;
  std::shared_ptr<AnimatorController> controller;
};

float X(GameObject* g) { return g->transform().localPosition().x; }

TEST_F(AnimatorTest, LayersStatesAndClips) {
  EXPECT_EQ(anim->layerCount(), 2);
  EXPECT_EQ(anim->GetLayerIndex("Base Layer"), 0);
  EXPECT_EQ(anim->GetLayerIndex("Overlay"), 1);
  EXPECT_EQ(anim->GetLayerIndex("Nope"), -1);
  EXPECT_EQ(anim->GetLayerName(1), "Overlay");
  EXPECT_TRUE(anim->HasState("Slide", 0));
  EXPECT_FALSE(anim->HasState("Nudge", 0));
  EXPECT_TRUE(anim->HasState("Nudge", 1));
  // Layer -1 searches every layer, while an index out of range simply finds nothing.
  EXPECT_TRUE(anim->HasState("Nudge", -1));
  EXPECT_FALSE(anim->HasState("Slide", 5));
  // Five states are built on three clips, so this list counts clips and not states.
  ASSERT_EQ(anim->clips().size(), 3u);
  EXPECT_EQ(anim->clips()[1].name, "Spin");
  EXPECT_FLOAT_EQ(anim->clips()[1].length, 2.f);
  EXPECT_TRUE(anim->clips()[1].loop);
  EXPECT_FALSE(anim->GetCurrentStateInfo(0).valid);  // no default state: idle
}

TEST_F(AnimatorTest, PlayFromNormalizedTimeAppliesAtOnceWithUpdateZero) {
  ASSERT_TRUE(anim->Play("Slide", 0, 0.5f));
  EXPECT_EQ(X(root), 0.f);  // Play alone writes nothing
  // An update of zero seconds writes the current sample without moving time on, so a view can take
  // its first frame at once.
  anim->Update(0);
  EXPECT_FLOAT_EQ(X(root), 5.f);
  auto info = anim->GetCurrentStateInfo(0);
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(info.name, "Slide");
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(info.length, 1.f);
  EXPECT_TRUE(anim->IsInState("Slide"));
}

// Slide lasts 1 s: the first update ends at 0.75, the second crosses the end at 1.75 and the third
// goes on to 2.75.
TEST_F(AnimatorTest, NonLoopingStateHoldsItsLastFrameAndReportsTheEndOnce) {
  std::vector<std::string> finished;
  anim->onStateFinished = [&](const std::string& s, int layer) { finished.push_back(s + "@" + std::to_string(layer)); };
  anim->Play("Slide");
  anim->Update(0.75f);
  EXPECT_FLOAT_EQ(X(root), 7.5f);
  EXPECT_TRUE(finished.empty());
  anim->Update(1);
  EXPECT_FLOAT_EQ(X(root), 10.f);
  // Moving the object away shows whether the finished state still writes: back to 10 means it
  // holds, and staying at 3 after Stop means it let go.
  root->transform().SetLocalPosition({3, 0, 0});
  anim->Update(1);
  EXPECT_FLOAT_EQ(X(root), 10.f);  // held: still written
  // The time runs on past the end unclamped, so a value above 1 tells that a state which does not
  // loop has finished.
  EXPECT_GT(anim->GetCurrentStateInfo(0).normalizedTime, 2.f);
  EXPECT_EQ(finished, std::vector<std::string>{"Slide@0"});
  anim->Stop();
  root->transform().SetLocalPosition({3, 0, 0});
  anim->Update(1);
  EXPECT_FLOAT_EQ(X(root), 3.f);  // released
  EXPECT_FALSE(anim->GetCurrentStateInfo(0).valid);
}

TEST_F(AnimatorTest, LoopingStateWrapsAndStateSpeedScalesTime) {
  anim->Play("Spin");
  anim->Update(2.5f);
  // 2.5 s wraps to 0.5 s of the 2 s clip, a quarter of 360 degrees.
  EXPECT_FLOAT_EQ(root->transform().localRotationZ(), 90.f);  // 0.5 s into the second lap
  anim->Play("FastSlide");
  anim->Update(0.25f);
  // The state's speed of 2 turns 0.25 s into 0.5 s of Slide, hence 5.
  EXPECT_FLOAT_EQ(X(root), 5.f);
  anim->SetSpeed(0.5f);
  anim->Update(0.5f);  // 0.5 * 0.5 * 2 = 0.5 more
  EXPECT_FLOAT_EQ(X(root), 10.f);
}

TEST_F(AnimatorTest, MissingStateIsRefusedAndKeepsTheCurrentOne) {
  Log::SetCapture(true);
  Log::ClearCaptured();
  anim->Play("Slide", 0, 0.2f);
  EXPECT_FALSE(anim->Play("Nope"));
  // Naming a layer limits the search to it; there is no fallback to the others.
  EXPECT_FALSE(anim->Play("Nudge", 0));  // exists only in layer 1
  EXPECT_FALSE(anim->Play("Slide", 7));
  EXPECT_TRUE(Log::CapturedContains("no state \"Nope\""));
  Log::SetCapture(false);
  anim->Update(0);
  // Still 0.2 * 10: the three refused calls changed neither the state nor its time.
  EXPECT_FLOAT_EQ(X(root), 2.f);
  EXPECT_EQ(anim->GetCurrentStateInfo(0).name, "Slide");

  Animator* bare = GameObject::Create("bare")->AddComponent<Animator>();
  EXPECT_FALSE(bare->Play("Slide"));
  bare->Update(1);  // no controller: nothing happens
}

TEST_F(AnimatorTest, PlayWithoutLayerFindsTheStateInAnyLayer) {
  ASSERT_TRUE(anim->Play("Nudge"));
  EXPECT_TRUE(anim->IsInState("Nudge", 1));
  // Only the layer that owns the state starts; layer 0 stays idle.
  EXPECT_FALSE(anim->GetCurrentStateInfo(0).valid);
}

TEST_F(AnimatorTest, CurvesReachChildrenComponentsAndActivity) {
  anim->Play("Show");
  anim->Update(0);
  // The title is written although its parent has just been made inactive: an inactive object still
  // takes its animated values.
  EXPECT_FLOAT_EQ(title->transform().anchoredPosition().y, -20.f);
  EXPECT_FLOAT_EQ(fader->alpha, 0.f);
  EXPECT_FALSE(panel->activeSelf());
  anim->Update(0.25f);
  // Half of the 0.5 s clip has passed, so y is midway from -20 to 0 and alpha is 0.5. The panel's
  // switch lands exactly on its key, which already counts as reached.
  EXPECT_FLOAT_EQ(title->transform().anchoredPosition().y, -10.f);
  EXPECT_FLOAT_EQ(fader->alpha, 0.5f);
  EXPECT_TRUE(panel->activeSelf());
  anim->Update(1);
  EXPECT_FLOAT_EQ(fader->alpha, 1.f);
  EXPECT_FLOAT_EQ(title->transform().anchoredPosition().y, 0.f);
}

// Three curves have no usable target, for three different reasons, and the fourth is sound. Each
// is skipped by itself, so one bad path must not stop the rest of the clip.
TEST_F(AnimatorTest, MissingTargetsAreSkippedAndLogged) {
  auto c = std::make_shared<AnimatorController>();
  AnimationClip& clip = c->AddClip("C", 1);
  clip.AddCurve("ghost", "localScale.x").AddKey(0, 5);
  clip.AddCurve("", "alpha", "Unregistered").AddKey(0, 5);
  clip.AddCurve("panel", "alpha", "Fader").AddKey(0, 5);  // panel has no Fader
  clip.AddCurve("", "localScale.y").AddKey(0, 5);
  c->AddLayer("L").AddState("C", "C");
  Log::SetCapture(true);
  Log::ClearCaptured();
  anim->SetController(c);
  ASSERT_TRUE(anim->Play("C"));
  anim->Update(0);
  EXPECT_TRUE(Log::CapturedContains("no object at path \"ghost\""));
  EXPECT_TRUE(Log::CapturedContains("Unregistered.alpha is not registered"));
  EXPECT_TRUE(Log::CapturedContains("no Fader on"));
  Log::SetCapture(false);
  EXPECT_FLOAT_EQ(root->transform().localScale().y, 5.f);
  // The curve for the missing child must not fall back to the view, whose x scale therefore stays
  // 1.
  EXPECT_FLOAT_EQ(root->transform().localScale().x, 1.f);
}

TEST_F(AnimatorTest, DestroyedTargetIsSkipped) {
  anim->Play("Show");
  anim->Update(0);
  GameObject::DestroyImmediate(title);
  anim->Update(0.1f);  // must not touch the destroyed child
  // 0.1 s of 0.5 s gives 0.2: the curves after the lost target are still written.
  EXPECT_FLOAT_EQ(fader->alpha, 0.2f);
}

// Each step is worth 2.5 in x when time runs. A zero time scale, a disabled component and an
// inactive object each hold the state where it is without resetting it, so x goes on from the same
// place.
TEST_F(AnimatorTest, FrameLoopSamplesInGameTimeWhileEnabled) {
  anim->Play("Slide");
  eng.Step(0.25);
  EXPECT_FLOAT_EQ(X(root), 2.5f);
  Time::SetTimeScale(0);
  eng.Step(0.25);
  EXPECT_FLOAT_EQ(X(root), 2.5f);
  Time::SetTimeScale(1);
  anim->SetEnabled(false);
  eng.Step(0.25);
  EXPECT_FLOAT_EQ(X(root), 2.5f);
  anim->SetEnabled(true);
  eng.Step(0.25);
  EXPECT_FLOAT_EQ(X(root), 5.f);
  root->SetActive(false);
  eng.Step(0.25);
  root->SetActive(true);
  EXPECT_FLOAT_EQ(X(root), 5.f);
  // Unscaled mode ignores the time scale, so the state moves on from 5 to 7.5 even with the scale
  // at 0.
  anim->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  Time::SetTimeScale(0);
  eng.Step(0.25);
  EXPECT_FLOAT_EQ(X(root), 7.5f);
}

// The animator writes after every LateUpdate: a value set in LateUpdate is overridden.
TEST_F(AnimatorTest, SamplesAfterLateUpdate) {
  // Were the animator sampled before LateUpdate, x would end at 99 and not at 0.75 * 10.
  struct Mover : Component {
    void LateUpdate() override { transform().SetLocalPosition({99, 0, 0}); }
  };
  root->AddComponent<Mover>();
  anim->Play("Slide");
  eng.Step(0.5);
  eng.Step(0.25);
  EXPECT_FLOAT_EQ(X(root), 7.5f);
}

TEST_F(AnimatorTest, LaterLayerWinsOnTheSameProperty) {
  // Layer 0 writes 10, the end of Slide, and layer 1 then writes 2.5 over it; the values are
  // replaced, not blended or added.
  anim->Play("Slide", 0, 1);
  anim->Play("Nudge", 1, 0);
  anim->Update(0.5f);  // Nudge at speed 0.5: 0.25 of Slide
  EXPECT_FLOAT_EQ(X(root), 2.5f);
}

TEST_F(AnimatorTest, DefaultStatePlaysWhenTheControllerIsSet) {
  // A copy, so that the fixture's controller, which the animator still holds, is left as it was.
  auto c = std::make_shared<AnimatorController>(*controller);
  c->layers[0].defaultState = "Spin";
  anim->SetController(c);
  // Setting the controller is enough to enter the default state; neither Play nor Update is
  // called.
  EXPECT_TRUE(anim->IsInState("Spin"));
}

TEST_F(AnimatorTest, CallbackMayPlayAnotherStateOrDestroyTheObject) {
  anim->onStateFinished = [&](const std::string& s, int) {
    if (s == "Slide") anim->Play("Show");
  };
  anim->Play("Slide");
  // Slide ends a second before this update does, and the callback starts Show from inside it. None
  // of the time left over goes to the new state: the next 0.25 s brings alpha to 0.5, not to 1.
  anim->Update(2);
  EXPECT_TRUE(anim->IsInState("Show"));
  anim->Update(0.25f);
  EXPECT_FLOAT_EQ(fader->alpha, 0.5f);

  // The callback destroys the object that owns the running animator, so Update must not touch its
  // own members after the call. From here on the fixture's pointers into the view are dead.
  anim->onStateFinished = [&](const std::string&, int) { GameObject::DestroyImmediate(root); };
  anim->Update(1);
  eng.Step(0.1);  // the destroyed animator is no longer sampled
}

TEST_F(AnimatorTest, SetterThatReplaysTheAnimatorIsSafe) {
  int calls = 0;
  AnimationProperties::Register<Fader>("Fader", "alpha", [](Fader& f) { return f.alpha; },
                                       [&](Fader& f, float a) {
                                         f.alpha = a;
                                         // Play swaps the bound curves while Update is still going
                                         // through them. The counter limits this to the first
                                         // write, so Slide is started once.
                                         if (calls++ == 0) anim->Play("Slide");  // rebinds mid-write
                                       });
  anim->Play("Show");
  // This update writes alpha and so starts Slide; the next one carries Slide to 0.5 s, where x is
  // 5.
  anim->Update(0);
  anim->Update(0.5f);
  EXPECT_TRUE(anim->IsInState("Slide"));
  EXPECT_FLOAT_EQ(X(root), 5.f);
}

// Two engines live one after the other and share one controller. The second round fails if an
// animator is registered with anything tied to the first engine.
TEST(AnimatorEngineTest, EachEngineSamplesItsOwnAnimators) {
  auto c = std::make_shared<AnimatorController>();
  c->AddClip("S", 1).AddCurve("", "localPosition.x").AddKey(0, 0).AddKey(1, 10);
  c->AddLayer("Base Layer").AddState("S", "S");
  for (int round = 0; round < 2; ++round) {
    Engine e;
    auto* g = GameObject::Create("g");
    auto* a = g->AddComponent<Animator>();
    a->SetController(c);
    a->Play("S");
    e.Step(0.5);
    EXPECT_FLOAT_EQ(g->transform().localPosition().x, 5.f) << "round " << round;
  }
}

// ---------------------------------------------------------------------------------------
// Curves.

TEST(AnimationCurveTest, InterpolationModes) {
  AnimationCurve linear;
  // Keys are kept sorted by time whatever the order they are added in, as evaluation depends on
  // it.
  linear.AddKey(1, 10).AddKey(0, 0).AddKey(2, 0);  // inserted out of order
  ASSERT_EQ(linear.keys.size(), 3u);
  EXPECT_EQ(linear.keys[0].time, 0.f);
  struct Case {
    float t, expected;
  };
  // Between keys the value runs straight, 5 at 0.5 and at 1.5; before the first key and after the
  // last it stays at the nearest key's value.
  for (auto c : {Case{-1, 0}, Case{0.5f, 5}, Case{1, 10}, Case{1.5f, 5}, Case{3, 0}})
    EXPECT_FLOAT_EQ(linear.Evaluate(c.t), c.expected) << c.t;

  AnimationCurve step;
  step.AddKey(0, 1, KeyMode::Constant).AddKey(1, 2, KeyMode::Constant);
  EXPECT_EQ(step.Evaluate(0.99f), 1.f);
  // A constant key holds up to the next key's time, and at that very time the new value already
  // applies.
  EXPECT_EQ(step.Evaluate(1.f), 2.f);

  AnimationCurve smooth;
  // The last two numbers are the incoming and the outgoing tangent; both flat here, which gives an
  // ease in and out.
  Keyframe a{0, 0, KeyMode::Smooth, 0, 0}, b{1, 1, KeyMode::Smooth, 0, 0};
  smooth.AddKey(a).AddKey(b);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  // With s = 0.25 this is 0.1875 - 0.03125.
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
  Keyframe c{0, 0, KeyMode::Smooth, 0, 2}, d{1, 2, KeyMode::Smooth, 2, 0};  // straight line
  AnimationCurve line;
  line.AddKey(c).AddKey(d);
  EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 0.5f);

  AnimationCurve autoT;  // automatic tangents: interior slope from the neighbours
  autoT.AddKey(0, 0, KeyMode::Smooth).AddKey(1, 1, KeyMode::Smooth).AddKey(2, 2, KeyMode::Smooth);
  EXPECT_NEAR(autoT.Evaluate(1.f), 1.f, 1e-6f);
  // The neighbours give the middle key a slope of 1; with a flat tangent there the value at 1.1
  // would be below 1.03.
  EXPECT_GT(autoT.Evaluate(1.1f), 1.05f);  // keeps rising through the middle key
  // A curve without keys evaluates to 0.
  EXPECT_EQ(AnimationCurve{}.Evaluate(1), 0.f);
}

// ---------------------------------------------------------------------------------------
// JSON.

const char* kExample = R"({"layers":[{"name":"Base Layer","states":[{"name":"OnEnter","clip":"OnEnter"}]}],
  "clips":[{"name":"OnEnter","length":0.3,"loop":false,
  "curves":[{"path":"","property":"localScale.x","keys":[[0,0.92],[0.3,1]]}]}]})";

TEST(AnimatorControllerJsonTest, ParsesTheDocumentedExample) {
  std::string err;
  auto c = AnimatorController::FromJson(nlohmann::json::parse(kExample), &err);
  ASSERT_TRUE(c) << err;
  ASSERT_EQ(c->layers.size(), 1u);
  EXPECT_EQ(c->layers[0].name, "Base Layer");
  ASSERT_EQ(c->layers[0].states.size(), 1u);
  EXPECT_EQ(c->layers[0].states[0].clip, "OnEnter");
  const AnimationClip* clip = c->FindClip("OnEnter");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length, 0.3f);
  ASSERT_EQ(clip->curves.size(), 1u);
  // Halfway through 0.3 s the scale is halfway from 0.92 to 1.
  EXPECT_NEAR(clip->curves[0].Evaluate(0.15f), 0.96f, 1e-6f);
}

TEST(AnimatorControllerJsonTest, RoundTripKeepsEverything) {
  // Optional parts are left out in places (speed, length, default state, component), and keys come
  // both as arrays and as objects, so defaults and both spellings are covered.
  const char* doc = R"({"layers":[
      {"name":"Base Layer","defaultState":"Idle","states":[
        {"name":"Idle","clip":"Idle","speed":0.5},{"name":"Hit","clip":"Hit"}]},
      {"name":"FX","states":[{"name":"Glow","clip":"Idle"}]}],
    "clips":[
      {"name":"Idle","length":2,"loop":true,"curves":[
        {"path":"a/b","property":"localRotation.z","mode":"smooth","keys":[[0,0],[1,90,3,4],[2,0]]}]},
      {"name":"Hit","curves":[
        {"path":"","component":"Fader","property":"alpha","keys":[[0,1],{"t":0.1,"v":0,"mode":"constant"},[0.4,1]]},
        {"path":"x","property":"active","mode":"constant","keys":[[0.4,1],[0,0]]}]}]})";
  std::string err;
  auto c = AnimatorController::FromJson(nlohmann::json::parse(doc), &err);
  ASSERT_TRUE(c) << err;
  const AnimationClip* hit = c->FindClip("Hit");
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->length, 0.4f);  // from the keys
  EXPECT_EQ(hit->curves[1].keys[0].time, 0.f);  // sorted on load
  EXPECT_EQ(hit->curves[0].keys[1].mode, KeyMode::Constant);
  // An array key reads as time, value, incoming tangent, outgoing tangent.
  EXPECT_EQ(c->FindClip("Idle")->curves[0].keys[1].outTangent, 4.f);

  nlohmann::json once = c->ToJson();
  auto again = AnimatorController::FromJson(once, &err);
  ASSERT_TRUE(again) << err;
  // Equal JSON alone would not notice a field that ToJson leaves out both times, so the checks
  // below compare the reloaded values themselves.
  EXPECT_EQ(again->ToJson(), once);
  EXPECT_EQ(again->layers[0].defaultState, "Idle");
  EXPECT_FLOAT_EQ(again->layers[0].states[0].speed, 0.5f);
  for (float t : {0.f, 0.3f, 0.7f, 1.f, 1.5f})
    EXPECT_EQ(again->FindClip("Idle")->curves[0].Evaluate(t), c->FindClip("Idle")->curves[0].Evaluate(t));
}

// Every text here is valid JSON, so the refusal comes from FromJson: it returns null and gives a
// reason. The reasons are matched as parts of the message, so rewording a message means changing
// this table too.
TEST(AnimatorControllerJsonTest, MalformedDocumentsAreRejectedWithAReason) {
  struct Case {
    const char* doc;
    const char* reason;
  };
  const Case cases[] = {
      {R"([])", "must be an object"},
      {R"({"layers":[{"name":"L","states":[{"name":"S","clip":"Missing"}]}]})", "unknown clip \"Missing\""},
      {R"({"clips":[{"name":"C"}],"layers":[{"name":"L","states":[{"name":"S","clip":"C"},{"name":"S","clip":"C"}]}]})",
       "duplicate state"},
      {R"({"clips":[{"name":"C"},{"name":"C"}]})", "duplicate clip"},
      {R"({"layers":[{"name":"L"},{"name":"L"}]})", "duplicate layer"},
      {R"({"clips":[{"name":"C","length":-1}]})", "negative"},
      {R"({"clips":[{"name":"C","curves":[{"property":"localScale.w","keys":[[0,1]]}]}]})", "unknown property"},
      {R"({"clips":[{"name":"C","curves":[{"property":"active","keys":[[0]]}]}]})", "key array"},
      {R"({"clips":[{"name":"C","curves":[{"property":"active","keys":[["a",1]]}]}]})", "expected a number"},
      {R"({"clips":[{"name":"C","curves":[{"property":"active","mode":"bouncy","keys":[]}]}]})", "unknown mode"},
      {R"({"clips":[{"length":1}]})", "missing \"name\""},
      {R"({"clips":[{"name":"C","loop":1}]})", "true or false"},
      {R"({"layers":[{"name":"L","defaultState":"Z","states":[]}]})", "unknown default state"},
      {R"({"clips":{"name":"C"}})", "must be an array"},
  };
  Log::SetCapture(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    std::string err;
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(c.doc), &err), nullptr);
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
  Log::SetCapture(false);
}

// ---------------------------------------------------------------------------------------
// Standard view animations.

TEST_F(AnimatorTest, StandardViewAnimations) {
  // Takes the place of the fixture's controller; the component and property named here are the
  // ones that get the fade, so they must be registered.
  anim->SetController(ViewAnimations::Make("Fader", "alpha"));
  ASSERT_EQ(anim->clips().size(), 4u);
  for (const char* s : {"OnEnter", "OnExit", "OnPause", "OnResume"}) EXPECT_TRUE(anim->HasState(s, 0)) << s;
  EXPECT_EQ(anim->GetLayerIndex("Base Layer"), 0);

  ASSERT_TRUE(anim->Play(ViewAnimations::kEnter));
  anim->Update(0);
  EXPECT_FLOAT_EQ(root->transform().localScale().x, 0.92f);
  EXPECT_FLOAT_EQ(root->transform().localScale().y, 0.92f);
  EXPECT_FLOAT_EQ(fader->alpha, 0.f);
  EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().length, 0.3f);
  float peak = 0;
  // The overshoot shows only on the way, so the highest scale is gathered over 30 steps of 0.01 s,
  // the whole 0.3 s. Their sum carries rounding error, hence the tolerance at the end.
  for (int i = 0; i < 30; ++i) {
    anim->Update(0.01f);
    peak = std::max(peak, root->transform().localScale().x);
  }
  EXPECT_GT(peak, 1.f);  // overshoots like an out-back ease
  EXPECT_NEAR(root->transform().localScale().x, 1.f, 1e-5f);
  EXPECT_NEAR(fader->alpha, 1.f, 1e-5f);

  anim->Play(ViewAnimations::kExit);
  // The new state's length can be read right after Play, before any update.
  EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().length, 0.2f);
  anim->Update(0.2f);
  EXPECT_FLOAT_EQ(fader->alpha, 0.f);
  EXPECT_FLOAT_EQ(root->transform().localScale().x, 0.92f);

  // Pause and resume show the view whole: a paused view stays visible under a dialog.
  anim->Play(ViewAnimations::kResume);
  // Halfway through resume alpha is already 1, although the exit before it left 0: these clips
  // write full alpha and do not fade it in.
  anim->Update(0.075f);
  EXPECT_FLOAT_EQ(fader->alpha, 1.f);
  EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().length, 0.15f);
  anim->Play(ViewAnimations::kPause);
  anim->Update(0.15f);
  EXPECT_FLOAT_EQ(fader->alpha, 1.f);

  // The standard controller survives the JSON form used by view templates.
  auto parsed = AnimatorController::FromJson(ViewAnimations::Make("Fader", "alpha")->ToJson());
  ASSERT_TRUE(parsed);
  // Make gives the same document on every call, so a second controller can stand as the expected
  // value.
  EXPECT_EQ(parsed->ToJson(), ViewAnimations::Make("Fader", "alpha")->ToJson());
}

}  // namespace
