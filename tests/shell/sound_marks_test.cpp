// The sound switch's marks follow the one stored mute state, whichever screen changed it.
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "framework/audio/AudioManager.h"
#include "shell/widgets/SoundMarks.h"

namespace {

// Two rows give their toggles opposite meanings: on the home row on means muted, on the settings
// row on means playing. Both must agree with the one stored state.
TEST(SoundMarks, TheSpeakerOrTheMuteMarkShowsNeverBothAndTheTogglesFollow) {
  engine::testing::TestApp app;
  auto ui = engine::ui::CreateUiRoot();
  auto make = [&](const char* name, bool onMeansPlaying) {
    engine::GameObject* row = engine::ui::CreateUiObject(name, ui.canvasObject);
    auto* toggle = row->AddComponent<engine::ui::Toggle>();
    auto* marks = row->AddComponent<SoundMarks>();
    marks->toggle = toggle;
    marks->onMeansPlaying = onMeansPlaying;
    marks->whenPlaying = engine::ui::CreateUiObject("speaker", row);
    marks->whenMuted = engine::ui::CreateUiObject("mute", row);
    return marks;
  };
  SoundMarks* home = make("home", false);
  SoundMarks* settings = make("settings", true);
  // Going through each state twice covers the change in both directions, as well as the first
  // display.
  for (bool muted : {true, false, true, false}) {
    AudioManager::IsMuted(muted);  // as another screen stores it
    // Nothing tells the marks about the change, so they get one frame to pick up the stored state
    // by themselves.
    app.StepFrames(1);
    for (SoundMarks* m : {home, settings}) {
      EXPECT_EQ(m->whenMuted->activeSelf(), muted);
      EXPECT_EQ(m->whenPlaying->activeSelf(), !muted);
    }
    EXPECT_EQ(home->toggle->isOn(), muted);
    EXPECT_EQ(settings->toggle->isOn(), !muted);
  }
}

}  // namespace
