/*
 * Runs the interactive widgets through simulated pointer, text and key input and checks their
 * values, their events and the graphics they control. Most tests build the widget's parts by hand,
 * link them by pointer, add listeners that record into local vectors and run a frame before the
 * first input. State such as a slider's value can be read straight after the input, while fades
 * and typed text need further frames. The last tests cover the registered component types and the
 * way widgets are saved to and loaded from templates.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationProperties.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "tests/engine/ui_fixture.h"

namespace uitest {
namespace {

class UiWidgets : public UiTest {};

TEST(UiEvent, InvokeRunsOverACopyOfTheListeners) {
  engine::Event<int> ev;
  std::vector<std::string> calls;
  // Declared before the first listener, which captures it by reference, because its id is known
  // only after the second AddListener call.
  int second = 0;
  int first = ev.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    ev.RemoveListener(second);  // removed during the run: still called this time
    // Joins the list during the run but is first called by the next Invoke.
    ev.AddListener([&](int w) { calls.push_back("added " + std::to_string(w)); });
  });
  second = ev.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
  ev.Invoke(1);
  EXPECT_EQ(calls, (Strings{"first 1", "second 1"}));
  calls.clear();
  ev.RemoveListener(first);
  ev.Invoke(2);
  // Both original listeners are gone by now, so just the one added during the first run answers.
  EXPECT_EQ(calls, (Strings{"added 2"}));
  ev.RemoveAllListeners();
  EXPECT_EQ(ev.listenerCount(), 0u);
  // An empty listener is not stored, and the returned id is 0.
  EXPECT_EQ(ev.AddListener(nullptr), 0);
}

TEST_F(UiWidgets, ButtonTintFollowsPointerStatesOverTheFadeTime) {
  GameObject* b = ImageBox("b", nullptr, 0, 0, 200, 200);
  auto* button = b->AddComponent<Button>();
  button->colors.highlightedColor = {1, 0, 0, 1};
  button->colors.pressedColor = {0, 0, 1, 1};
  button->colors.fadeDuration = 0.1f;
  Image* img = b->GetComponent<Image>();
  Frame();
  EXPECT_EQ(img->tint(), Color::White());
  Move({50, 50});
  // The state changes with the pointer event itself; the tint follows over the next frames.
  EXPECT_EQ(button->currentState(), SelectionState::Highlighted);
  Frame();
  Frame();
  Color mid = img->tint();
  // From white to red the green channel falls from 1 to 0, so a value in between shows a fade
  // under way. Two frames are too few to finish it, and six more complete it.
  EXPECT_GT(mid.g, 0.05f);
  EXPECT_LT(mid.g, 0.95f);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(img->tint(), Color(1, 0, 0, 1));
  Down({50, 50});
  EXPECT_EQ(button->currentState(), SelectionState::Pressed);
  Up({50, 50});
  EXPECT_EQ(button->currentState(), SelectionState::Highlighted);
  button->interactable = false;
  Frame();
  EXPECT_EQ(button->currentState(), SelectionState::Disabled);
  EXPECT_EQ(img->color, Color::White()) << "the tint leaves the graphic colour alone";
}

TEST_F(UiWidgets, TogglesInAGroupAreExclusive) {
  GameObject* g = Box("group", nullptr, 0, 0, 900, 100);
  auto* group = g->AddComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  Strings changes;
  for (int i = 0; i < 3; ++i) {
    GameObject* o = ImageBox("t" + std::to_string(i), g, i * 300.f, 0, 200, 100);
    auto* tg = o->AddComponent<Toggle>();
    GameObject* check = ImageBox("check", o, 0, 0, 50, 50);
    tg->graphic = check->GetComponent<Image>();
    // Set without notification and before the listener is added, so changes holds nothing but the
    // effects of the clicks below.
    tg->SetIsOnWithoutNotify(i == 0);
    tg->SetGroup(group);
    tg->onValueChanged.AddListener(
        [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? " on" : " off")); });
    t.push_back(tg);
  }
  Frame();
  // The toggles start at x 0, 300 and 600 and are 200 wide, so x 350 hits the second.
  Click({350, 50});
  // The toggle that was on reports first, then the one that was clicked.
  EXPECT_EQ(changes, (Strings{"0 off", "1 on"}));
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[1]->isOn());
  changes.clear();
  Click({350, 50});  // the last one on cannot be switched off
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_EQ(changes, Strings{});
  group->allowSwitchOff = true;
  Click({350, 50});
  EXPECT_FALSE(t[1]->isOn());
  EXPECT_FALSE(group->AnyTogglesOn());
  // Gives the check mark's fade time to finish before its alpha is compared.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(t[1]->graphic->tint().a, 0) << "the check mark is hidden when off";
  t[2]->SetIsOn(true);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(t[2]->graphic->tint().a, 1);
}

TEST_F(UiWidgets, ToggleGroupTurnsTheFirstOnAtStartWhenNoneIs) {
  GameObject* g = Box("group", nullptr, 0, 0, 900, 100);
  auto* group = g->AddComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  for (int i = 0; i < 2; ++i) {
    auto* tg = ImageBox("t", g, i * 300.f, 0, 200, 100)->AddComponent<Toggle>();
    // Both toggles start off, so the group has to make the choice itself in the first frame.
    tg->SetIsOnWithoutNotify(false);
    tg->SetGroup(group);
    t.push_back(tg);
  }
  Frame();
  EXPECT_TRUE(t[0]->isOn());
  EXPECT_FALSE(t[1]->isOn());
}

TEST_F(UiWidgets, SliderFollowsPressAndDrag) {
  GameObject* s = ImageBox("slider", nullptr, 100, 100, 400, 40);
  GameObject* fillArea = Box("fillArea", s, 0, 0, 400, 40);
  GameObject* fill = ImageBox("fill", fillArea, 0, 0, 0, 0);
  // With a size delta of 0 the fill's size comes from its anchors alone, so moving anchorMax
  // resizes it: 0.3 * 400 = 120.
  fill->transform().SetSizeDelta({0, 0});
  GameObject* handleArea = Box("handleArea", s, 0, 0, 400, 40);
  GameObject* handle = ImageBox("handle", handleArea, 0, 0, 20, 40);
  handle->transform().SetPivot({0.5f, 0.5f});
  handle->transform().SetAnchoredPosition({0, 0});
  auto* slider = s->AddComponent<Slider>();
  slider->fillRect = fill;
  slider->handleRect = handle;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  Frame();
  // The press is at 27 % of the track, 2.7 of 10, which wholeNumbers rounds to 3. It lies outside
  // the handle, so the value jumps there.
  Click({100 + 0.27f * 400, 120});
  EXPECT_FLOAT_EQ(slider->value(), 3);
  EXPECT_FLOAT_EQ(fill->transform().anchorMax().x, 0.3f);
  EXPECT_FLOAT_EQ(handle->transform().anchorMin().x, 0.3f);
  EXPECT_NEAR(ScreenRectOf(fill).width, 120, 1e-3);

  // Pressing on the handle keeps its offset; dragging moves without a threshold.
  Down({225, 120});
  // The handle's centre is at 100 + 0.3 * 400 = 220, so pressing at 225 is 5 off the centre and
  // that offset stays for the whole drag.
  EXPECT_FLOAT_EQ(slider->value(), 3);
  Move({229, 120});
  // The move to 229 puts the centre at 224, which is 3.1 and rounds back to 3.
  EXPECT_FLOAT_EQ(slider->value(), 3);
  Move({265, 120});
  // 265 - 5 = 260 is 160 of 400, exactly 4.
  EXPECT_FLOAT_EQ(slider->value(), 4);
  Move({2000, 120});
  // Far beyond the track the value stops at the maximum.
  EXPECT_FLOAT_EQ(slider->value(), 10);
  Up({2000, 120});
  // Moves that leave the rounded value as it was send no event.
  EXPECT_EQ(values, (std::vector<float>{3, 4, 10}));

  slider->direction = SliderDirection::RightToLeft;
  slider->SetValue(2);
  // Value 2 of 10 is now measured from the right end, so the fill begins at 1 - 0.2 = 0.8.
  EXPECT_FLOAT_EQ(fill->transform().anchorMin().x, 0.8f);
  EXPECT_FLOAT_EQ(handle->transform().anchorMin().x, 0.8f);
  slider->SetValueWithoutNotify(50);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  // SetValue(2) added the fourth entry; the silent call clamped 50 to 10 and added none.
  EXPECT_EQ(values.size(), 4u);
}

TEST_F(UiWidgets, DropdownOpensPicksAndCloses) {
  GameObject* d = ImageBox("dropdown", nullptr, 100, 1000, 400, 80);
  auto* dd = d->AddComponent<Dropdown>();
  dd->options = {"Easy", "Normal", "Hard"};
  GameObject* cap = Box("caption", d, 0, 0, 400, 80);
  auto* caption = cap->AddComponent<Text>();
  // The caption covers the whole dropdown, so it must not take the clicks meant for the image
  // below it.
  caption->raycastTarget = false;
  dd->captionText = caption;
  dd->SetValueWithoutNotify(0);
  // Setting the value without notification still updates the caption.
  EXPECT_EQ(caption->text, "Easy");
  std::vector<int> picked;
  dd->onValueChanged.AddListener([&](int v) { picked.push_back(v); });
  Frame();

  Click({300, 1040});
  ASSERT_TRUE(dd->isExpanded());
  EXPECT_EQ(dd->list()->childCount(), 3u);
  EXPECT_EQ(dd->list()->Find("Item 2/Item Label")->GetComponent<Text>()->text, "Hard");
  // Items stack below the dropdown, 80 each: item 2 spans y 760..840.
  Click({300, 800});
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(caption->text, "Hard");
  EXPECT_EQ(picked, std::vector<int>{2});

  // A click outside closes it without a change, and it does not reach what is below.
  int below = 0;
  ImageBox("other", nullptr, 700, 100, 200, 200)->AddComponent<Button>()->onClick.AddListener([&] {
    ++below;
  });
  Frame();
  Click({300, 1040});
  ASSERT_TRUE(dd->isExpanded());
  // This point is on the other button, but while the list is open the click only closes the list.
  Click({800, 200});
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_EQ(below, 0);
  EXPECT_EQ(dd->value(), 2);
  // The check for the blocker waits one frame, so its removal need not take effect within the
  // click.
  Frame();
  EXPECT_EQ(root.canvasObject->Find("Blocker"), nullptr) << "the blocker is destroyed";
  Click({800, 200});
  // The same click now gets through, which shows that the earlier one was held back and had not
  // simply missed the button.
  EXPECT_EQ(below, 1);
}

TEST_F(UiWidgets, InputFieldTakesTypedTextWhileFocused) {
  GameObject* f = ImageBox("field", nullptr, 100, 500, 600, 100);
  auto* input = f->AddComponent<InputField>();
  auto* label = Box("label", f, 0, 0, 600, 100)->AddComponent<Text>();
  // Neither text may catch the click that is to focus the field.
  label->raycastTarget = false;
  auto* placeholder = Box("placeholder", f, 0, 0, 600, 100)->AddComponent<Text>();
  placeholder->raycastTarget = false;
  input->textComponent = label;
  input->placeholder = placeholder;
  input->contentType = ContentType::IntegerNumber;
  input->characterLimit = 4;
  Strings changed, ended;
  input->onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
  input->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  Frame();
  // Text that arrives without focus is dropped, not kept for later: the field holds only 34 after
  // the next input.
  Input::FeedText("12");
  Frame();
  EXPECT_EQ(input->text(), "") << "not focused";

  Click({300, 550});
  ASSERT_TRUE(input->isFocused());
  Input::FeedText("3a-4");
  Frame();
  // The letter is refused, and so is a minus sign after the first digit.
  EXPECT_EQ(input->text(), "34");
  EXPECT_FALSE(placeholder->enabled());
  Input::FeedText("5678");
  Frame();
  // Two of the four places were taken, so 5 and 6 fit and the rest is cut off.
  EXPECT_EQ(input->text(), "3456");
  Input::FeedKeyDown(Key::Backspace);
  Frame();
  Input::FeedKeyUp(Key::Backspace);
  EXPECT_EQ(input->text(), "345");
  EXPECT_EQ(label->text, "345");
  Input::FeedKeyDown(Key::Return);
  Frame();
  Input::FeedKeyUp(Key::Return);
  EXPECT_FALSE(input->isFocused());
  // Each input gives one event with the resulting text, not one for each character: "5678" adds a
  // single entry.
  EXPECT_EQ(changed, (Strings{"34", "3456", "345"}));
  // Return ends the edit and passes on the final text once.
  EXPECT_EQ(ended, Strings{"345"});
}

TEST_F(UiWidgets, InputFieldCountsCodePointsAndEndsEditWhenPressingElsewhere) {
  GameObject* f = ImageBox("field", nullptr, 100, 500, 600, 100);
  auto* input = f->AddComponent<InputField>();
  input->characterLimit = 3;
  Strings ended;
  input->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  Frame();
  Click({300, 550});
  Input::FeedText("你好世界");
  Frame();
  // Each of these characters takes three bytes in UTF-8, so a limit counted in bytes would keep
  // only the first.
  EXPECT_EQ(input->text(), "你好世");
  Input::FeedKeyDown(Key::Backspace);
  Frame();
  Input::FeedKeyUp(Key::Backspace);
  // Backspace removes a whole character, not its last byte.
  EXPECT_EQ(input->text(), "你好");
  // A press on an empty part of the canvas takes the focus away and ends the edit.
  Click({900, 1500});
  EXPECT_FALSE(input->isFocused());
  EXPECT_EQ(ended, Strings{"你好"});
  input->readOnly = true;
  Click({300, 550});
  Input::FeedText("x");
  Frame();
  // A read-only field keeps its text when it is clicked and typed into.
  EXPECT_EQ(input->text(), "你好");
}

TEST_F(UiWidgets, RegisteredTypesCarryTheirFields) {
  RegisterComponents();  // twice: idempotent
  const char* types[] = {"Canvas",
                         "CanvasScaler",
                         "GraphicRaycaster",
                         "CanvasGroup",
                         "Image",
                         "RawImage",
                         "Text",
                         "Mask",
                         "RectMask2D",
                         "UILineRenderer",
                         "EventSystem",
                         "Selectable",
                         "Button",
                         "Toggle",
                         "ToggleGroup",
                         "Slider",
                         "Dropdown",
                         "InputField",
                         "ScrollRect",
                         "LayoutElement",
                         "HorizontalLayoutGroup",
                         "VerticalLayoutGroup",
                         "GridLayoutGroup",
                         "ContentSizeFitter"};
  for (const char* name : types) {
    const ComponentType* t = ComponentRegistry::Find(name);
    // Checked with ASSERT because the next line dereferences the pointer.
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(t->create) << name;
  }
  // Animations address a value by component type and property path, including single colour
  // channels.
  EXPECT_TRUE(AnimationProperties::IsRegistered("CanvasGroup", "alpha"));
  EXPECT_TRUE(AnimationProperties::IsRegistered("Image", "color.a"));
  EXPECT_TRUE(AnimationProperties::IsRegistered("Text", "color.r"));
}

TEST_F(UiWidgets, TemplatesCarryWidgetFieldsAndReferences) {
  // References are paths from the template's root object. targetGraphic names the object "Ok" and
  // ends up at its Image component, while fillRect takes the object itself.
  Json node = Json::parse(R"({
    "name": "Panel",
    "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [600, 400],
             "anchoredPosition": [100, 100]},
    "components": [{"type": "Image", "color": "FF0000FF", "imageType": 1},
                   {"type": "VerticalLayoutGroup", "padding": [10, 10, 20, 20], "spacing": 5}],
    "children": [
      {"name": "Ok", "rect": {},
       "components": [{"type": "Image"},
                      {"type": "Button", "targetGraphic": {"ref": "Ok"},
                       "colors": {"highlightedColor": "00FF00FF", "fadeDuration": 0}},
                      {"type": "LayoutElement", "preferredHeight": 100}],
       "children": [{"name": "Label", "rect": {},
                     "components": [{"type": "Text", "text": "OK", "fontSize": 30, "raycastTarget": false}]}]},
      {"name": "Volume", "rect": {},
       "components": [{"type": "Image"},
                      {"type": "Slider", "maxValue": 5, "value": 9, "wholeNumbers": true,
                       "fillRect": {"ref": "Volume/Fill"}},
                      {"type": "LayoutElement", "preferredHeight": 50}],
       "children": [{"name": "Fill", "rect": {}, "components": [{"type": "Image"}]}]}
    ]})");
  GameObject* panel = Template::Instantiate(node, root.canvasObject);
  ASSERT_NE(panel, nullptr);
  auto* button = panel->Find("Ok")->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->targetGraphic.get(), panel->Find("Ok")->GetComponent<Image>());
  EXPECT_EQ(button->colors.highlightedColor, Color(0, 1, 0, 1));
  EXPECT_EQ(panel->Find("Ok/Label")->GetComponent<Text>()->text, "OK");
  EXPECT_EQ(panel->GetComponent<Image>()->color, Color(1, 0, 0, 1));
  EXPECT_EQ(panel->GetComponent<Image>()->type, ImageType::Sliced);
  auto* slider = panel->Find("Volume")->GetComponent<Slider>();
  // The template asks for 9 with a maximum of 5, so the fill below must also span the full width,
  // 5 / 5.
  EXPECT_FLOAT_EQ(slider->value(), 5) << "clamped on load";
  EXPECT_FLOAT_EQ(panel->Find("Volume/Fill")->transform().anchorMax().x, 1);
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frame();
  // Laid out: the button is the first row under the 20 px top padding.
  Click({300, 500 - 20 - 50});
  // The panel's top is at 100 + 400 = 500. Less the padding of 20 and half the row height of 100,
  // the click at y 430 hits the middle of the button.
  EXPECT_EQ(clicks, 1);
  // With a fade time of 0 the tint is at the highlighted colour at once; the pointer still rests
  // on the button after the click.
  EXPECT_EQ(panel->Find("Ok")->GetComponent<Image>()->tint(), Color(0, 1, 0, 1));

  // Saved and loaded again, the fields survive.
  Log::SetCapture(true);
  // Emptied first, so that only messages from the save and reload are examined.
  Log::ClearCaptured();
  GameObject* copy = Template::Instantiate(Template::Save(panel), root.canvasObject);
  ASSERT_NE(copy, nullptr);
  for (const LogLine& l : Log::Captured()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  Log::SetCapture(false);
  EXPECT_EQ(copy->GetComponent<Image>()->type, ImageType::Sliced);
  EXPECT_FLOAT_EQ(copy->Find("Volume")->GetComponent<Slider>()->value(), 5);
  // The reference must lead to the copy's own Fill, not to the one in the panel it was saved from.
  EXPECT_EQ(copy->Find("Volume")->GetComponent<Slider>()->fillRect.get(), copy->Find("Volume/Fill"));
  EXPECT_EQ(copy->Find("Ok")->GetComponent<Button>()->colors.highlightedColor, Color(0, 1, 0, 1));
  EXPECT_EQ(copy->GetComponent<VerticalLayoutGroup>()->padding, (RectOffset{10, 10, 20, 20}));
}

}  // namespace
}  // namespace uitest
