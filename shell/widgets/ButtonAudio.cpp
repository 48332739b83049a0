/*
 * Ties the click listener to the enabled state: Awake finds the button, OnEnable subscribes and
 * OnDisable unsubscribes, with the stored id preventing a second subscription.
 */
#include "shell/widgets/ButtonAudio.h"

#include "engine/core/GameObject.h"

void ButtonAudio::Awake() { button = gameObject()->GetComponent<engine::ui::Button>(); }

void ButtonAudio::OnEnable() {
  if (button && !listener_) listener_ = button->onClick.AddListener([this] { PlayOneShot(); });
}

void ButtonAudio::OnDisable() {
  if (button && listener_) button->onClick.RemoveListener(listener_);
  listener_ = 0;
}

void ButtonAudio::PlayOneShot() {
  // Looked up on each click, so a marker added later also silences the button.
  if (gameObject()->GetComponent<ButtonAudioIgnore>()) return;
  AudioManager::PlayOneShot(audioId);
}
