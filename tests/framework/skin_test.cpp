// Night-mode skins: the stored switch, the recolouring of live and later-shown components,
// and template faults.
#include <gtest/gtest.h>

#include "data/prefs/OPrefs.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "engine/world/Camera.h"
#include "framework/LogUtil.h"
#include "framework/skin/SkinManager.h"
#include "framework/util/ColorUtil.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/widgets/ButtonWidgets.h"

namespace {

// Lets the expected colours be written in the same RRGGBBAA form that the templates use.
engine::Color Hex(const char* h) { return ColorUtil::HexToColor(h); }

// Sets up an app, the registered components and a UI root for each test. Tests build a small
// screen from a template, switch the mode through SkinManager and compare the colours and sprites
// that the components then show.
class SkinTest : public ::testing::Test {
 protected:
  SkinTest() {
    // Templates name their components by type, so both sets must be registered before the first
    // template is instantiated.
    engine::ui::RegisterComponents();
    RegisterShellSettingsComponents();
    // Makes LogUtil read its switch afresh, so an answer kept from an earlier test does not decide
    // what is logged here.
    LogUtil::ResetForTests();
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
    root = engine::ui::CreateUiRoot();
  }
  ~SkinTest() override { engine::Log::SetCapture(false); }

  // A screen with a camera, a background, a panel, a text and a swapped sprite; `hidden`
  // holds a text under an inactive object.
  engine::GameObject* Build() {
    // The screen's own image starts as red, which is neither its day nor its night colour, so
    // either of those can only come from the skin component. The panel uses another key, so a
    // mix-up of keys would show as well.
    return engine::Template::Instantiate(engine::Json::parse(R"({
      "name": "Screen", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Image", "color": "FF0000FF"}, {"type": "SkinImageColor", "colorKey": "BIG_BG"}],
      "children": [
        {"name": "panel", "rect": {}, "components": [{"type": "Image"}, {"type": "SkinImageColor", "colorKey": "SELECTAREA_BG"}]},
        {"name": "label", "rect": {}, "components": [{"type": "Text", "text": "Hi"}, {"type": "SkinTextColor", "colorKey": "normal_text"}]},
        {"name": "icon", "rect": {}, "components": [{"type": "Image", "sprite": "builtin/rounded:8"},
          {"type": "SkinImage", "image": {"mormalImage": "builtin/rounded:8", "nightImage": "builtin/circle"}}]},
        {"name": "hidden", "active": false, "rect": {}, "children": [
          {"name": "label", "rect": {}, "components": [{"type": "Text"}, {"type": "SkinTextColor", "colorKey": "level_text"}]}]}
      ]})"),
                                         root.canvasObject);
  }
  // The object must exist and carry an Image, as the pointer is used without a check; TextColor
  // asks the same for a Text.
  static engine::Color ImageColor(engine::GameObject* go) {
    return go->GetComponent<engine::ui::Image>()->color;
  }
  static engine::Color TextColor(engine::GameObject* go) {
    return go->GetComponent<engine::ui::Text>()->color;
  }

  // Members are built in this order and before the constructor body, so the app exists when the
  // body creates the UI root.
  engine::testing::TestApp app;
  engine::ui::UiRoot root;
};

TEST_F(SkinTest, WithNothingStoredEveryComponentShowsTheDayLook) {
  engine::GameObject* screen = Build();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(SkinManager::isNightMode());
  // The red of the template is gone: BIG_BG gives F6F6F6FF by day and 26304BFF by night.
  EXPECT_EQ(ImageColor(screen), Hex("F6F6F6FF"));
  EXPECT_EQ(ImageColor(screen->Find("panel")), Hex("FFFFFFFF"));
  EXPECT_EQ(TextColor(screen->Find("label")), Hex("474B4FFF"));
  EXPECT_EQ(screen->Find("icon")->GetComponent<engine::ui::Image>()->spriteName(), "builtin/rounded:8");
}

TEST_F(SkinTest, ChangingTheModeStoresItAndRecoloursLiveAndLaterShownComponents) {
  engine::GameObject* screen = Build();
  // Both stores the mode and tells the components, so one call is enough here; the next test takes
  // the two steps apart.
  SkinManager::Instance()->changeNightMode(true);
  EXPECT_TRUE(OPrefs::GetValue<bool>(OPrefs::KEY_NIGHT_MODE));
  EXPECT_TRUE(SkinManager::isNightMode());
  EXPECT_EQ(ImageColor(screen), Hex("26304bff"));
  EXPECT_EQ(ImageColor(screen->Find("panel")), Hex("44506fFF"));
  EXPECT_EQ(TextColor(screen->Find("label")), Hex("ffffffff"));
  EXPECT_EQ(screen->Find("icon")->GetComponent<engine::ui::Image>()->spriteName(), "builtin/circle");

  // Never shown before the change: it takes the look when it is shown.
  engine::GameObject* hidden = screen->Find("hidden");
  hidden->SetActive(true);
  // "level_text" gives the same pair as "normal_text", white by night and 474B4FFF by day, so the
  // two labels can be checked against the same values.
  EXPECT_EQ(TextColor(hidden->Find("label")), Hex("ffffffff"));

  // Hidden during a change: recoloured again when shown.
  hidden->SetActive(false);
  SkinManager::Instance()->changeNightMode(false);
  EXPECT_EQ(ImageColor(screen), Hex("F6F6F6FF"));
  // While inactive the label missed the change to day, so the white it still had must be replaced
  // at the moment it is shown.
  hidden->SetActive(true);
  EXPECT_EQ(TextColor(hidden->Find("label")), Hex("474B4FFF"));

  // A screen opened after the change shows the stored look at once.
  SkinManager::Instance()->changeNightMode(true);
  // No event follows this build, so the new screen has to read the stored mode by itself.
  engine::GameObject* later = Build();
  EXPECT_EQ(ImageColor(later), Hex("26304bff"));
}

TEST_F(SkinTest, RaisingTheEventWithoutStoringKeepsTheStoredLook) {
  engine::GameObject* screen = Build();
  // Writes the setting past SkinManager, so no component hears of it and the screen keeps its day
  // look.
  OPrefs::SetValue(OPrefs::KEY_NIGHT_MODE, true);
  EXPECT_EQ(ImageColor(screen), Hex("F6F6F6FF")) << "nothing was told yet";
  // Only raises the event. The components then look up the stored mode, so a caller has to store
  // the new value before raising it.
  SkinManager::Instance()->onChangeNightMode();
  EXPECT_EQ(ImageColor(screen), Hex("26304bff"));
}

TEST_F(SkinTest, ADestroyedComponentLeavesTheEvent) {
  engine::GameObject* screen = Build();
  // Taken as a starting count, so the test does not depend on how many components of the screen
  // listen.
  const size_t before = SkinManager::Instance()->OnSkinChangedEvent.size();
  engine::GameObject::Destroy(screen->Find("panel"));
  // Lets the destruction finish before the listeners are counted again.
  app.StepFrames(1);
  // The panel has one skin component, so exactly one listener leaves.
  EXPECT_EQ(SkinManager::Instance()->OnSkinChangedEvent.size(), before - 1);
  SkinManager::Instance()->changeNightMode(true);  // the freed component is not called
  EXPECT_EQ(ImageColor(screen), Hex("26304bff"));
}

TEST_F(SkinTest, AKeyMissingFromItsClassTableIsAReportedTemplateFault) {
  auto* go = engine::GameObject::Create("Cam");
  // Kept inactive during the setup, so that the skin component first runs with its key and the
  // camera's colour already in place.
  go->SetActive(false);
  auto* camera = go->AddComponent<engine::Camera>();
  camera->backgroundColor = Hex("123456FF");
  // The same key works for the panel's image, but the camera class has a table of its own that
  // lacks it.
  go->AddComponent<SkinCameraColor>()->colorKey = "SELECTAREA_BG";
  go->SetActive(true);
  EXPECT_EQ(camera->backgroundColor, Hex("123456FF"));
  EXPECT_TRUE(engine::Log::CapturedContains("no colour for the key \"SELECTAREA_BG\""));

  auto* ok = engine::GameObject::Create("Cam2");
  ok->SetActive(false);
  auto* camera2 = ok->AddComponent<engine::Camera>();
  ok->AddComponent<SkinCameraColor>()->colorKey = "BIG_BG";
  ok->SetActive(true);
  EXPECT_EQ(camera2->backgroundColor, Hex("F6F6F6FF"));
  // The faulty camera must neither change nor keep the other one from being recoloured.
  SkinManager::Instance()->changeNightMode(true);
  EXPECT_EQ(camera2->backgroundColor, Hex("26304bff"));
  EXPECT_EQ(camera->backgroundColor, Hex("123456FF"));
}

// A graphic's own colour pair: images and texts alike follow the mode; a colour that is not
// hex is reported and leaves the colour as it was.
TEST_F(SkinTest, AGraphicsOwnColourPairFollowsTheModeAndABadColourIsReported) {
  // Three children share one component type: an image, a text, and an image whose two colours are
  // both not hex, so neither mode can give it a colour.
  engine::GameObject* screen = engine::Template::Instantiate(engine::Json::parse(R"({
    "name": "Pair", "rect": {}, "children": [
      {"name": "icon", "rect": {}, "components": [{"type": "Image"},
        {"type": "SkinGraphicColor", "dayColor": "474B4FFF", "nightColor": "FFFFFFFF"}]},
      {"name": "caption", "rect": {}, "components": [{"type": "Text", "text": "x"},
        {"type": "SkinGraphicColor", "dayColor": "E6E7E9FF", "nightColor": "3A4563FF"}]},
      {"name": "bad", "rect": {}, "components": [{"type": "Image", "color": "123456FF"},
        {"type": "SkinGraphicColor", "dayColor": "red", "nightColor": "zz"}]}
    ]})"),
                                                                 root.canvasObject);
  auto* icon = screen->Find("icon");
  auto* caption = screen->Find("caption");
  auto* bad = screen->Find("bad");
  EXPECT_EQ(ImageColor(icon), Hex("474B4FFF"));
  EXPECT_EQ(TextColor(caption), Hex("E6E7E9FF"));
  // The colour from the template stays, instead of being replaced by some default.
  EXPECT_EQ(ImageColor(bad), Hex("123456FF"));
  EXPECT_TRUE(engine::Log::CapturedContains("the colour \"red\" is not RRGGBBAA hex"));
  SkinManager::Instance()->changeNightMode(true);
  EXPECT_EQ(ImageColor(icon), Hex("FFFFFFFF"));
  EXPECT_EQ(TextColor(caption), Hex("3A4563FF"));
  // The night colour "zz" is refused like the day colour, so a change of mode leaves this image
  // alone too.
  EXPECT_EQ(ImageColor(bad), Hex("123456FF"));
}

// A tab label whose off colour is dark by day takes its night colour at night, also when the
// mode changes while it is shown.
TEST_F(SkinTest, AnOffTabLabelTakesItsNightColour) {
  auto* g = engine::ui::CreateUiObject("Tab", root.canvasObject);
  auto* toggle = g->AddComponent<engine::ui::Toggle>();
  auto* text = g->AddComponent<engine::ui::Text>();
  // Switched off before the colour component is added, so its toggle and colours are set by the
  // time it first runs.
  g->SetActive(false);
  auto* ttc = g->AddComponent<ToggleTextColor>();
  ttc->toggle = toggle;
  ttc->normalColor = Hex("474B4FFF");
  // The night colour is held as hex text, unlike `normalColor`, which is a ready colour.
  ttc->nightNormalColor = "FFFFFFFF";
  g->SetActive(true);
  toggle->SetIsOn(false);
  EXPECT_EQ(text->color, Hex("474B4FFF"));
  // The toggle is not touched here, so the label has to follow the change of mode by itself.
  SkinManager::Instance()->changeNightMode(true);
  EXPECT_EQ(text->color, Hex("FFFFFFFF"));
  // The night colour replaces only the off colour; a selected label shows `selectedColor` at night
  // too.
  toggle->SetIsOn(true);
  EXPECT_EQ(text->color, ttc->selectedColor);
}

}  // namespace
