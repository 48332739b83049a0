/*
 * Checks how the UI manager turns a view type into one object under the canvas root and keeps its
 * drawing state right. A request builds the object from a template cached by type, or hands back
 * the one it already has. With the refresh flag it also makes the view the last child, renumbers
 * its siblings, sets canvas, scaler and layer, and announces the cutout style. The tests make
 * requests directly or through a stack push, then read the object tree, the manager's maps or the
 * event bus.
 */
#include "engine/time/Routine.h"
#include "shell/widgets/AutoLayer.h"
#include "shell/widgets/ButtonAudio.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using engine::GameObject;
using engine::ui::Canvas;

class UIManagerTest : public ViewTest {};

TEST_F(UIManagerTest, AskingTwiceGivesOneObjectAndTheSecondRequestAddsClickSounds) {
  GameObject* first = ui()->GetSingleUI(UIType::HomeView, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "HomeView");
  EXPECT_EQ(first->parent(), root.canvasObject);
  GameObject* btn = first->Find("Btn");
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->GetComponent<ButtonAudio>(), nullptr);

  // A second button that opts out, and an inactive one.
  GameObject* quiet = GameObject::Create("Quiet", first, true);
  quiet->AddComponent<engine::ui::Button>();
  quiet->AddComponent<ButtonAudioIgnore>();
  GameObject* hidden = GameObject::Create("Hidden", first, true);
  hidden->AddComponent<engine::ui::Button>();
  hidden->SetActive(false);

  // The first request left the buttons silent, so it is this repeated request that walks the
  // existing tree. It has to reach inactive buttons too, since Hidden may be shown later without
  // another request.
  EXPECT_EQ(ui()->GetSingleUI(UIType::HomeView, false), first);
  EXPECT_EQ(btn->GetComponents<ButtonAudio>().size(), 1u);
  EXPECT_EQ(hidden->GetComponents<ButtonAudio>().size(), 1u);
  EXPECT_EQ(quiet->GetComponent<ButtonAudio>(), nullptr);
  ui()->GetSingleUI(UIType::HomeView, false);
  EXPECT_EQ(btn->GetComponents<ButtonAudio>().size(), 1u) << "added only once";
  EXPECT_EQ(root.canvasObject->childCount(), 1u);
}

TEST_F(UIManagerTest, ButtonsOfAShownViewClickWithASound) {
  stack()->Push(Make<FullA>("home"));
  GameObject* btn = viewObject(UIType::HomeView)->Find("Btn");
  ASSERT_NE(btn->GetComponent<ButtonAudio>(), nullptr) << "added in the step that shows the view";
  btn->GetComponent<engine::ui::Button>()->onClick.Invoke();
  // Counted before any frame runs, because Sounds() sees only sources whose object still exists.
  EXPECT_EQ(CountSound("audio/audio_btn"), 1);
}

TEST_F(UIManagerTest, RefreshMakesTheViewTheLastChildAndRenumbersEveryView) {
  // Each refresh appends its view, so the order is (sibling index + 1) x 100: indexes 0, 1 and 2
  // give 100, 200 and 300.
  for (UIType* t : {UIType::HomeView, UIType::GameView, UIType::PauseView}) ui()->GetSingleUI(t, true);
  GameObject* home = viewObject(UIType::HomeView);
  GameObject* game = viewObject(UIType::GameView);
  GameObject* pause = viewObject(UIType::PauseView);
  EXPECT_EQ(home->GetComponent<Canvas>()->sortingOrder, 100);
  EXPECT_EQ(game->GetComponent<Canvas>()->sortingOrder, 200);
  EXPECT_EQ(pause->GetComponent<Canvas>()->sortingOrder, 300);

  // Home goes from index 0 to 2 and the other two slide down to 0 and 1. Their orders must be
  // rewritten as well, or pause would keep 300 and tie with home.
  ui()->GetSingleUI(UIType::HomeView, true);
  EXPECT_EQ(home->GetSiblingIndex(), 2);
  EXPECT_EQ(home->GetComponent<Canvas>()->sortingOrder, 300) << "(children) x 100, the highest";
  EXPECT_EQ(game->GetComponent<Canvas>()->sortingOrder, 100);
  EXPECT_EQ(pause->GetComponent<Canvas>()->sortingOrder, 200);
}

TEST_F(UIManagerTest, RefreshSetsCanvasLayerAndScaler) {
  GameObject* pause = ui()->GetSingleUI(UIType::PauseView, true);
  GameObject* loading = ui()->GetSingleUI(UIType::SceneLoadingView, true);
  auto* c = pause->GetComponent<Canvas>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->overrideSorting);
  EXPECT_EQ(c->sortingLayerName, "ForwardUI");
  EXPECT_EQ(c->renderMode, engine::ui::RenderMode::ScreenSpaceCamera);
  // The fixture tags its camera "uiCamera", and a camera-space view must end up with exactly that
  // one. The loading view is the overlay case.
  EXPECT_EQ(c->worldCamera.get(), camera);
  EXPECT_EQ(loading->GetComponent<Canvas>()->renderMode, engine::ui::RenderMode::ScreenSpaceOverlay);
  EXPECT_NE(pause->GetComponent<engine::ui::GraphicRaycaster>(), nullptr);
  auto* scaler = pause->GetComponent<engine::ui::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->referenceResolution, engine::Vec2(1080, 1920));
  EXPECT_EQ(scaler->screenMatchMode, engine::ui::ScreenMatchMode::Expand);
  // The match mode depends on the view type: the pause dialog expands, while the home view matches
  // width or height.
  EXPECT_EQ(ui()->GetSingleUI(UIType::HomeView, true)->GetComponent<engine::ui::CanvasScaler>()->screenMatchMode,
            engine::ui::ScreenMatchMode::MatchWidthOrHeight);
  const int forward = engine::Layers::NameToLayer("ForwardUI");
  // Ruled out first, because a negative index would make the layer comparisons below meaningless.
  ASSERT_GE(forward, 0);
  EXPECT_EQ(pause->layer(), forward);
  EXPECT_EQ(pause->Find("Btn")->layer(), forward) << "the whole tree";
}

TEST_F(UIManagerTest, RefreshAnnouncesTheCutoutStyle) {
  std::vector<const Orvo::CutoutConfig*> seen;
  int tag = 0;
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::UI_UPDATE_CUTOUT,
      OUIEventManager::OnUIEventHandler::Keyed(&tag, 0, [&](OUIEvent& e) { seen.push_back(e.m_eventParams.cutoutConfig_param1); }));
  ui()->GetSingleUI(UIType::LevelSelectView, false);
  EXPECT_TRUE(seen.empty()) << "only with refresh";
  ui()->GetSingleUI(UIType::LevelSelectView, true);
  ASSERT_EQ(seen.size(), 1u);
  // Compares pointers, so the event must carry the shared config object itself and not an equal
  // copy.
  EXPECT_EQ(seen[0], Orvo::CutoutConfig::BLACK_CUTOUTCONFIG.get());
}

TEST_F(UIManagerTest, RenderOrderComponentsUnderViewsAreToldTheirNewOrder) {
  GameObject* home = ui()->GetSingleUI(UIType::HomeView, true);
  ui()->GetSingleUI(UIType::GameView, true);
  // Under the home view: canvas layers at sibling positions 0 and 2, the second inactive.
  GameObject* box = GameObject::Create("Effects", home, true);
  GameObject* a = GameObject::Create("A", box, true);
  // Has no canvas but still takes sibling position 1, which shows that the offset counts siblings
  // and not canvas layers.
  GameObject::Create("Spacer", box, true);
  GameObject* b = GameObject::Create("B", box, true);
  a->AddComponent<Canvas>();
  a->AddComponent<CanvasLayer>();
  b->AddComponent<Canvas>();
  b->AddComponent<CanvasLayer>();
  b->SetActive(false);

  // A layer's order is its view's order + its sibling index + 1: A gets 100 + 0 + 1 = 101 and B
  // gets 100 + 2 + 1 = 103. B is inactive and must be told all the same.
  ui()->GetSingleUI(UIType::PauseView, true);  // home is at 100, game 200, pause 300
  EXPECT_EQ(a->GetComponent<Canvas>()->sortingOrder, 101);
  EXPECT_EQ(b->GetComponent<Canvas>()->sortingOrder, 103);
  ui()->GetSingleUI(UIType::HomeView, true);  // home moves to 300
  EXPECT_EQ(a->GetComponent<Canvas>()->sortingOrder, 301);
  EXPECT_EQ(b->GetComponent<Canvas>()->sortingOrder, 303);
  EXPECT_EQ(a->GetComponent<Canvas>()->sortingLayerName, "ForwardUI");
}

TEST_F(UIManagerTest, AMissingTemplateIsLoggedAndGivesNoObjectUntilItExists) {
  EXPECT_EQ(ui()->GetSingleUI(UIType::RateusView, true), nullptr);
  EXPECT_TRUE(engine::Log::CapturedContains("Load ui asset object failure:View/Dialogs/RateusView"));
  EXPECT_EQ(root.canvasObject->childCount(), 0u);
  // The same request now succeeds, so a failed load must not be remembered as the answer for its
  // type.
  engine::Resources::Override(UIType::RateusView->Path, ViewJson("RecordingView"));
  GameObject* later = ui()->GetSingleUI(UIType::RateusView, true);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->name(), "RateusView");
}

TEST_F(UIManagerTest, ADestroyedViewIsMadeAgainFromTheCachedTemplate) {
  GameObject* first = ui()->GetSingleUI(UIType::HomeView, false);
  // With the override gone and no such file in the isolated asset root, the cached template is the
  // only source left for the second object.
  engine::Resources::ClearOverride(UIType::HomeView->Path);
  GameObject::DestroyImmediate(first);
  GameObject* again = ui()->GetSingleUI(UIType::HomeView, false);
  ASSERT_NE(again, nullptr) << "from the cache, though the file is gone";
  EXPECT_EQ(again->name(), "HomeView");
}

TEST_F(UIManagerTest, AViewThatDestroysItselfIsMadeAfreshInTheSameFrame) {
  GameObject* first = ui()->GetSingleUI(UIType::HomeView, true);
  // From here on the manager must not hand out the old object, even though no frame has passed.
  // After one frame only the replacement is left under the root.
  first->GetComponent<Orvo::BaseView>()->DestroySelf();
  GameObject* second = ui()->GetSingleUI(UIType::HomeView, true);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  Frames(1);
  EXPECT_EQ(root.canvasObject->childCount(), 1u);
}

TEST_F(UIManagerTest, ConstructionClearsTheCanvasRoot) {
  GameObject::Create("Leftover", root.canvasObject, true);
  // The fixture has already made a manager, so it is destroyed first; only a new construction runs
  // the clearing.
  Orvo::UIManager::Destroy();
  Orvo::UIManager::Create();
  EXPECT_EQ(root.canvasObject->childCount(), 0u);
}

// Sets the flag only once the awaited preload has finished. The caller's bool must outlive the
// routine, which writes through the pointer.
engine::Routine Preload(UIType* type, bool* done) {
  co_await Orvo::UIManager::Instance()->PreLoadObject(type);
  *done = true;
}

TEST_F(UIManagerTest, PreloadFillsTheCacheAndACachedTypeOnlyWaitsAFrame) {
  bool done = false;
  engine::StartRoutine(nullptr, Preload(UIType::GameView, &done));
  int frames = 0;
  // Capped at 20 frames, so a preload that never finishes fails the assertion below instead of
  // hanging the run.
  while (!done && frames < 20) {
    eng.Step(0.02);
    ++frames;
  }
  ASSERT_TRUE(done);
  EXPECT_GT(frames, 1) << "an asynchronous load takes frames";
  EXPECT_EQ(ui()->_Assets.count(UIType::GameView), 1u);
  EXPECT_EQ(root.canvasObject->childCount(), 0u) << "preloading makes no view";

  bool again = false;
  engine::StartRoutine(nullptr, Preload(UIType::GameView, &again));
  // Starting the routine must not complete it at once, even for a cached type; callers can count
  // on at least one frame passing.
  EXPECT_FALSE(again);
  eng.Step(0.02);
  EXPECT_TRUE(again) << "a cached type finishes after one frame";

  engine::Resources::ClearOverride(UIType::GameView->Path);
  EXPECT_NE(ui()->GetSingleUI(UIType::GameView, false), nullptr) << "made from the preloaded template";
}

TEST_F(UIManagerTest, APreloadOfAMissingTemplateLeavesNoEntry) {
  bool done = false;
  engine::StartRoutine(nullptr, Preload(UIType::RateusView, &done));
  // The routine has to finish for a missing template too, otherwise whoever awaits it would be
  // stuck.
  for (int i = 0; i < 20 && !done; ++i) eng.Step(0.02);
  ASSERT_TRUE(done);
  // An empty entry would look like a cached template to later requests, so the key itself must be
  // absent.
  EXPECT_EQ(ui()->_Assets.count(UIType::RateusView), 0u);
  EXPECT_EQ(ui()->GetSingleUI(UIType::RateusView, false), nullptr);
}

TEST_F(UIManagerTest, ActiveViewsAndTheLastLayerIndex) {
  EXPECT_EQ(ui()->GetLastLayerIndex(), 100) << "the canvas root's own canvas has order 0";
  GameObject* home = ui()->GetSingleUI(UIType::HomeView, true);
  GameObject* game = ui()->GetSingleUI(UIType::GameView, true);
  // The result is the highest active order, not the next free one: 200 with home at 100 and game
  // at 200. Hiding game drops it to 100, which is also the answer when there are no views.
  EXPECT_EQ(ui()->GetLastLayerIndex(), 200);
  game->SetActive(false);
  EXPECT_EQ(ui()->GetLastLayerIndex(), 100);
  auto views = ui()->GetActiveView();
  ASSERT_EQ(views.size(), 2u);
  // Only home is active, yet the list has two entries and home is the second. Code that walks the
  // list must allow for the entry ahead of the views.
  EXPECT_EQ(views[1]->gameObject(), home);
}

}  // namespace
}  // namespace viewtest
