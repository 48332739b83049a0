// The marks of the sound switch, kept to the one stored mute state.
//
// Contract: every frame (and on enable) `whenMuted` is active exactly while the sound is
// muted (AudioManager::IsMuted) and `whenPlaying` exactly while it plays, so the mute mark
// never shows over the speaker, whichever screen changed the state. When `toggle` is set,
// its state is kept in step without a change event: on while muted, or on while the sound
// plays when `onMeansPlaying` is set. Either object may be absent.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"

class SoundMarks : public engine::Component {
 public:
  engine::Ref<engine::ui::Toggle> toggle;
  engine::Ref<engine::GameObject> whenPlaying;
  engine::Ref<engine::GameObject> whenMuted;
  bool onMeansPlaying = false;

  // Shows the stored state now.
  void Refresh();

  static void Describe(engine::TypeBuilder<SoundMarks>& t) {
    t.Field("toggle", &SoundMarks::toggle)
        .Field("whenPlaying", &SoundMarks::whenPlaying)
        .Field("whenMuted", &SoundMarks::whenMuted)
        .Field("onMeansPlaying", &SoundMarks::onMeansPlaying);
  }

 protected:
  void OnEnable() override { Refresh(); }
  void LateUpdate() override { Refresh(); }
};
