/*
 * Copies the mute flag, read once per call, to a toggle and two marks, writing only where the
 * shown state differs and without raising the toggle's change event.
 */
#include "shell/widgets/SoundMarks.h"

#include "framework/audio/AudioManager.h"

void SoundMarks::Refresh() {
  const bool muted = AudioManager::IsMuted();
  if (engine::ui::Toggle* t = toggle.get()) {
    const bool on = onMeansPlaying ? !muted : muted;
    if (t->isOn() != on) t->SetIsOnWithoutNotify(on);
  }
  if (engine::GameObject* g = whenPlaying.get(); g && g->activeSelf() == muted) g->SetActive(!muted);
  if (engine::GameObject* g = whenMuted.get(); g && g->activeSelf() != muted) g->SetActive(muted);
}
