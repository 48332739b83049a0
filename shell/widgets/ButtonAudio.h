// Click sounds of buttons.
//
// Contract: ButtonAudio plays its sound (audio_btn by default) through the AudioManager on
// every click of the button on its own object while the component is enabled; nothing plays
// when the same object carries a ButtonAudioIgnore. ButtonAudioIgnore is a marker with no
// behaviour; the UI manager adds a ButtonAudio to every button of a view that has neither.
#pragma once

#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/AudioManager.h"

// Pointer-event kinds (stored by ButtonAudio for its templates; the click is what plays).
enum class EventTriggerType : int {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
};

class ButtonAudioIgnore : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ButtonAudioIgnore>&) {}
};

class ButtonAudio : public engine::Component {
 public:
  EventTriggerType eventTriggerType = EventTriggerType::PointerClick;
  eAudioId audioId = eAudioId::audio_btn;
  engine::Ref<engine::ui::Button> button;

  void PlayOneShot();

  static void Describe(engine::TypeBuilder<ButtonAudio>& t) {
    t.Field("eventTriggerType", &ButtonAudio::eventTriggerType).Field("audioId", &ButtonAudio::audioId);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int listener_ = 0;
};
