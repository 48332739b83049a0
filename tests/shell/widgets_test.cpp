/*
 * Runs the shell's widgets on a live engine: paging, button sounds and key bindings, toggle
 * colours, sprite switching, draw order and scene loading. A test builds its objects, sets them up
 * and then steps the engine by hand with fixed frame times, so easing and component start-up
 * happen at known moments. Components that take fields before they wake are added to an inactive
 * object, filled in, and only then switched on. Several tests check that nothing has changed
 * between that activation and the first step. Results are read back from public fields, the
 * captured log, recorded callbacks and the audio sources still present.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Shapes.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/Ui.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/ParticleSystem2D.h"
#include "engine/world/World.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "shell/widgets/AutoLayer.h"
#include "shell/widgets/ButtonAudio.h"
#include "framework/skin/SkinManager.h"
#include "shell/widgets/ButtonWidgets.h"
#include "shell/widgets/PageView.h"
#include "shell/widgets/SceneButtons.h"
#include "shell/widgets/ShellWidgets.h"
#include "shell/widgets/StatuImage.h"
#include "tests/framework/sound_file.h"

namespace {

using engine::GameObject;
using engine::Vec2;

using testfiles::WriteSound;

// An asset root with only the sounds the widgets play.
engine::EngineOptions IsolatedAssets() {
  // The folder is shared by all runs on the machine, and a sound is written only when it is
  // missing, so the fixture can be built once per test without rewriting the files.
  auto dir = std::filesystem::temp_directory_path() / "kivora_widget_tests_assets";
  for (const char* name : {"audio_btn", "coin"})
    if (!std::filesystem::exists(dir / "audio" / (std::string(name) + ".wav")))
      WriteSound(dir / "audio" / (std::string(name) + ".wav"));
  engine::EngineOptions o;
  o.assetRoot = dir.string();
  return o;
}

// Holds one engine, one canvas and the list of page changes for a single test. The engine is
// declared first, so it exists before the constructor body creates objects and is destroyed after
// the other members.
class WidgetsTest : public ::testing::Test {
 protected:
  // The component types are registered before anything is instantiated, because templates name
  // them by string. Clearing the captured log keeps messages from an earlier test out of this
  // one's checks.
  WidgetsTest() {
    engine::Screen::SetSize(1080, 1920);
    engine::ui::RegisterComponents();
    engine::RegisterWorldComponents();
    RegisterShellWidgetComponents();
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
    root = engine::ui::CreateUiRoot();
  }
  // The test-client flag and the log capture are global, so they are switched off here and do not
  // carry over into the next test.
  ~WidgetsTest() override {
    ClientVersion::SetIsTestClient(false);
    engine::Log::SetCapture(false);
  }

  // Makes a rectangle of exactly w by h. Both anchors sit on the same corner, so the size delta is
  // the whole size and does not depend on the parent. A null parent means the canvas.
  GameObject* Rect(const std::string& name, GameObject* parent, float w, float h) {
    GameObject* g = engine::ui::CreateUiObject(name, parent ? parent : root.canvasObject);
    g->transform().SetAnchors({0, 0}, {0, 0});
    g->transform().SetPivot({0, 0});
    g->transform().SetSizeDelta({w, h});
    return g;
  }
  // A pager 200 wide whose content holds `pages` children and is `contentWidth` wide.
  PageView* Pager(int pages, float contentWidth) {
    // The viewport is 200 wide, so the scroll range is contentWidth minus 200. With 600 the range
    // is 400, and page 1, which starts at 200, lies at 200 / 400 = 0.5.
    GameObject* pager = Rect("Pager", nullptr, 200, 300);
    GameObject* content = Rect("Content", pager, contentWidth, 300);
    for (int i = 0; i < pages; ++i) Rect("Page" + std::to_string(i), content, 200, 300);
    auto* scroll = pager->AddComponent<engine::ui::ScrollRect>();
    scroll->content = content;
    // Only horizontal movement is left on. Without inertia the content does not drift by itself
    // after a drag, so the positions the tests read come from the pager or from the test.
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = engine::ui::MovementType::Clamped;
    // Added last, because the position test reads posList without stepping a frame: the scroll
    // rect, its content and the pages have to be in place by now.
    auto* pv = pager->AddComponent<PageView>();
    pv->OnPageChanged = [this](int i) { changes.push_back(i); };
    return pv;
  }
  // Advances the engine by n frames of dt seconds each, so n * dt is the time the widgets see.
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) eng.Step(dt);
  }

  engine::Engine eng{IsolatedAssets()};
  engine::ui::UiRoot root;
  std::vector<int> changes;
};

void ExpectPositions(const PageView* pv, const std::vector<float>& want) {
  // The sizes must agree before the loop indexes posList. A fatal assertion in a helper leaves
  // only the helper, so the calling test goes on with its other checks.
  ASSERT_EQ(pv->posList.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(pv->posList[i], want[i], 1e-5) << i;
}

// Page i of n rests at i / (n - 1) of the scroll range. That formula does not work for zero or one
// page, and both are expected to give the two ends, 0 and 1.
TEST_F(WidgetsTest, PagePositionsRunFromZeroToOne) {
  struct Case {
    int pages;
    float contentWidth;
    std::vector<float> positions;
  };
  const Case cases[] = {
      {0, 200, {0, 1}},   {1, 200, {0, 1}},  {2, 400, {0, 1}}, {3, 600, {0, 0.5f, 1}},
      {4, 800, {0, 1 / 3.f, 2 / 3.f, 1}},
      {3, 200, {0, 0.5f, 1}},  // content not sized yet: equal pages
  };
  // In the last case content and viewport are both 200 wide, so the range is 0 and a position
  // cannot be found by dividing by it. The expected values come from the page count alone: 0 / 2,
  // 1 / 2 and 2 / 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    PageView* pv = Pager(c.pages, c.contentWidth);
    ExpectPositions(pv, c.positions);
    EXPECT_EQ(pv->currentPageIndex, 0);
    // Removes this case's pager at once, so the next one is not built beside it on the same
    // canvas.
    GameObject::DestroyImmediate(pv->gameObject());
  }
}

TEST_F(WidgetsTest, PagingOutsideThePagesWarnsAndMovesNothing) {
  PageView* pv = Pager(3, 600);
  // With three pages the valid indices are 0 to 2, so these are the nearest wrong values on either
  // side.
  for (int bad : {-1, 3}) {
    engine::Log::ClearCaptured();
    pv->pageTo(bad);
    EXPECT_TRUE(engine::Log::CapturedContains("页码不存在")) << bad;
    // Only the lack of movement and of a callback is checked for the smooth variant; the warning
    // is checked for pageTo, before this call.
    pv->smoothPageTo(bad);
  }
  EXPECT_TRUE(changes.empty());
  EXPECT_FLOAT_EQ(pv->rect->horizontalNormalizedPosition(), 0.f);

  // An immediate jump: callback and scroll position are both checked without a frame in between.
  pv->pageTo(2);
  EXPECT_EQ(changes, std::vector<int>({2}));
  EXPECT_NEAR(pv->rect->horizontalNormalizedPosition(), 1.f, 1e-4);
  engine::Log::ClearCaptured();
  // From page 2 this asks for page 3, which meets the same range check as a direct pageTo(3). The
  // current page stays 2, as the next two calls rely on.
  pv->pageToNext();
  EXPECT_TRUE(engine::Log::CapturedContains("页码不存在")) << "next on the last page";
  pv->pageTo(2);
  EXPECT_EQ(changes.size(), 1u) << "the same page is no change";
  pv->pageToPrev();
  EXPECT_EQ(changes, std::vector<int>({2, 1}));
  EXPECT_NEAR(pv->rect->horizontalNormalizedPosition(), 0.5f, 1e-4);
}

// The callback reports the new page when the move is requested, before the content has moved.
// stopMove stays false while the easing runs and turns true once the target is reached.
TEST_F(WidgetsTest, SmoothPagingEasesThereInAQuarterSecond) {
  PageView* pv = Pager(3, 600);
  pv->smoothPageTo(2);
  EXPECT_EQ(changes, std::vector<int>({2}));
  Frames(1, 0.05);
  float mid = pv->rect->horizontalNormalizedPosition();
  EXPECT_GT(mid, 0.f);
  EXPECT_LT(mid, 1.f);
  EXPECT_FALSE(pv->stopMove);
  // Together with the first frame this makes 5 * 0.05 = 0.25 seconds, the full length of the move.
  Frames(4, 0.05);
  EXPECT_NEAR(pv->rect->horizontalNormalizedPosition(), 1.f, 1e-4);
  EXPECT_TRUE(pv->stopMove);
}

TEST_F(WidgetsTest, AFastSwipeCarriesFurtherThanASlowDragOfTheSameLength) {
  engine::ui::PointerEventData e;
  // Plays a drag by hand: the start is noted at position 0, the content is put at 0.2, time
  // passes, and the release picks the page.
  auto swipe = [&](PageView* pv, double seconds) {
    pv->OnBeginDrag(e);
    pv->rect->SetHorizontalNormalizedPosition(0.2f);
    // Rounded, since the quotient of two inexact doubles may fall just below a whole number and a
    // plain cast would then lose a frame. 2.0 seconds give 40 frames, 0.1 seconds give 2.
    Frames(static_cast<int>(std::lround(seconds / 0.05)), 0.05);
    pv->OnEndDrag(e);
    return pv->currentPageIndex;
  };
  PageView* slow = Pager(4, 800);
  EXPECT_EQ(swipe(slow, 2.0), 1) << "0.2 + 0.2 * 0.3 = 0.26: the second page";
  // The pages lie at 0, 1/3, 2/3 and 1. 0.26 is about 0.07 from 1/3 and 0.26 from 0, so page 1 is
  // the nearest.
  EXPECT_NEAR(slow->targethorizontal, 1 / 3.f, 1e-5);
  EXPECT_FALSE(slow->stopMove);
  // 6 * 0.05 = 0.3 seconds, a little more than the quarter second a smooth move takes.
  Frames(6, 0.05);
  EXPECT_NEAR(slow->rect->horizontalNormalizedPosition(), 1 / 3.f, 1e-3) << "eased there";
  GameObject::DestroyImmediate(slow->gameObject());

  // A fresh pager, so that the second swipe also starts from page 0 at position 0. Its carry gives
  // 0.2 + 1.2 = 1.4, beyond the end at 1.
  PageView* fast = Pager(4, 800);
  EXPECT_EQ(swipe(fast, 0.1), 3) << "0.2 + 0.2 * 6 clamps to the last page";
}

// 0.5 is equally far from page 0 at 0 and page 1 at 1, so this fixes how a tie is decided.
TEST_F(WidgetsTest, ADragEndingHalfWayPicksTheLowerPage) {
  PageView* pv = Pager(2, 400);
  engine::ui::PointerEventData e;
  // Set before the drag begins, so start and end position are equal and the carry has no distance
  // to work with.
  pv->rect->SetHorizontalNormalizedPosition(0.5f);
  pv->OnBeginDrag(e);
  pv->OnEndDrag(e);  // no time passed and no movement: no division by zero
  EXPECT_EQ(pv->currentPageIndex, 0);
  EXPECT_FLOAT_EQ(pv->targethorizontal, 0.f);
}

// Clip names of the sounds the AudioManager started that still have their source.
std::vector<std::string> Sounds() {
  // The list follows the order of the manager's children, and callers take the last entry as the
  // newest sound. Without a manager it is empty; a source that has no clip is listed as "?".
  std::vector<std::string> out;
  if (!AudioManager::HasInstance()) return out;
  for (GameObject* g : AudioManager::Instance()->gameObject()->children())
    if (auto* s = g->GetComponent<engine::AudioSource>()) out.push_back(s->clip() ? s->clip()->name() : "?");
  return out;
}

// No frame is stepped in this test, so every source that was started stays in the list and its
// length counts the sounds so far: 1, still 1 while disabled, then 2.
TEST_F(WidgetsTest, ButtonsClickWithTheirSoundUnlessMarkedToIgnoreIt) {
  GameObject* loud = Rect("Loud", nullptr, 10, 10);
  auto* loudButton = loud->AddComponent<engine::ui::Button>();
  auto* audio = loud->AddComponent<ButtonAudio>();
  EXPECT_EQ(audio->audioId, eAudioId::audio_btn);
  EXPECT_EQ(audio->eventTriggerType, EventTriggerType::PointerClick);
  loudButton->onClick.Invoke();
  EXPECT_EQ(Sounds(), std::vector<std::string>({"audio/audio_btn"}));

  // The id is changed after the component was set up, and the next audible click must use the new
  // value, so it cannot be fixed at set-up.
  audio->audioId = eAudioId::coin;
  audio->SetEnabled(false);
  loudButton->onClick.Invoke();
  EXPECT_EQ(Sounds().size(), 1u) << "silent while disabled";
  audio->SetEnabled(true);
  loudButton->onClick.Invoke();
  EXPECT_EQ(Sounds().back(), "audio/coin");

  GameObject* quiet = Rect("Quiet", nullptr, 10, 10);
  auto* quietButton = quiet->AddComponent<engine::ui::Button>();
  quiet->AddComponent<ButtonAudio>();
  // The marker is added after ButtonAudio and still has to silence it. The count therefore stays
  // at the 2 sounds of the first button.
  quiet->AddComponent<ButtonAudioIgnore>();
  quietButton->onClick.Invoke();
  EXPECT_EQ(Sounds().size(), 2u);
}

// The binding is left at its default key, which is Escape, as the first two presses show.
TEST_F(WidgetsTest, TheKeyBindingClicksOnlyAnInteractableButton) {
  GameObject* g = Rect("Back", nullptr, 100, 100);
  auto* button = g->AddComponent<engine::ui::Button>();
  g->AddComponent<ClickEventBinding>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // Key down and key up are fed in separate frames so that the engine sees both changes. The extra
  // frame at the end would expose a second click from the same release.
  auto press = [&](engine::Key k) {
    engine::Input::FeedKeyDown(k);
    eng.Step(0.02);
    engine::Input::FeedKeyUp(k);
    eng.Step(0.02);
    eng.Step(0.02);
  };
  press(engine::Key::Escape);
  EXPECT_EQ(clicks, 1) << "once, on the release";
  press(engine::Key::Return);
  EXPECT_EQ(clicks, 1);
  // The binding has to respect the button's state: a disabled button ignores its key as well.
  button->SetInteractable(false);
  press(engine::Key::Escape);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, TheBoundKeyComesFromTheTemplateByName) {
  // The template gives the key as text, and it must arrive as the enum value. It differs from the
  // default Escape, so a name that was ignored would show.
  GameObject* g = engine::Template::Instantiate(
      engine::Json::parse(R"({"name": "Ok", "rect": {}, "components": [{"type": "Button"},
                             {"type": "ClickEventBinding", "keyCode": "return"}]})"),
      root.canvasObject);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetComponent<ClickEventBinding>()->keyCode, engine::Key::Return);
  int clicks = 0;
  g->GetComponent<engine::ui::Button>()->onClick.AddListener([&] { ++clicks; });
  engine::Input::FeedKeyDown(engine::Key::Return);
  eng.Step(0.02);
  engine::Input::FeedKeyUp(engine::Key::Return);
  eng.Step(0.02);
  EXPECT_EQ(clicks, 1);
}

// The label changes with the toggle's own change event; no frame is stepped between SetIsOn and
// the check.
TEST_F(WidgetsTest, AToggleLabelTakesTheColourOfItsState) {
  GameObject* g = Rect("Tab", nullptr, 100, 100);
  auto* toggle = g->AddComponent<engine::ui::Toggle>();
  auto* text = g->AddComponent<engine::ui::Text>();
  // Kept inactive until the toggle and both colours are set, since the component applies a colour
  // as soon as it wakes.
  g->SetActive(false);
  auto* ttc = g->AddComponent<ToggleTextColor>();
  ttc->toggle = toggle;
  ttc->normalColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
  ttc->selectedColor = engine::Color(1, 0, 0, 1);
  // The toggle has not been touched, and a new one is on, so the first colour is the selected one.
  g->SetActive(true);
  EXPECT_EQ(text->color, ttc->selectedColor);  // the state it starts in shows at once
  toggle->SetIsOn(false);
  EXPECT_EQ(text->color, ttc->normalColor);
  toggle->SetIsOn(true);
  EXPECT_EQ(text->color, ttc->selectedColor);
}

// One call changes two things together: whether the button can be clicked and which sprite name
// its image carries.
TEST_F(WidgetsTest, SwitchingAButtonSetsItsStateAndSprite) {
  GameObject* g = Rect("Hint", nullptr, 100, 100);
  auto* image = g->AddComponent<engine::ui::Image>();
  auto* button = g->AddComponent<engine::ui::Button>();
  auto* sw = g->AddComponent<ButtonSwitchSprite>();
  sw->spriteOn = "hint_on";
  sw->spriteOff = "hint_off";
  sw->SetButtonEnable(false);
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(image->spriteName(), "hint_off");
  sw->SetButtonEnable(true);
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(image->spriteName(), "hint_on");

  // This object has neither a button nor an image, so the call has to check for both before using
  // them.
  GameObject* bare = Rect("Bare", nullptr, 10, 10);
  bare->AddComponent<ButtonSwitchSprite>()->SetButtonEnable(false);  // no button: nothing
}

TEST_F(WidgetsTest, AStatusImageSwitchesNamedSpritesAndLooksGrey) {
  engine::Sprites::Register("icons/lock", engine::Shapes::Circle(16));
  engine::Sprites::Register("star", engine::Shapes::Circle(8));
  engine::Sprites::Register("base", engine::Shapes::White());
  GameObject* g = Rect("Card", nullptr, 100, 100);
  auto* image = g->AddComponent<engine::ui::Image>();
  image->SetSpriteName("base");
  image->color = engine::Color(1, 0, 0, 0.5f);
  g->SetActive(false);
  auto* si = g->AddComponent<StatuImage>();
  // Only these two names can be chosen through the component. "base" is registered but belongs to
  // the image itself.
  si->Sprites = {"icons/lock", "star"};
  g->SetActive(true);
  auto base = image->sprite();

  // A sprite is found by the last part of its path, so "lock" matches "icons/lock".
  EXPECT_EQ(si->GetSprite("lock"), engine::Sprites::Get("icons/lock"));
  EXPECT_EQ(si->GetSprite("nothing"), nullptr);
  si->SetSprite("star");
  EXPECT_EQ(image->sprite(), engine::Sprites::Get("star"));
  // An unknown name clears the override that "star" had set; it does not leave the old one
  // showing.
  si->SetSprite("unlisted");
  EXPECT_EQ(si->overrideSprite(), nullptr);
  EXPECT_EQ(image->sprite(), base) << "no override shows the image's own sprite";

  si->SetGray(true);
  EXPECT_TRUE(si->isGray());
  // Grey means three equal colour channels. The alpha stays at 0.5, so a half transparent image
  // remains so.
  EXPECT_FLOAT_EQ(image->color.r, image->color.g);
  EXPECT_FLOAT_EQ(image->color.g, image->color.b);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  // The second call must not store the grey as the colour to return to, or the red would be lost
  // when the grey is taken off.
  si->SetGray(true);
  si->SetGray(false);
  EXPECT_EQ(image->color, engine::Color(1, 0, 0, 0.5f)) << "the colour comes back, also after two greys";
}

// The refresh goes through the child particle systems and sets both the sorting layer and the
// order. A system that was inactive at that time keeps its old values, so the test refreshes again
// after activating it.
TEST_F(WidgetsTest, ParticleLayersFollowTheViewOrderAndSkipInactiveSystems) {
  GameObject* holder = GameObject::Create("Holder", root.canvasObject);
  auto* layer = holder->AddComponent<ParticleLayer>();
  GameObject* sparks = GameObject::Create("Sparks", holder);
  auto* ps = sparks->AddComponent<engine::ParticleSystem2D>();
  sparks->SetActive(false);
  layer->RefreshLayer(300);
  EXPECT_EQ(ps->sortingOrder, 0) << "inactive systems are left";
  EXPECT_EQ(ps->sortingLayerName, "Default");
  sparks->SetActive(true);
  layer->RefreshLayer(300);
  EXPECT_EQ(ps->sortingLayerName, "ForwardUI");
  // The order is the view's order plus the holder's place among its siblings plus 1. A holder at
  // index 0 would give 301, which is above the view itself.
  EXPECT_EQ(ps->sortingOrder, 300 + holder->GetSiblingIndex() + 1);
}

TEST_F(WidgetsTest, LayerComponentsLeaveObjectsWithoutTheirTargetAlone) {
  GameObject* g = Rect("Plain", nullptr, 10, 10);
  auto* cl = g->AddComponent<CanvasLayer>();
  // Refreshing must not add a canvas to an object that has none.
  cl->RefreshLayer(500);
  EXPECT_EQ(g->GetComponent<engine::ui::Canvas>(), nullptr);
  g->AddComponent<LineRendererLayer>();
  eng.Step(0.02);  // its start finds no line renderer

  GameObject* line = GameObject::Create("Line");
  auto* lr = line->AddComponent<engine::LineRenderer>();
  line->SetActive(false);
  auto* lrl = line->AddComponent<LineRendererLayer>();
  lrl->layer = "ForwardUI";
  lrl->order = 7;
  line->SetActive(true);
  // Activation alone leaves the order at 0; the layer and order are copied to the line when the
  // component starts, during the next step.
  EXPECT_EQ(lr->sortingOrder, 0) << "applied when it starts";
  eng.Step(0.02);
  EXPECT_EQ(lr->sortingLayerName, "ForwardUI");
  EXPECT_EQ(lr->sortingOrder, 7);
}

TEST_F(WidgetsTest, RenderQueueSettersGiveTheirObjectItsQueue) {
  // Two lines share one material: the setter's line takes copies, the other keeps its queue.
  GameObject* a = GameObject::Create("LineA");
  GameObject* b = GameObject::Create("LineB");
  auto* la = a->AddComponent<engine::LineRenderer>();
  auto* lb = b->AddComponent<engine::LineRenderer>();
  auto shared = std::make_shared<engine::Material>();
  // Slot 0 is the material that both lines use and slot 1 belongs to this line alone, so the test
  // covers every slot as well as the sharing.
  la->materials = {shared, std::make_shared<engine::Material>()};
  lb->materials = {shared};
  a->SetActive(false);
  a->AddComponent<LineRenderQueueSetter>()->rendererQueueValue = 3100;
  a->SetActive(true);
  EXPECT_EQ(la->materials[0]->renderQueue, engine::Material::kTransparentQueue) << "applied when it starts";
  eng.Step(0.02);
  ASSERT_EQ(la->materials.size(), 2u);
  // Both slots now hold copies with the new queue. The next two checks show that the shared
  // original, and with it the second line, kept the default.
  for (auto& m : la->materials) EXPECT_EQ(m->renderQueue, 3100);
  EXPECT_EQ(shared->renderQueue, engine::Material::kTransparentQueue);
  EXPECT_EQ(lb->materials[0]->renderQueue, engine::Material::kTransparentQueue);
  // The static form takes effect at once, without a component or a frame.
  LineRenderQueueSetter::setRendererQueue(b, 2450);
  EXPECT_EQ(lb->materials[0]->renderQueue, 2450);

  // Images: the component copies the material it draws with; the static call changes the
  // material in place, for every image sharing it.
  auto& defaults = engine::Material::DefaultUI();
  // The default UI material is global. Its queue is remembered here because the static call
  // further down really changes it.
  const int before = defaults->renderQueue;
  GameObject* own = Rect("OwnQueue", nullptr, 10, 10);
  GameObject* other = Rect("SharedQueue", nullptr, 10, 10);
  auto* ownImage = own->AddComponent<engine::ui::Image>();
  auto* otherImage = other->AddComponent<engine::ui::Image>();
  own->SetActive(false);
  own->AddComponent<ImageRenderQueueSetter>()->rendererQueueValue = 3200;
  own->SetActive(true);
  eng.Step(0.02);
  // The image started without a material of its own, so a non-null one is the copy the component
  // made.
  ASSERT_NE(ownImage->material, nullptr);
  EXPECT_EQ(ownImage->materialForRendering()->renderQueue, 3200);
  EXPECT_EQ(defaults->renderQueue, before) << "the shared default is not touched";
  // This image has no material set and draws with the shared default, so the in-place change lands
  // on the default itself.
  ImageRenderQueueSetter::setRendererQueue(other, 3300);
  EXPECT_EQ(otherImage->material, nullptr) << "no copy is made";
  EXPECT_EQ(defaults->renderQueue, 3300);
  EXPECT_EQ(ownImage->materialForRendering()->renderQueue, 3200);
  // Put back for the tests that follow and for the last check of this one, which compares with the
  // same value.
  defaults->renderQueue = before;

  // Objects without the renderer they set are left alone.
  GameObject* bare = Rect("Bare", nullptr, 10, 10);
  bare->AddComponent<LineRenderQueueSetter>();
  bare->AddComponent<ImageRenderQueueSetter>();
  eng.Step(0.02);
  EXPECT_EQ(bare->GetComponent<engine::ui::Image>(), nullptr);
  // A null object and an object without an image are both accepted, and neither call may reach the
  // default material.
  LineRenderQueueSetter::setRendererQueue(nullptr, 1);
  ImageRenderQueueSetter::setRendererQueue(bare, 1);
  EXPECT_EQ(defaults->renderQueue, before);
}

// The setters are read from a template here, on a root object and on a child, each with its own
// queue value.
TEST_F(WidgetsTest, RenderQueueSettersAreNamedInTemplates) {
  const auto tpl = engine::Json::parse(R"({"name":"Fx","components":[{"type":"LineRenderer"},
    {"type":"LineRenderQueueSetter","rendererQueueValue":3050}],
    "children":[{"name":"Glow","rect":{},"components":[{"type":"Image"},
    {"type":"ImageRenderQueueSetter","rendererQueueValue":3060}]}]})");
  GameObject* fx = engine::Template::Instantiate(tpl, nullptr);
  ASSERT_NE(fx, nullptr);
  // The setters act when they start, so one step has to pass before the queues are read.
  eng.Step(0.02);
  EXPECT_EQ(fx->GetComponent<engine::LineRenderer>()->materials.at(0)->renderQueue, 3050);
  EXPECT_EQ(fx->Find("Glow")->GetComponent<engine::ui::Image>()->materialForRendering()->renderQueue, 3060);
}

TEST_F(WidgetsTest, SceneButtonsLoadTheirSceneDirectly) {
  std::vector<std::string> loaded;
  // The builders stand in for real scenes and only record their name. n is captured by value
  // because it changes with each turn of the loop.
  for (const char* n : {"Demo", "Other"})
    engine::SceneManager::RegisterBuilder(n, [&loaded, n](engine::Scene&) { loaded.push_back(n); });
  GameObject* g = Rect("Go", nullptr, 10, 10);
  auto* button = g->AddComponent<engine::ui::Button>();
  g->SetActive(false);
  g->AddComponent<BtnGoToScene>()->sceneName = "Demo";
  g->SetActive(true);
  // The component hooks onto the button when it starts, so a click before the first step finds no
  // listener.
  button->onClick.Invoke();
  EXPECT_TRUE(loaded.empty()) << "bound when it starts";
  eng.Step(0.02);
  // The scene is built within the click itself: its name is recorded and it is active with no
  // further step.
  button->onClick.Invoke();
  EXPECT_EQ(loaded, std::vector<std::string>({"Demo"}));
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "Demo");

  // LoadExample is called directly on a new component, so it must not depend on having been
  // started.
  GameObject::Create("Examples")->AddComponent<LoadExamples>()->LoadExample("Other");
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "Other");
}

// The switch is static and outlives the test, which leaves it off.
TEST_F(WidgetsTest, TheGestureSwitchIsKept) {
  UICompatibility::SetCompatibility(true);
  EXPECT_TRUE(UICompatibility::GesturesOverUI());
  UICompatibility::SetCompatibility(false);
  EXPECT_FALSE(UICompatibility::GesturesOverUI());
}

}  // namespace
