// Registration of the audio components with the component registry (kept apart so that
// programs without the registry do not need it).
#include "engine/audio/Audio.h"
#include "engine/scene/Registry.h"

namespace engine {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clipPath)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute);
}

void RegisterAudioComponents() {
  ComponentRegistry::Register<AudioSource>("AudioSource");
  ComponentRegistry::Register<AudioListener>("AudioListener");
}

}  // namespace engine
