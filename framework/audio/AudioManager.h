// AudioManager: plays the game's sound effects by id, each on its own "AudioSource" child
// object of the manager (kept across scene loads), so sounds overlap freely.
//
// One-shots destroy their object 2 s after the clip ends; looping sources play until
// Stop(source), which destroys the source's object 0.1 s later (nothing for a missing or
// destroyed source). Clips are cached per id on first play for the whole run. Every sound
// plays at full volume unless volumesCtl says otherwise.
// Mute switch: preference int "KIVORA_SOUND_EFFECT", 1 = muted (anything else: sound on),
// written straight to the preferences store. While muted every play returns null and
// creates, loads and plays nothing; sounds already playing go on.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "framework/Singleton.h"
#include "framework/audio/eAudioId.h"

class AudioManager : public BaseMonoSingleton<AudioManager> {
 public:
  static constexpr const char* AUDIO_ROOT = "audio";
  static constexpr const char* MUTE_KEY = "KIVORA_SOUND_EFFECT";

  static bool IsMuted();
  static void IsMuted(bool flag);

  engine::AudioSource* Play(eAudioId id, bool isLoop);
  static engine::AudioSource* PlayOneShot(eAudioId id);
  static engine::AudioSource* PlayLoop(eAudioId id);
  static void Stop(const engine::Ref<engine::AudioSource>& audioSource);
  static std::string GetAudioPath(eAudioId id);

  void Initialize() override {}

  std::map<eAudioId, float> volumesCtl;
  // Clips loaded so far (for diagnostics and tests).
  size_t cachedClipCount() const { return dictionary.size(); }

 private:
  std::map<eAudioId, std::shared_ptr<engine::AudioClip>> dictionary;
};
