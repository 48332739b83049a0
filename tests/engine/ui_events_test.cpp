/*
 * Checks the path from a fed pointer sample to the handlers that hear of it. Raycast tests look at
 * which objects are hit and in what order; the rest feed moves, presses and releases, step the
 * engine, and compare the log written by probe components with an exact event sequence. Reading
 * the log also empties it, so each comparison covers just what happened since the previous read.
 * Button callbacks are counted where the outcome matters more than the sequence.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/ui_fixture.h"

namespace uitest {
namespace {

class UiEvents : public UiTest {};

// Converts the hit's object handle to a raw pointer for comparing; null means nothing was hit.
GameObject* TopHit(Vec2 p) {
  auto hits = EventSystem::RaycastAll(p);
  return hits.empty() ? nullptr : hits.front().gameObject.get();
}

// A second overlay root canvas that can be hit.
GameObject* ExtraCanvas(const std::string& name, int order) {
  // Parentless, so its sorting order competes with other root canvases.
  GameObject* g = CreateUiObject(name, nullptr);
  auto* c = g->AddComponent<Canvas>();
  c->sortingOrder = order;
  g->AddComponent<GraphicRaycaster>();
  return g;
}

TEST_F(UiEvents, RaycastPicksTheCanvasWithTheHigherSortingOrder) {
  struct Case {
    int first, second;
    const char* expected;
  };
  // The third case is a tie at order 3, where the canvas created later wins.
  for (Case c : {Case{0, 5, "b"}, Case{5, 0, "a"}, Case{3, 3, "b"}}) {
    GameObject* ca = ExtraCanvas("CanvasA", c.first);
    GameObject* cb = ExtraCanvas("CanvasB", c.second);
    ImageBox("a", ca, 100, 100, 200, 200);
    ImageBox("b", cb, 100, 100, 200, 200);
    GameObject* hit = TopHit({150, 150});
    // Stops here on a miss, since the next line dereferences the hit.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), c.expected) << c.first << " vs " << c.second;
    // Removed at once so that the next case does not hit leftovers of this one.
    GameObject::DestroyImmediate(ca);
    GameObject::DestroyImmediate(cb);
  }
}

TEST_F(UiEvents, RaycastOrdersByHierarchyAndSkipsWhatCannotBeHit) {
  GameObject* back = ImageBox("back", nullptr, 0, 0, 400, 400);
  GameObject* child = ImageBox("child", back, 50, 50, 100, 100);
  GameObject* front = ImageBox("front", nullptr, 300, 300, 400, 400);
  // Returns the whole hit list, topmost first, so that the objects behind are checked too.
  auto names = [](Vec2 p) {
    Strings out;
    for (auto& r : EventSystem::RaycastAll(p)) out.push_back(r.gameObject->name());
    return out;
  };
  // The child covers 50 to 150 and draws over its parent; at 350 the later sibling, starting at
  // 300, covers the earlier one.
  EXPECT_EQ(names({100, 100}), (Strings{"child", "back"}));
  EXPECT_EQ(names({350, 350}), (Strings{"front", "back"}));
  EXPECT_EQ(names({900, 900}), Strings{});

  // Three separate ways to drop out of the hit list: the target flag, the component and the
  // object. Each is undone before the next is tried, so one cannot hide a failure of another.
  child->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(names({100, 100}), (Strings{"back"}));
  child->GetComponent<Image>()->raycastTarget = true;
  child->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(names({100, 100}), (Strings{"back"}));
  child->GetComponent<Image>()->SetEnabled(true);
  child->SetActive(false);
  EXPECT_EQ(names({100, 100}), (Strings{"back"}));
  child->SetActive(true);
  // The group sits on the image's own object, and the object behind it is hit in its place.
  front->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(names({350, 350}), (Strings{"back"}));

  // A canvas tree without a raycaster is never hit.
  root.raycaster->SetEnabled(false);
  EXPECT_EQ(names({100, 100}), Strings{});
}

TEST_F(UiEvents, BlocksRaycastsFalseAnywhereInTheChainPassesThrough) {
  GameObject* under = ImageBox("under", nullptr, 0, 0, 400, 400);
  // The panel and the inner box carry no image, so they take no hits themselves and serve only as
  // places for groups.
  GameObject* panel = Box("panel", nullptr, 0, 0, 400, 400);
  GameObject* inner = Box("inner", panel, 0, 0, 400, 400);
  ImageBox("leaf", inner, 0, 0, 400, 400);
  auto* group = panel->AddComponent<CanvasGroup>();
  EXPECT_EQ(TopHit({10, 10})->name(), "leaf");
  group->blocksRaycasts = false;
  EXPECT_EQ(TopHit({10, 10}), under);
  // A deeper group with ignoreParentGroups blocks again.
  auto* own = inner->AddComponent<CanvasGroup>();
  // The inner group stops the search for groups before it reaches the panel, whose blocksRaycasts
  // is still false.
  own->ignoreParentGroups = true;
  EXPECT_EQ(TopHit({10, 10})->name(), "leaf");
}

TEST_F(UiEvents, MasksClipRaycasts) {
  // Both mask kinds must clip alike, including the one whose own graphic is hidden.
  for (bool rectMask : {false, true}) {
    GameObject* mask = ImageBox("mask", nullptr, 100, 100, 200, 200);
    if (rectMask)
      mask->AddComponent<RectMask2D>();
    else
      mask->AddComponent<Mask>()->showMaskGraphic = false;
    ImageBox("inside", mask, 150, 150, 200, 200);  // sticks out to the top-right
    // The mask spans 100 to 300 and the child 250 to 450 on screen. Point 280 is in both; 350 is
    // in the child but past the mask.
    EXPECT_EQ(TopHit({280, 280})->name(), "inside");
    EXPECT_EQ(TopHit({350, 350}), nullptr) << "outside the mask";
    GameObject::DestroyImmediate(mask);
  }
}

// A button that cannot be used still blocks what lies under it. The test turns it off twice, first
// through a parent group and then through its own flag, and in both cases neither counter may
// move.
TEST_F(UiEvents, InteractableFalseCatchesTheClickButIgnoresIt) {
  GameObject* below = ImageBox("below", nullptr, 0, 0, 400, 400);
  int belowClicks = 0, buttonClicks = 0;
  auto* belowButton = below->AddComponent<Button>();
  belowButton->onClick.AddListener([&] { ++belowClicks; });
  GameObject* holder = Box("holder", nullptr, 0, 0, 400, 400);
  GameObject* b = ImageBox("button", holder, 0, 0, 400, 400);
  b->AddComponent<Button>()->onClick.AddListener([&] { ++buttonClicks; });
  Frame();
  // A first click with everything enabled shows that the callback is wired up and that the button
  // covers the one below.
  Click({50, 50});
  EXPECT_EQ(buttonClicks, 1);

  auto* group = holder->AddComponent<CanvasGroup>();
  group->interactable = false;
  Click({50, 50});
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(belowClicks, 0);
  EXPECT_EQ(b->GetComponent<Button>()->currentState(), SelectionState::Disabled);

  // The group is switched back on so that the button's own flag is the sole cause this time.
  group->interactable = true;
  b->GetComponent<Button>()->interactable = false;
  Click({50, 50});
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(belowClicks, 0);
}

TEST_F(UiEvents, PressAndReleaseGiveEnterDownUpClick) {
  Listen(ImageBox("a", nullptr, 100, 100, 200, 200), "a");
  Frame();
  Move({150, 150});
  EXPECT_EQ(Take(), (Strings{"a:enter"}));
  Down({150, 150});
  // The pointer moved about 14 px, beyond the default threshold of 10, which matters only where
  // something handles drags.
  Up({160, 160});  // moved, but no drag handler: still a click
  EXPECT_EQ(Take(), (Strings{"a:down", "a:up", "a:click"}));
  // A press and release within one frame keeps the order.
  Input::FeedPointerDown({150, 150});
  // Both samples wait for the same frame, so they must be queued and replayed in order rather than
  // merged into a final state.
  Input::FeedPointerUp({150, 150});
  Frame();
  EXPECT_EQ(Take(), (Strings{"a:down", "a:up", "a:click"}));
  Move({500, 500});
  EXPECT_EQ(Take(), (Strings{"a:exit"}));
  // A press from outside enters first.
  Down({150, 150});
  EXPECT_EQ(Take(), (Strings{"a:enter", "a:down"}));
  Up({150, 150});
}

TEST_F(UiEvents, ReleaseElsewhereSendsUpToThePressedObjectAndNoClick) {
  Listen(ImageBox("a", nullptr, 0, 0, 200, 200), "a");
  Listen(ImageBox("b", nullptr, 300, 0, 200, 200), "b");
  Frame();
  Down({100, 100});
  Move({400, 100});
  Up({400, 100});
  // The release goes to the object that took the press although the pointer has left it. The
  // object under the release is entered but gets neither up nor click.
  EXPECT_EQ(Take(), (Strings{"a:enter", "a:down", "a:exit", "b:enter", "a:up"}));
}

TEST_F(UiEvents, ReleaseOverAChildOfThePressedObjectStillClicks) {
  GameObject* a = ImageBox("a", nullptr, 0, 0, 400, 400);
  ImageBox("child", a, 200, 200, 100, 100);
  Listen(a, "a");
  Frame();
  Down({50, 50});
  // The release lands on the child, which has no handlers; the search upward from it ends at the
  // same object that took the press, and this makes it a click.
  Up({250, 250});
  // Just the last event is compared, because a click is the end of the sequence.
  Strings got = Take();
  EXPECT_EQ(got.back(), "a:click");
}

TEST_F(UiEvents, HeldPointerEntersAndLeavesEveryElementOnAFastMove) {
  Listen(ImageBox("a", nullptr, 0, 0, 100, 100), "a");
  Listen(ImageBox("b", nullptr, 100, 0, 20, 100), "b");  // narrow: a 400 px jump skips it
  Listen(ImageBox("c", nullptr, 120, 0, 400, 100), "c");
  Frame();
  Down({50, 50});
  // Discards the enter and down events, leaving the log to the jump alone.
  Take();
  // The jump from x 50 to 450 crosses the strip between 100 and 120, so the path between two
  // samples has to be examined and not just its end.
  Move({450, 50});  // one sample, one frame
  EXPECT_EQ(Take(), (Strings{"a:exit", "b:enter", "b:exit", "c:enter"}));
  Up({450, 50});
}

TEST_F(UiEvents, EnterAndExitFollowTheAncestorChain) {
  GameObject* parent = ImageBox("parent", nullptr, 0, 0, 400, 400);
  GameObject* child = ImageBox("child", parent, 100, 100, 100, 100);
  Listen(parent, "parent");
  Listen(child, "child");
  Frame();
  Move({50, 50});
  Move({150, 150});  // into the child: the parent stays entered
  Move({50, 50});
  Move({600, 600});
  // Going back from child to parent gives one child exit and no second parent enter, since the
  // parent stayed in the hovered chain throughout.
  EXPECT_EQ(Take(), (Strings{"parent:enter", "child:enter", "child:exit", "parent:exit"}));
}

TEST_F(UiEvents, DragBeginsPastTheThresholdAndSuppressesTheClick) {
  ListenDrag(ImageBox("a", nullptr, 0, 0, 600, 600), "a");
  Frame();
  // The distance counts from the press point: 5 and 4 px give sqrt(41), about 6.4.
  Down({100, 100});
  Move({105, 104});  // 6.4 px: below the default 10 px
  Up({105, 104});
  EXPECT_EQ(Take(), (Strings{"a:enter", "a:down", "a:up", "a:click"}));

  Down({100, 100});
  // Still 8 px from the press, so nothing is reported for this move.
  Move({108, 100});
  Move({112, 100});  // 12 px: drag begins
  Move({130, 100});
  Up({130, 100});
  // Once a drag has begun the click is dropped, and up arrives before enddrag.
  EXPECT_EQ(Take(), (Strings{"a:down", "a:begindrag", "a:drag", "a:drag", "a:up", "a:enddrag"}));

  // With the threshold raised to 30, a 25 px move stays a click.
  root.eventSystem->pixelDragThreshold = 30;
  Down({100, 100});
  Move({125, 100});
  Up({125, 100});
  EXPECT_EQ(Take(), (Strings{"a:down", "a:up", "a:click"}));
}

TEST_F(UiEvents, DragGoesToTheNearestDragHandlerAndReleasesThePressedButton) {
  // A drag handler (scroll-like) above a button: the press goes to the button, the drag to
  // the parent, and the button is released when the drag begins.
  GameObject* area = ImageBox("area", nullptr, 0, 0, 600, 600);
  ListenDrag(area, "area");
  GameObject* b = ImageBox("button", area, 100, 100, 200, 200);
  int clicks = 0;
  auto* button = b->AddComponent<Button>();
  button->onClick.AddListener([&] { ++clicks; });
  Frame();
  Down({150, 150});
  EXPECT_TRUE(button->isPointerDown());
  // A 50 px move ends within the button, so its release comes from the drag and not from leaving
  // it.
  Move({150, 200});
  EXPECT_FALSE(button->isPointerDown());
  Up({150, 200});
  EXPECT_EQ(clicks, 0);
  Strings got = Take();
  // The log also holds enter events of the area, so single entries are looked up instead of
  // comparing the whole list.
  EXPECT_NE(std::find(got.begin(), got.end(), "area:begindrag"), got.end());
  EXPECT_EQ(std::find(got.begin(), got.end(), "area:down"), got.end()) << "the button took the press";
  EXPECT_EQ(std::find(got.begin(), got.end(), "area:click"), got.end());
}

// An overlay closed by the touch that pressed its button takes that whole touch: what lies
// beneath is not entered, pressed or clicked by it, nor by the hover after it; the next press
// reaches it as usual.
TEST_F(UiEvents, TheTouchThatClosesAnOverlayDoesNotReachWhatIsBeneath) {
  struct Case {
    const char* what;
    bool closeOnDown;  // else on the click
    bool dragAfter;    // the held pointer moves over the board before the release
  };
  for (const Case& c : {Case{"closed by the click", false, false}, Case{"closed on the press", true, false},
                        Case{"closed on the press, then a slide", true, true}}) {
    SCOPED_TRACE(c.what);
    GameObject* board = ImageBox("board", nullptr, 0, 0, 800, 800);
    Listen(board, "board");
    GameObject* cell = ImageBox("cell", board, 400, 0, 200, 200);
    Listen(cell, "cell");
    GameObject* overlay = ImageBox("overlay", nullptr, 0, 0, 800, 800);
    GameObject* ok = ImageBox("ok", overlay, 0, 0, 300, 300);
    auto* button = ok->AddComponent<Button>();
    // Captures by value; the loop's case and the overlay pointer are copied into the callback.
    button->onClick.AddListener([overlay, c] {
      if (!c.closeOnDown) overlay->SetActive(false);
    });
    // Closes the overlay while the press is still being delivered, which the button's click
    // callback cannot do.
    struct CloseOnDown : Component, IPointerDownHandler {
      std::function<void()> fn;
      void OnPointerDown(PointerEventData&) override { fn(); }
    };
    if (c.closeOnDown) ok->AddComponent<CloseOnDown>()->fn = [overlay] { overlay->SetActive(false); };
    Frame();
    // Empties the log, so that whatever it holds afterwards comes from the closing touch or the
    // hover that follows.
    Take();
    Down({100, 100});
    if (c.dragAfter) {
      Move({300, 100});
      Move({500, 100});  // into the cell, still held
    }
    // Releases at the last held position, so the release itself adds no movement.
    Up(c.dragAfter ? Vec2{500, 100} : Vec2{100, 100});
    Frame();
    Move({150, 120});  // the hover after it, over the board
    Move({450, 50});   // and over the cell
    EXPECT_EQ(Take(), Strings{}) << "nothing beneath hears of the closing touch";
    // The next touch lands as usual.
    Down({450, 50});
    Up({450, 50});
    // Enter events run from the hit object outward, cell before board, while the press stays with
    // the cell.
    EXPECT_EQ(Take(), (Strings{"cell:enter", "board:enter", "cell:down", "cell:up", "cell:click"}));
    GameObject::DestroyImmediate(board);
    GameObject::DestroyImmediate(overlay);
    // Parks the pointer over nothing and drops the resulting exits, so the next case starts with
    // no hovered object.
    Move({900, 900});
    Take();
  }
}

TEST_F(UiEvents, EventsBubbleToTheNearestHandler) {
  GameObject* grand = ImageBox("grand", nullptr, 0, 0, 600, 600);
  // The parent has no image and cannot be hit, yet it lies on the chain from the leaf upward and
  // its button takes the press.
  GameObject* parent = Box("parent", grand, 0, 0, 600, 600);
  GameObject* leaf = ImageBox("leaf", parent, 100, 100, 100, 100);
  Listen(grand, "grand");
  int clicks = 0;
  parent->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Frame();
  Click({150, 150});
  EXPECT_EQ(clicks, 1);
  Strings got = Take();
  // Enter goes to the whole ancestor chain, so the grandparent hears it, whereas a press ends at
  // the first handler.
  EXPECT_EQ(got, (Strings{"grand:enter"})) << "down/up/click stop at the button";
  // The event data names the object that was hit, not the one that handled the event.
  EXPECT_EQ(root.eventSystem->pointerEventData().pointerEnter.get(), leaf);
}

TEST_F(UiEvents, OnlyTheCurrentEventSystemProcesses) {
  GameObject* second = GameObject::Create("EventSystem2");
  // A second system does not take over while the first one is active.
  auto* es2 = second->AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(), root.eventSystem);
  Listen(ImageBox("a", nullptr, 0, 0, 200, 200), "a");
  Frame();
  Click({50, 50});
  EXPECT_EQ(Take(), (Strings{"a:enter", "a:down", "a:up", "a:click"}));
  EXPECT_FALSE(es2->IsPointerOverGameObject());
  EXPECT_TRUE(root.eventSystem->IsPointerOverGameObject());
  // Switching the system off sends the exit at once, with no frame in between, so that nothing
  // remains hovered without an owner.
  root.eventSystemObject->SetActive(false);
  EXPECT_EQ(Take(), (Strings{"a:exit"}));
  EXPECT_EQ(EventSystem::current(), es2);
  // The new system has its own hover state, so the object is entered afresh.
  Click({60, 60});
  EXPECT_EQ(Take(), (Strings{"a:enter", "a:down", "a:up", "a:click"}));
}

TEST_F(UiEvents, EventsArriveBeforeUpdates) {
  struct Watcher : Component {
    Button* button = nullptr;
    bool sawPressed = false;
    // Remembers a press once seen, so a later frame cannot erase the result.
    void Update() override { sawPressed = sawPressed || button->isPointerDown(); }
  };
  GameObject* b = ImageBox("b", nullptr, 0, 0, 200, 200);
  auto* button = b->AddComponent<Button>();
  auto* w = GameObject::Create("watcher")->AddComponent<Watcher>();
  // Set before the first frame because Update dereferences it.
  w->button = button;
  Frame();
  Input::FeedPointerDown({50, 50});
  // Just one frame follows the fed press, so Update can see it only if events are dispatched
  // earlier in that same frame.
  Frame();
  EXPECT_TRUE(w->sawPressed);
}

TEST_F(UiEvents, ScaledCanvasMapsScreenPoints) {
  Screen::SetSize(540, 960);                                   // half the reference resolution: scale 0.5
  GameObject* a = ImageBox("a", nullptr, 100, 100, 200, 200);  // canvas units
  Frame();
  EXPECT_FLOAT_EQ(root.canvas->scaleFactor(), 0.5f);
  // The box spans canvas 100 to 300, which is 50 to 150 px on screen.
  EXPECT_EQ(TopHit({60, 60}), a);          // canvas (120, 120)
  EXPECT_EQ(TopHit({160, 160}), nullptr);  // canvas (320, 320)
  Vec2 local;
  // Pixel 100 is canvas 200; less the box's origin at 100, this leaves local 100.
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(a, {100, 100}, &local));
  EXPECT_NEAR(local.x, 100, 1e-3);
  EXPECT_NEAR(local.y, 100, 1e-3);
}

TEST_F(UiEvents, DoubleClickCountsWithinAShortTime) {
  GameObject* a = ImageBox("a", nullptr, 0, 0, 200, 200);
  Listen(a, "a");
  Frame();
  Click({50, 50});
  EXPECT_EQ(root.eventSystem->pointerEventData().clickCount, 1);
  // The two clicks are a few frames of 1/60 s apart, close enough to count together.
  Click({50, 50});
  EXPECT_EQ(root.eventSystem->pointerEventData().clickCount, 2);
  // One second of idle time breaks the series, and the count restarts at 1.
  eng.Step(1.0);
  Click({50, 50});
  EXPECT_EQ(root.eventSystem->pointerEventData().clickCount, 1);
}

}  // namespace
}  // namespace uitest
