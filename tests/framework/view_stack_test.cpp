/*
 * Exercises the context stack, which decides what view is entered, paused, resumed or exited and
 * in what order. A push or pop changes the stack, drives the lifecycle calls of the views
 * involved, and then brings root layers, ad banner and cutout in line with the new top. The
 * recording views write each call to a shared log that TakeCalls() returns and empties, so a test
 * drains it after its setup to see only the step under test. Later tests cover pushes that are
 * held back and released when a scope ends.
 */
#include <stdexcept>

#include "rewards/shop/ShopContext.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using engine::GameObject;

class ViewStackTest : public ViewTest {
 protected:
  // Lists the ids from the bottom of the stack to the top. It reads the stack itself, so pushes
  // still being held do not show up.
  std::vector<std::string> StackIds() {
    std::vector<std::string> ids;
    for (auto& c : stack()->_contextStack) ids.push_back(IdOf(c));
    return ids;
  }
  // Gives the layer of the view's root object only. The view must already have been made, since
  // viewObject() returns null for an unknown type and the result is used unchecked.
  int Layer(UIType* t) { return viewObject(t)->layer(); }
  int forward() { return engine::Layers::NameToLayer("ForwardUI"); }
  int outUI() { return engine::Layers::NameToLayer("OutUI"); }
};

TEST_F(ViewStackTest, PushOntoAnEmptyStackPausesNothingAndEntersTheView) {
  stack()->Push(Make<FullA>("home"));
  EXPECT_EQ(TakeCalls(), Strings({"HomeView.enter(home)"}));
  EXPECT_EQ(stack()->GetCount(), 1);
  stack()->Push(Make<DialogA>("pause"));
  // The old top is paused before the new view enters; the order of the two calls is part of what
  // is checked.
  EXPECT_EQ(TakeCalls(), Strings({"HomeView.pause(home)", "PauseView.enter(pause)"}));
  EXPECT_EQ(IdOf(stack()->PeekOrNull()), "pause");
}

TEST_F(ViewStackTest, PushingTheTopsOwnClassReentersTheTopWithItsOldContext) {
  stack()->Push(Make<FullA>("home"));
  stack()->Push(Make<DialogA>("first"));
  TakeCalls();
  // The push is matched by context class against the top. The existing context stays in place and
  // its view is entered again, so the id "second" is never seen.
  stack()->Push(Make<DialogA>("second"));
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.enter(first)"})) << "no pause, the new data is never shown";
  EXPECT_EQ(StackIds(), Strings({"home", "first"}));
  auto* view = viewObject(UIType::PauseView)->GetComponent<Orvo::BaseView>();
  EXPECT_EQ(IdOf(view->mContext), "first");

  // Another class of the same view type is a new context.
  stack()->Push(Make<DialogB>("other"));
  // DialogA and DialogB share one view object, so the same view is paused with one context and
  // then entered with the other.
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.pause(first)", "PauseView.enter(other)"}));
  EXPECT_EQ(stack()->GetCount(), 3);
}

TEST_F(ViewStackTest, AShopContextIsNeverStacked) {
  stack()->Push(Make<FullA>("home"));
  TakeCalls();
  stack()->Push(std::make_shared<ShopContext>(ShopFrom::homepage));
  // Home is not paused either, so the push has to be turned away before it touches the current
  // top.
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(stack()->GetCount(), 1);
  EXPECT_EQ(viewObject(UIType::ShopView), nullptr);
}

TEST_F(ViewStackTest, PoppingTheMiddleExitsItAndResumesTheUnchangedTop) {
  stack()->Push(Make<FullA>("home"));
  stack()->Push(Make<FullB>("game"));
  stack()->Push(Make<DialogA>("pause"));
  TakeCalls();
  // The second argument asks for the top to be resumed. Pause was never paused here but still gets
  // the call, so a view's OnResume must cope with running without a preceding OnPause.
  stack()->Pop(UIType::GameView, true);
  EXPECT_EQ(TakeCalls(), Strings({"GameView.exit(game)", "PauseView.resume(pause)"}));
  EXPECT_EQ(StackIds(), Strings({"home", "pause"}));
  EXPECT_EQ(IdOf(stack()->GetPopPreContext()), "game");
}

TEST_F(ViewStackTest, PoppingATypeNotStackedStillResumesTheTop) {
  stack()->Push(Make<FullA>("home"));
  stack()->Push(Make<DialogA>("pause"));
  TakeCalls();
  std::vector<const Orvo::CutoutConfig*> cut;
  int tag = 0;
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::UI_UPDATE_CUTOUT,
      OUIEventManager::OnUIEventHandler::Keyed(&tag, 0, [&](OUIEvent& e) { cut.push_back(e.m_eventParams.cutoutConfig_param1); }));
  // Puts the view on a wrong layer so that finding it on ForwardUI afterwards proves the pop
  // rewrote it.
  viewObject(UIType::PauseView)->SetLayer(0);

  stack()->Pop(UIType::GameView, true);
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.resume(pause)"}));
  EXPECT_EQ(StackIds(), Strings({"home", "pause"}));
  // Nothing was removed, so the last popped context is null and not a leftover from an earlier
  // pop.
  EXPECT_EQ(stack()->GetPopPreContext(), nullptr);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0], UIType::PauseView->cutoutConfig.get());
  EXPECT_EQ(Layer(UIType::PauseView), forward()) << "layers refreshed";

  stack()->Pop(UIType::GameView, false);
  EXPECT_TRUE(TakeCalls().empty()) << "no resume when not asked";
}

TEST_F(ViewStackTest, WithTwoContextsOfOneTypeAPopRemovesTheLowerOne) {
  stack()->Push(Make<DialogA>("low"));
  stack()->Push(Make<FullA>("home"));
  stack()->Push(Make<DialogB>("high"));
  TakeCalls();
  // Low sits at index 0 and high at index 2, both of the pause type. The pop takes index 0, so it
  // does not simply remove the nearest match from the top.
  stack()->Pop(UIType::PauseView, true);
  EXPECT_EQ(StackIds(), Strings({"home", "high"}));
  EXPECT_EQ(IdOf(stack()->GetPopPreContext()), "low");
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.exit(low)", "PauseView.resume(high)"}));
  EXPECT_EQ(Layer(UIType::PauseView), forward()) << "the top's object is never moved below";
}

TEST_F(ViewStackTest, PopAllLeavesOnlyTheIgnoredTypesAndResumesEachViewBeforeItExits) {
  stack()->Push(Make<FullA>("home"));
  stack()->Push(Make<Overlay>("loading"));
  stack()->Push(Make<FullB>("game"));
  stack()->Push(Make<DialogA>("pause"));
  TakeCalls();
  // Works from the top down, and each removal resumes the new top: game is resumed and then exited
  // at once. Loading is skipped but resumed twice, first when game goes and again when home goes
  // from beneath it.
  stack()->PopAll({UIType::SceneLoadingView});
  EXPECT_EQ(StackIds(), Strings({"loading"}));
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.exit(pause)", "GameView.resume(game)", "GameView.exit(game)",
                                  "SceneLoadingView.resume(loading)", "HomeView.exit(home)",
                                  "SceneLoadingView.resume(loading)"}));
  stack()->PopAll();
  EXPECT_EQ(stack()->GetCount(), 0);
}

// A view that pops another type while it exits.
class PopsOnExitView : public RecordingView {
 public:
  // Calls back into the stack while a pop is still in progress, so the stack changes under the
  // caller that is exiting this view.
  void OnExit(ContextPtr c) override {
    RecordingView::OnExit(c);
    Orvo::ContextManager::Instance()->Pop(UIType::HomeView, true);
  }
};

TEST_F(ViewStackTest, PopAllSurvivesViewsThatPopWhileExiting) {
  engine::ComponentRegistry::Register<PopsOnExitView>("PopsOnExitView");
  // Replaces the fixture's template for this type. It must happen before the push that first
  // builds the view, as must the registration of the component it names.
  engine::Resources::Override(UIType::FreeHintView->Path, ViewJson("PopsOnExitView"));
  stack()->Push(Make<FullA>("home"));
  stack()->Push(Make<FullB>("game"));
  stack()->Push(Make<DialogC>("hint"));
  stack()->Push(Make<DialogA>("pause"));
  // When hint exits, its nested pop removes home from index 0 and game shifts from 1 to 0. A loop
  // relying on a count or index taken before that exit would run past the end.
  stack()->PopAll();
  EXPECT_EQ(stack()->GetCount(), 0);
}

TEST_F(ViewStackTest, AFullScreenViewMovesTheViewsBelowToOutUIAndADialogKeepsThemVisible) {
  stack()->Push(Make<FullA>("home"));
  EXPECT_EQ(Layer(UIType::HomeView), forward());
  stack()->Push(Make<FullB>("game"));
  EXPECT_EQ(Layer(UIType::GameView), forward());
  EXPECT_EQ(Layer(UIType::HomeView), outUI());
  EXPECT_EQ(viewObject(UIType::HomeView)->Find("Btn")->layer(), forward()) << "only the root changes";

  // Only the kind of the top counts. Under a dialog, home returns to ForwardUI even though the
  // full-screen game view still lies between them.
  stack()->Push(Make<DialogA>("pause"));
  EXPECT_EQ(Layer(UIType::PauseView), forward());
  EXPECT_EQ(Layer(UIType::GameView), forward());
  EXPECT_EQ(Layer(UIType::HomeView), forward());

  stack()->Pop(UIType::PauseView, true);
  EXPECT_EQ(Layer(UIType::HomeView), outUI());
  EXPECT_EQ(Layer(UIType::GameView), forward());
}

TEST_F(ViewStackTest, TheBannerFollowsTheCameraTypeOfTheNewTop) {
  stack()->Push(Make<FullA>("home"));
  // The fixture reports 10 completed levels, enough for the banner to be allowed, so visibility
  // here depends on the stack alone.
  AdsManager* ads = AdsManager::Instance();
  EXPECT_TRUE(ads->bannerVisible());
  stack()->Push(Make<DialogA>("pause"));
  EXPECT_FALSE(ads->bannerVisible()) << "a dialog hides it";
  // An overlay does not touch the banner, so it stays as the dialog left it: hidden.
  stack()->Push(Make<Overlay>("loading"));
  EXPECT_FALSE(ads->bannerVisible()) << "an overlay leaves it";
  stack()->Pop(UIType::SceneLoadingView, true);
  EXPECT_FALSE(ads->bannerVisible()) << "back to a dialog: unchanged";
  stack()->Pop(UIType::PauseView, true);
  EXPECT_TRUE(ads->bannerVisible()) << "back to a full-screen view";
}

TEST_F(ViewStackTest, BelowTheBannerThresholdTheBannerGateLogsAndChangesNothing) {
  // Must be set before the push, which is what asks for the banner. Shown with 10 levels and
  // refused with 4, so the threshold lies above 4 and no higher than 10.
  AdsManager::CompletedLevels = [] { return 4; };
  stack()->Push(Make<FullA>("home"));
  EXPECT_FALSE(AdsManager::Instance()->bannerVisible());
  EXPECT_TRUE(engine::Log::CapturedContains("[TestInfo] banner广告不显示:未满足云端数据关卡要求"));
}

TEST_F(ViewStackTest, AViewThatCannotBeLoadedIsSkippedNotFatal) {
  stack()->Push(Make<FullA>("home"));
  TakeCalls();
  auto rate = std::make_shared<TestContext>(UIType::RateusView, "rate");
  stack()->Push(rate);
  EXPECT_EQ(TakeCalls(), Strings({"HomeView.pause(home)"}));
  // The context is stacked although it has no view, and home has already been paused. It therefore
  // needs its own pop before home is resumed.
  EXPECT_EQ(stack()->GetCount(), 2);
  EXPECT_TRUE(engine::Log::CapturedContains("Load ui asset object failure:View/Dialogs/RateusView"));
  stack()->Push(Make<DialogA>("pause"));
  stack()->Pop(UIType::PauseView, true);
  stack()->Pop(UIType::RateusView, true);
  // The viewless context adds no calls when it is covered, uncovered or popped; each of those
  // steps has to tolerate the absent object.
  EXPECT_EQ(TakeCalls(), Strings({"PauseView.enter(pause)", "PauseView.exit(pause)", "HomeView.resume(home)"}));
  EXPECT_EQ(stack()->GetCount(), 1);
}

TEST_F(ViewStackTest, TheCutoutOfAnAnimatedTopIsAnnouncedAfterItsExitLength) {
  // A single exit state whose clip lasts 0.3 seconds; that length is the delay measured below.
  engine::Resources::Override("Anim/Controller",
                              ControllerJson(R"({"name": "OnExit", "clip": "OnExit"})",
                                             R"({"name": "OnExit", "length": 0.3, "curves": []})"));
  engine::Resources::Override(UIType::LevelSelectView->Path,
                              ViewJson("RecordingAnimView", R"(, "controller": "Anim/Controller")"));
  std::vector<const Orvo::CutoutConfig*> cut;
  int tag = 0;
  stack()->Push(std::make_shared<TestContext>(UIType::LevelSelectView, "levels"));
  stack()->Push(Make<DialogA>("pause"));
  // Added after both pushes, because showing a view announces its cutout too and would fill the
  // list early.
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::UI_UPDATE_CUTOUT,
      OUIEventManager::OnUIEventHandler::Keyed(&tag, 0, [&](OUIEvent& e) { cut.push_back(e.m_eventParams.cutoutConfig_param1); }));
  stack()->Pop(UIType::PauseView, true);
  EXPECT_TRUE(cut.empty());
  // Two frames of 0.1 make 0.2 seconds, short of the 0.3 second clip; the third frame reaches it.
  // The delay comes from the level view being uncovered, not from the dialog that leaves.
  Frames(2);
  EXPECT_TRUE(cut.empty());
  Frames(1);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0], Orvo::CutoutConfig::BLACK_CUTOUTCONFIG.get());
}

TEST_F(ViewStackTest, LookupsOfTheStack) {
  EXPECT_EQ(stack()->PeekOrNull(), nullptr);
  EXPECT_FALSE(stack()->IsTargetContext<TestContext>());
  auto home = Make<FullA>("home");
  stack()->Push(home);
  stack()->Push(Make<DialogA>("pause"));
  EXPECT_TRUE(stack()->IsTargetContext<DialogA>());
  EXPECT_TRUE(stack()->IsTargetContext<TestContext>()) << "a base class matches";
  EXPECT_FALSE(stack()->IsTargetContext<FullA>());
  DialogA probe("x");
  DialogB other("y");
  // The overload taking an object compares its class with the top's. DialogB has the same view
  // type as DialogA and still does not match.
  EXPECT_TRUE(stack()->IsTargetContext(&probe));
  EXPECT_FALSE(stack()->IsTargetContext(&other));
  EXPECT_EQ(stack()->GetUIType(UIType::HomeView), home);
  EXPECT_EQ(stack()->GetUIType(UIType::GameView), nullptr);
}

// Pushes made while a hold holds wait off the stack; pushes after EndHolding go on at once;
// the held ones follow in their order when the hold ends, and a hold inside another hands
// them to the outer one.
TEST_F(ViewStackTest, HeldPushesComeAfterThePushesMadeOnceTheHoldStopsHolding) {
  stack()->Push(Make<FullA>("home"));
  TakeCalls();
  {
    Orvo::ContextManager::PushHold hold;
    stack()->Push(Make<DialogA>("intro"));
    {
      Orvo::ContextManager::PushHold inner;
      stack()->Push(Make<Overlay>("tip"));
    }
    // The end of the inner hold must not release its push while the outer one is still holding.
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(StackIds(), Strings({"home"}));
    EXPECT_EQ(stack()->GetUIType(UIType::PauseView), nullptr);
    // Lets new pushes through but does not release intro and tip, which wait until the hold itself
    // is destroyed.
    hold.EndHolding();
    stack()->Pop(UIType::HomeView, true);
    stack()->Push(Make<FullB>("game"));
    EXPECT_EQ(StackIds(), Strings({"game"}));
    // Drains the log inside the scope, so the calls checked below come only from the release at
    // the closing brace.
    TakeCalls();
  }
  // The held pushes are replayed as ordinary ones: intro pauses game, then tip pauses intro.
  EXPECT_EQ(TakeCalls(), Strings({"GameView.pause(game)", "PauseView.enter(intro)", "PauseView.pause(intro)",
                                  "SceneLoadingView.enter(tip)"}));
  EXPECT_EQ(StackIds(), Strings({"game", "intro", "tip"}));
  stack()->Push(Make<DialogC>("after"));
  EXPECT_EQ(stack()->GetCount(), 4) << "nothing holds any more";
}

TEST_F(ViewStackTest, WhatAFailedStepHeldIsDroppedAndPushesGoOnAfterIt) {
  stack()->Push(Make<FullA>("home"));
  TakeCalls();
  try {
    Orvo::ContextManager::PushHold hold;
    stack()->Push(Make<DialogA>("intro"));
    // Unwinding destroys the hold, which has to tell this from a normal end of scope and discard
    // intro instead of pushing it.
    throw std::runtime_error("the level did not start");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(StackIds(), Strings({"home"}));
  // Uses the same class as the discarded intro. Had intro reached the stack, this push would only
  // re-enter it and the ids would read home, intro.
  stack()->Push(Make<DialogA>("pause"));
  EXPECT_EQ(StackIds(), Strings({"home", "pause"}));
}

}  // namespace
}  // namespace viewtest
