/*
 * Runs small text scripts against a live UI and checks their effects and their error reports. The
 * fixture builds a canvas with a button that counts its clicks and a text label, then RunText
 * parses a script and plays it through the test app's driver. App and UI persist between RunText
 * calls within a test, so click counts and field contents add up. The last test covers the parser
 * alone, with no need for the named targets to exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/automation/Script.h"
#include "engine/core/Time.h"
#include "engine/time/Timers.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"

namespace {

using namespace engine;

struct ScriptFixture : ::testing::Test {
  // The screen is half the size of the 1080 by 1920 reference canvas that script coordinates use.
  engine::testing::TestApp app{[] {
    engine::testing::TestAppOptions o;
    o.width = 540;
    o.height = 960;
    return o;
  }()};
  ui::UiRoot root = ui::CreateUiRoot();
  int clicks = 0;
  ui::Text* label = nullptr;

  void SetUp() override {
    auto* btn = GameObject::Create("btnPlay", root.canvasObject, true);
    btn->transform().SetSizeDelta({400, 160});
    // Anchored y grows upwards while script y grows downwards. The canvas centre is 540,960, so
    // the button's centre is at 540,1260 and its 400 by 160 area covers x 340 to 740 and y 1180 to
    // 1340.
    btn->transform().SetAnchoredPosition({0, -300});
    btn->AddComponent<ui::Image>();
    btn->AddComponent<ui::Button>()->onClick.AddListener([this] { ++clicks; });
    auto* txt = GameObject::Create("txtTitle", root.canvasObject, true);
    txt->transform().SetSizeDelta({800, 120});
    label = txt->AddComponent<ui::Text>();
    label->text = "Kivora";
    app.StepFrames(1);
  }

  // A parse error is returned as it is and nothing runs, so a false ok can come from either stage.
  // Use the error text to tell them apart.
  ScriptResult RunText(const std::string& text) {
    std::vector<ScriptCommand> cmds;
    auto parsed = Script::Parse(text, cmds);
    if (!parsed.ok) return parsed;
    return Script::Run(cmds, app.driver());
  }
};

TEST_F(ScriptFixture, TapOnAButtonPathFiresItOnce) {
  auto r = RunText("tap CanvasRoot/btnPlay\nframes 2\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(clicks, 1);
  // A tap at reference coordinates: the button's centre is 300 below the canvas centre.
  r = RunText("tap 540,1260\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(clicks, 2);
  r = RunText("tap 100,100\n");
  EXPECT_EQ(clicks, 2) << "a tap beside the button does not fire it";
}

TEST_F(ScriptFixture, ExpectationsReportTheFailingLine) {
  EXPECT_TRUE(RunText("expect-text CanvasRoot/txtTitle Kivora\nexpect-active CanvasRoot/btnPlay\n").ok);
  auto r = RunText("wait 0.1\nexpect-text CanvasRoot/txtTitle \"Something else\"\n");
  EXPECT_FALSE(r.ok);
  // Lines count from 1. The error also carries the text that was actually found, which is what the
  // next check looks for.
  EXPECT_NE(r.error.find("line 2"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("Kivora"), std::string::npos) << r.error;
  root.canvasObject->Find("btnPlay")->SetActive(false);
  r = RunText("expect-active CanvasRoot/btnPlay\n");
  EXPECT_FALSE(r.ok);
  r = RunText("tap CanvasRoot/btnPlay\n");
  EXPECT_FALSE(r.ok) << "an inactive target cannot be tapped";
}

// `type` focuses an input field and types the rest of the line into it; a target that is no
// input field, or a field that takes no input, fails the line.
TEST_F(ScriptFixture, TypeWritesTextIntoAnInputField) {
  auto* f = GameObject::Create("fieldName", root.canvasObject, true);
  f->transform().SetSizeDelta({600, 120});
  f->transform().SetAnchoredPosition({0, 300});
  f->AddComponent<ui::Image>();
  auto* input = f->AddComponent<ui::InputField>();
  auto* shown = GameObject::Create("label", f, true)->AddComponent<ui::Text>();
  shown->raycastTarget = false;
  input->textComponent = shown;
  std::vector<std::string> ended;
  input->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  app.StepFrames(1);
  // Runs of spaces between words shrink to one, so "level   one" arrives as "level one". Neither
  // type nor expect-text needs quotes around several words.
  auto r = RunText("type CanvasRoot/fieldName level   one\nexpect-text CanvasRoot/fieldName/label level one\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(input->text(), "level one");
  EXPECT_TRUE(input->isFocused());
  // Typing again adds to the end of the existing text, and the spaces before the 2 are dropped.
  // The return key then ends the edit, which fires onEndEdit once with the full text.
  r = RunText("type CanvasRoot/fieldName  2\nkey return\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(input->text(), "level one2");
  EXPECT_EQ(ended, std::vector<std::string>{"level one2"});

  r = RunText("type CanvasRoot/txtTitle words\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no input field"), std::string::npos) << r.error;
  input->interactable = false;
  r = RunText("wait 0\ntype CanvasRoot/fieldName words\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("line 2"), std::string::npos) << r.error;
  EXPECT_EQ(input->text(), "level one2");
  EXPECT_FALSE(RunText("type CanvasRoot/fieldName\n").ok) << "a text is needed";
}

TEST_F(ScriptFixture, ASecondaryTapDoesNotFireAButton) {
  auto r = RunText("tap2 CanvasRoot/btnPlay\nframes 2\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(clicks, 0) << "buttons answer the primary button only";
  r = RunText("tap CanvasRoot/btnPlay\nframes 2\n");
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptFixture, AQuitEndsTheScriptAndNamesItsLine) {
  // The button quits the app, as the quit dialog's confirm does.
  root.canvasObject->Find("btnPlay")->GetComponent<ui::Button>()->onClick.AddListener([] { Engine::Get().Quit(); });
  // The last line would fail if it ran, as the title is still "Kivora". An ok result therefore
  // shows that the quit stopped the script, and that quitting is not an error.
  auto r = RunText("wait 0.1\ntap CanvasRoot/btnPlay\ntap CanvasRoot/btnPlay\nexpect-text CanvasRoot/txtTitle Other\n");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.quitAtLine, 2);
  EXPECT_EQ(clicks, 1) << "nothing after the quit runs";
}

TEST_F(ScriptFixture, APointBelowTheCanvasIsRefusedWhenRun) {
  // A 540 by 960 screen is a 1080 by 1920 reference canvas.
  auto r = RunText("tap 540,1921\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("outside the 1080 by 1920 reference canvas"), std::string::npos) << r.error;
  // The bottom edge itself still counts as inside.
  EXPECT_TRUE(RunText("tap 540,1920\n").ok);
}

TEST_F(ScriptFixture, WaitActiveRunsFramesUntilTheObjectShowsAndFailsPastItsLimit) {
  GameObject* btn = root.canvasObject->Find("btnPlay");
  btn->SetActive(false);
  // The timer is given the label, which stays active, rather than the button that is switched off.
  engine::Invoke(label, 0.5, [btn] { btn->SetActive(true); });
  const int64_t before = Time::frameCount();
  auto r = RunText("wait-active CanvasRoot/btnPlay 5\ntap CanvasRoot/btnPlay\nframes 2\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(clicks, 1);
  // Takes off the script's own "frames 2". What remains is the wait plus any frames the tap used;
  // half a second at 30 frames a second is 15, and the range leaves room for two more.
  const int64_t stepped = Time::frameCount() - before - 2;
  EXPECT_GE(stepped, 15) << "not before the object shows";
  EXPECT_LE(stepped, 17) << "not long after it shows";
  // An object already active costs no frame; one that never shows fails at the limit.
  const int64_t at = Time::frameCount();
  EXPECT_TRUE(RunText("wait-active CanvasRoot/btnPlay 5\n").ok);
  EXPECT_EQ(Time::frameCount(), at);
  btn->SetActive(false);
  r = RunText("wait-active CanvasRoot/btnPlay 1\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("line 1"), std::string::npos) << r.error;
  // A limit of one second is 30 frames in this app, and the wait must use exactly that many before
  // failing.
  EXPECT_EQ(Time::frameCount(), at + 30);
}

TEST_F(ScriptFixture, ParseRejectsBadLines) {
  // Needs a name of its own because the table below stores just the pointer from c_str(), which
  // must stay valid through the loop.
  const std::string longLine = std::string(5000, 'x') + "\n";
  // Scripts with the result the parser must give. Only the syntax counts here: signs, hex, nan,
  // infinity and values past the canvas width are refused in coordinates, while an unknown path
  // such as "a" is fine.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"wait 1.5\nframes 3\nkey escape\n", true},
      {"drag a b c over 0.5\n", true},
      {"drag a\n", false},
      {"drag a b over\n", false},
      {"wait -1\n", false},
      {"frames many\n", false},
      {"jump 3\n", false},
      {"tap 540,960\ntap 0,0\ntap 1080,1920.5\n", true},
      {"tap CanvasRoot/btnPlay\n", true},
      {"tap -5,-5\n", false},
      {"tap nan,nan\n", false},
      {"tap 1e308,1\n", false},
      {"tap 0x10,5\n", false},
      {"tap 1081,5\n", false},
      {"tap2 +5,5\n", false},
      {"press inf,1\n", false},
      {"release 5,-1\n", false},
      {"drag 1,1 -1,1\n", false},
      {"drag 1,1 2,2 over 1\n", true},
      {"key nonsense\n", false},
      {"key a\nkey return\n", true},
      {longLine.c_str(), false},
      {"wait-active a 2\n", true},
      {"wait-active a\n", false},
      {"wait-active a soon\n", false},
  };
  for (auto& c : cases) {
    std::vector<ScriptCommand> cmds;
    EXPECT_EQ(Script::Parse(c.text, cmds).ok, c.ok) << c.text;
  }
}

}  // namespace
