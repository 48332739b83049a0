/*
 * Drives views through the UI stack and checks when their animation hooks run, using clips and
 * states given as JSON overrides. A push, pop or pause puts a view's animator into a state, and
 * the matching end hook follows once the clip of that name has run its length in game time, or at
 * once if there is no such clip. Tests advance time with Frames and read the recorded hook calls
 * with TakeCalls. The last tests cover fly sounds, instantiated copies and views that pop
 * themselves.
 */
#include "engine/ui/Canvas.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using engine::GameObject;

// States: OnEnter (0.3 s), OnExit (0.2 s), OnPause playing a clip of another name.
const char* kStates =
    R"({"name": "OnEnter", "clip": "OnEnter"}, {"name": "OnExit", "clip": "OnExit"},
       {"name": "OnPause", "clip": "Fade"})";
// OnEnter starts at half scale, so a test can see that its first frame was applied. The other
// clips move nothing and matter only for their lengths.
const char* kClips =
    R"({"name": "OnEnter", "length": 0.3, "curves": [{"path": "", "property": "localScale.x", "keys": [[0, 0.5], [0.3, 1]]}]},
       {"name": "OnExit", "length": 0.2, "curves": []},
       {"name": "Fade", "length": 0.5, "curves": []})";

class AnimateViewTest : public ViewTest {
 protected:
  // The overrides are registered before a test body pushes a view. Anim/NoExit has no OnExit state
  // or clip, which gives an exit length of zero.
  AnimateViewTest() {
    engine::Resources::Override("Anim/Full", ControllerJson(kStates, kClips));
    engine::Resources::Override("Anim/NoExit", ControllerJson(R"({"name": "OnEnter", "clip": "OnEnter"})",
                                                              R"({"name": "OnEnter", "length": 0.3, "curves": []})"));
    Use(UIType::PauseView, "Anim/Full");
  }
  // Replaces the template of a view type, so it has to be called before the push that builds the
  // view. The second argument of ViewJson adds the controller as an extra JSON field.
  void Use(UIType* type, const std::string& controller) {
    engine::Resources::Override(type->Path, ViewJson("RecordingAnimView", R"(, "controller": ")" + controller + "\""));
  }
  RecordingAnimView* View(UIType* t) { return viewObject(t)->GetComponent<RecordingAnimView>(); }
};

TEST_F(AnimateViewTest, EachStateEndsByItsClipLengthOnGameTime) {
  stack()->Push(Make<DialogA>("d"));
  RecordingAnimView* v = View(UIType::PauseView);
  // The exit length is already known after the push, long before the exit state plays.
  EXPECT_FLOAT_EQ(v->exitAnimationLength, 0.2f);
  EXPECT_FLOAT_EQ(viewObject(UIType::PauseView)->transform().localScale().x, 0.5f) << "first frame applied at once";
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.enter(d)"}));
  // Two frames must not finish the 0.3 s enter clip; the third one does.
  Frames(2);
  EXPECT_TRUE(TakeCalls().empty());
  Frames(1);
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.enterEnd(d)"}));

  // With game time stopped the exit hook still runs, since the pop calls it directly, but the end
  // hook waits. Once the scale is back at 1, two frames cover the 0.2 s exit clip.
  engine::Time::SetTimeScale(0);
  stack()->Pop(UIType::PauseView, true);
  Frames(5);
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.exit(d)"})) << "game time stands still";
  engine::Time::SetTimeScale(1);
  Frames(2);
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.exitEnd(d)"}));
  EXPECT_FALSE(viewObject(UIType::PauseView)->activeSelf());
}

TEST_F(AnimateViewTest, ReenteringBeforeTheExitEndsCancelsTheExit) {
  stack()->Push(Make<DialogA>("d"));
  Frames(3);
  stack()->Pop(UIType::PauseView, true);
  // One frame leaves the exit half done, so the second push arrives while its end is still
  // pending.
  Frames(1);
  stack()->Push(Make<DialogA>("again"));
  // Ten frames are far more than the old exit needed, so an end that had not been cancelled would
  // show up here.
  Frames(10);
  auto calls = TakeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "PauseView.exitEnd(d)"), 0);
  EXPECT_TRUE(viewObject(UIType::PauseView)->activeSelf()) << "never deactivated by that exit";
  EXPECT_EQ(calls.back(), "PauseView.enterEnd(again)");
}

TEST_F(AnimateViewTest, WithoutAnExitClipTheExitEndsInsideTheCall) {
  Use(UIType::PauseView, "Anim/NoExit");
  stack()->Push(Make<FullA>("home"));
  stack()->Push(Make<DialogA>("d"));
  EXPECT_FLOAT_EQ(View(UIType::PauseView)->exitAnimationLength, 0.f);
  TakeCalls();
  stack()->Pop(UIType::PauseView, true);
  // With no exit clip the end hook runs inside the exit call, so exitEnd is recorded before exit.
  // The view below resumes only after both.
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.exitEnd(d)", "PauseView.exit(d)", "HomeView.resume(home)"}));
  EXPECT_FALSE(viewObject(UIType::PauseView)->activeSelf());
}

// The clip is looked up by the state's name, not through the state. OnPause plays Fade, so no clip
// called OnPause is found, the length counts as zero and pauseEnd runs without waiting for Fade's
// 0.5 s.
TEST_F(AnimateViewTest, AStateWhoseClipHasAnotherNameEndsAtOnce) {
  stack()->Push(Make<DialogA>("d"));
  stack()->Push(Make<DialogC>("hint"));  // pauses the animated view
  auto calls = TakeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "PauseView.pauseEnd(d)"), calls.end());
  EXPECT_TRUE(View(UIType::PauseView)->_animator->IsInState("OnPause")) << "the state still plays";
}

TEST_F(AnimateViewTest, AStateTheMachineLacksRunsItsEndHookAtOnce) {
  stack()->Push(Make<DialogA>("d"));
  TakeCalls();
  // The controller has no OnResume state. The hook is called directly, and its end runs first,
  // within the same call.
  View(UIType::PauseView)->OnResume(View(UIType::PauseView)->mContext);
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.resumeEnd(d)", "PauseView.resume(d)"}));
}

TEST_F(AnimateViewTest, AnUnknownStateNameIsLoggedAndRunsNothing) {
  stack()->Push(Make<DialogA>("d"));
  Frames(3);
  TakeCalls();
  // OnBack is missing from the controller just as OnResume is, but here the result is a log line
  // and no end hook.
  View(UIType::PauseView)->SetAnimatorState(View(UIType::PauseView)->mContext, "OnBack");
  Frames(5);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_TRUE(engine::Log::CapturedContains("SetAnimatorState failured:0 OnBack"));
}

TEST_F(AnimateViewTest, ADestroyedViewNeverGetsItsEndHook) {
  stack()->Push(Make<DialogA>("d"));
  TakeCalls();
  // The view is destroyed while its enter clip is still running. Five frames pass the moment at
  // which enterEnd would have been due.
  GameObject::DestroyImmediate(viewObject(UIType::PauseView));
  Frames(5);
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(AnimateViewTest, TheStandardAnimationsServeAViewWithoutController) {
  // This replaces the fixture's template with one that names no controller, so the standard
  // animations take over. They fade the alpha of a CanvasGroup from 0 to 1.
  engine::Resources::Override(UIType::PauseView->Path, ViewJson("RecordingAnimView"));
  stack()->Push(Make<DialogA>("d"));
  GameObject* go = viewObject(UIType::PauseView);
  auto* group = go->GetComponent<engine::ui::CanvasGroup>();
  // An assertion rather than an expectation, because the pointer is dereferenced below.
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha, 0.f) << "entering starts transparent";
  EXPECT_FLOAT_EQ(View(UIType::PauseView)->exitAnimationLength, engine::ViewAnimations::kExitSeconds);
  Frames(3);
  EXPECT_FLOAT_EQ(group->alpha, 1.f);
  EXPECT_EQ(TakeCalls().back(), "PauseView.enterEnd(d)");
}

TEST_F(AnimateViewTest, AnAnimatorOfTheTemplateKeepsItsOwnController) {
  // The template brings its own Animator. The view must use that one and not add a second, and its
  // controller must stay: the exit length is 0 from Anim/NoExit, not kExitSeconds.
  engine::Resources::Override(
      UIType::PauseView->Path,
      R"({"name": "T", "rect": {}, "components": [{"type": "RecordingAnimView"},
         {"type": "Animator", "controllerPath": "Anim/NoExit"}]})");
  stack()->Push(Make<DialogA>("d"));
  RecordingAnimView* v = View(UIType::PauseView);
  EXPECT_EQ(v->_animator.get(), viewObject(UIType::PauseView)->GetComponent<engine::Animator>());
  EXPECT_EQ(viewObject(UIType::PauseView)->GetComponents<engine::Animator>().size(), 1u);
  EXPECT_FLOAT_EQ(v->exitAnimationLength, 0.f) << "not the standard animations";
  EXPECT_FLOAT_EQ(v->GetAnimationLength("OnEnter"), 0.3f);
}

TEST_F(AnimateViewTest, ClipLookups) {
  stack()->Push(Make<DialogA>("d"));
  RecordingAnimView* v = View(UIType::PauseView);
  ASSERT_NE(v->GetAnimatorClipInfo("Fade"), nullptr);
  EXPECT_FLOAT_EQ(v->GetAnimationLength("Fade"), 0.5f);
  // A missing clip gives a null pointer here and a length of 0 in the length lookup.
  EXPECT_EQ(v->GetAnimatorClipInfo("OnResume"), nullptr);
  EXPECT_FLOAT_EQ(v->GetAnimationStateLenght("OnResume"), 0.f);
  EXPECT_FLOAT_EQ(v->PlayAnimation("OnEnter"), 0.3f);
  EXPECT_EQ(v->animatorLayer, 0);
}

TEST_F(AnimateViewTest, FlySoundsPlayNextFrameOnEnterAndATenthOfASecondAfterExit) {
  // The exit clip lasts only 0.05 s, shorter than the 0.1 s delay of the exit sound, so the view
  // is already inactive when the sound is due.
  engine::Resources::Override("Anim/ShortExit", ControllerJson(R"({"name": "OnExit", "clip": "OnExit"})",
                                                               R"({"name": "OnExit", "length": 0.05, "curves": []})"));
  Use(UIType::PauseView, "Anim/ShortExit");
  stack()->Push(Make<DialogA>("d"));
  EXPECT_EQ(CountSound("audio/audio_pause_in"), 0);
  Frames(1, 0.05);
  EXPECT_EQ(CountSound("audio/audio_pause_in"), 1);
  stack()->Pop(UIType::PauseView, true);
  Frames(1, 0.05);
  EXPECT_FALSE(viewObject(UIType::PauseView)->activeSelf()) << "the exit clip is over";
  EXPECT_EQ(CountSound("audio/audio_pause_out"), 0);
  // This second frame of 0.05 s brings the time since the pop to 0.1 s. The sound must still play
  // although the view was deactivated one frame earlier.
  Frames(1, 0.05);
  EXPECT_EQ(CountSound("audio/audio_pause_out"), 1) << "not cancelled by the end of the state";
}

// Plain views.
TEST_F(AnimateViewTest, InstantiatedCopiesSitAtZeroAndAreClearedTogether) {
  stack()->Push(Make<FullA>("home"));
  auto* view = viewObject(UIType::HomeView)->GetComponent<Orvo::BaseView>();
  GameObject* templ = viewObject(UIType::HomeView)->Find("Btn");
  // The template is moved away from the origin, so the zero position of a copy cannot simply have
  // been inherited from it.
  templ->transform().SetLocalPosition({40, 50, 0});
  GameObject* a = view->Instantiate(templ);
  GameObject* b = view->Instantiate(templ);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->transform().localPosition(), engine::Vec3(0, 0, 0));
  EXPECT_EQ(b->parent(), templ->parent());
  EXPECT_EQ(templ->transform().localPosition(), engine::Vec3(40, 50, 0));
  // The references turn false once their objects are destroyed. The raw pointers a and b give no
  // such sign and must not be used after ClearCaches.
  engine::Ref<GameObject> ra(a), rb(b);
  view->ClearCaches();
  EXPECT_TRUE(view->mCaches.empty());
  // The references are checked after one frame, so the test does not require the copies to vanish
  // within ClearCaches itself.
  Frames(1);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_NE(templ, nullptr);
}

TEST_F(AnimateViewTest, PopSelfOfAPlainViewDeactivatesItAndAnAnimatedOneWaitsForItsExit) {
  stack()->Push(Make<FullA>("home"));
  stack()->Push(Make<DialogA>("d"));
  auto* plain = viewObject(UIType::HomeView)->GetComponent<Orvo::BaseView>();
  // Lets the enter clip finish first, so the pop below starts from a settled view.
  Frames(3);
  TakeCalls();
  View(UIType::PauseView)->UIPopSelf();
  EXPECT_TRUE(viewObject(UIType::PauseView)->activeSelf());
  // Two frames cover the 0.2 s exit clip, after which the view is deactivated. The plain view
  // below has no exit to wait for and is inactive as soon as the call returns.
  Frames(2);
  EXPECT_FALSE(viewObject(UIType::PauseView)->activeSelf());
  plain->UIPopSelf(UIType::HomeView);
  EXPECT_FALSE(viewObject(UIType::HomeView)->activeSelf());
  EXPECT_EQ(stack()->GetCount(), 0);
}

}  // namespace
}  // namespace viewtest
