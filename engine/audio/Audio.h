// Sound: clips loaded by resource path, the engine-wide player and the AudioSource and
// AudioListener components.
//
// A clip path "audio/click" resolves to "<assetRoot>/audio/click.wav", else ".ogg" (a path
// that already names an existing file is used as is). Clips are cached by file; a missing or
// unreadable clip is logged once and yields null, never a crash.
//
// AudioEngine plays clips on voices. It opens on first use with one of two backends:
//   Mixer   SDL2_mixer; channels are added as needed, so overlapping plays all sound.
//   Silent  no output (headless runs, or when the mixer cannot open): clips are still read
//           so their lengths are known, and a voice counts as playing until its length of
//           engine real time (Time::unscaledTime) has passed; looping voices play until
//           stopped. Without an engine stepping, silent time does not advance.
// Auto picks Silent when the current engine is headless (or none exists) or the mixer
// cannot open, and logs the choice. When an engine shuts down, every voice stops and the
// clip cache is cleared (tests create engines over different asset roots).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class C>
class TypeBuilder;

class AudioClip {
 public:
  const std::string& name() const { return name_; }  // the resource path it was loaded by
  const std::string& file() const { return file_; }
  float length() const { return length_; }           // seconds
  int frequency() const { return frequency_; }        // of the file
  int channels() const { return channels_; }

 private:
  friend class AudioEngine;
  std::string name_, file_;
  float length_ = 0;
  int frequency_ = 0, channels_ = 0;
  std::shared_ptr<void> samples_;  // decoded by the mixer backend
  uint64_t session_ = 0;           // the backend opening that decoded samples_
};

enum class AudioBackendKind { Auto, Mixer, Silent };

// Handle of one playing sound; 0 is "none".
using VoiceId = uint64_t;

class AudioEngine {
 public:
  static AudioEngine& Get();
  ~AudioEngine();

  // Opens (or reopens) the output; returns the backend in use (Mixer or Silent). Asking
  // for Mixer falls back to Silent, with an error logged, when the mixer cannot open.
  AudioBackendKind Open(AudioBackendKind kind = AudioBackendKind::Auto);
  // Stops everything, drops the clips and closes the output.
  void Close();
  bool isOpen() const;
  AudioBackendKind backend() const;  // Auto while closed
  bool silent() const { return backend() == AudioBackendKind::Silent; }

  // Loads a clip (opening the output if needed); null with a logged error when missing.
  std::shared_ptr<AudioClip> LoadClip(std::string_view path);
  void ClearClips();
  size_t cachedClipCount() const;

  // Starts a voice; 0 when the clip is null or cannot play. Volume is 0..1.
  VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume = 1.f, bool loop = false);
  void Stop(VoiceId voice);
  void StopAll();
  bool IsPlaying(VoiceId voice);
  void SetVolume(VoiceId voice, float volume);
  int playingCount();
  // Channels the mixer has allocated (0 for the silent backend).
  int channelCount() const;

  void SetMasterVolume(float volume);
  float masterVolume() const;
  // Pauses every voice (silent voices stop advancing too).
  void SetPaused(bool paused);
  bool paused() const;

 private:
  AudioEngine();
  struct Impl;
  void Bind();
  std::unique_ptr<Impl> impl_;
};

// Plays a clip from an object.
class AudioSource : public Component {
 public:
  std::string clipPath;  // resource path; loaded on first use
  bool loop = false;
  float volume = 1.f;    // 0..1; changes apply to the playing voice on the next frame
  bool playOnAwake = false;  // plays whenever the source becomes active and enabled
  bool mute = false;

  void SetClip(std::shared_ptr<AudioClip> clip);
  void SetClip(std::string_view path);
  // The clip (loading clipPath when needed); null when there is none.
  std::shared_ptr<AudioClip> clip();

  // Restarts the clip on this source's voice.
  void Play();
  // Stops the voice and any one-shots of this source.
  void Stop();
  bool isPlaying() const;
  // Plays a clip once over whatever plays (does not affect isPlaying()).
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.f);
  void PlayOneShot(std::string_view path, float volumeScale = 1.f);
  size_t oneShotsPlaying() const;

  static void Describe(TypeBuilder<AudioSource>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float EffectiveVolume() const { return mute ? 0.f : volume; }
  std::shared_ptr<AudioClip> clip_;
  std::string clipLoadedFor_;
  VoiceId voice_ = 0;
  float appliedVolume_ = 1.f;
  mutable std::vector<VoiceId> oneShots_;
};

// Marks the object that hears sound. Only the enabled flag matters: the game keeps one
// enabled and disables extras.
class AudioListener : public Component {
 public:
  // Enabled listeners on active objects.
  static int ActiveCount();
  static void Describe(TypeBuilder<AudioListener>& t) {}
};

// Registers AudioSource and AudioListener with the component registry.
void RegisterAudioComponents();

}  // namespace engine
