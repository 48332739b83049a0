/*
 * Turns a sound id into a clip, a new child object and a source that plays on it. The static entry
 * points test the mute switch and hand over to the singleton's Play, which looks in dictionary
 * before loading a clip. The returned source is the handle that Stop takes to end a loop.
 */
#include "framework/audio/AudioManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "framework/LogUtil.h"
#include "framework/util/GameUtil.h"
#include "framework/util/StoredPrefs.h"
#include "framework/util/Util.h"

bool AudioManager::IsMuted() { return StoredPrefs::GetInt(MUTE_KEY, 0) == 1; }

void AudioManager::IsMuted(bool flag) { StoredPrefs::SetInt(MUTE_KEY, flag ? 1 : 0); }

std::string AudioManager::GetAudioPath(eAudioId id) {
  return GameUtil::Format("{0}/{1}", AUDIO_ROOT, ToString(id));
}

engine::AudioSource* AudioManager::Play(eAudioId id, bool isLoop) {
  if (IsMuted()) return nullptr;
  std::shared_ptr<engine::AudioClip> clip;
  auto it = dictionary.find(id);
  if (it != dictionary.end()) {
    clip = it->second;
  } else {
    // A failed load is not stored, so the next play of that id tries the load and logs again.
    clip = engine::AudioEngine::Get().LoadClip(GetAudioPath(id));
    if (clip)
      dictionary.try_emplace(id, clip);
    else
      LogUtil::LogError("AudioManager: no sound for " + ToString(id));
  }
  auto* obj = engine::GameObject::Create("AudioSource", gameObject());
  auto* source = Utils::GetOrAddComponent<engine::AudioSource>(obj);
  // A 1.5 s clip gives its object 3.5 s; a missing clip counts as 0 s, so its object goes after 2
  // s.
  if (!isLoop) engine::GameObject::Destroy(obj, (clip ? clip->length() : 0.f) + 2.0f);
  source->loop = isLoop;
  // Looked up once per play, so a later change to volumesCtl does not reach a source already
  // created.
  auto vol = volumesCtl.find(id);
  source->volume = vol == volumesCtl.end() ? 1.0f : vol->second;
  source->SetClip(clip);
  if (isLoop)
    source->Play();
  else
    source->PlayOneShot(clip);
  return source;
}

engine::AudioSource* AudioManager::PlayOneShot(eAudioId id) {
  if (IsMuted()) return nullptr;
  AudioManager* m = Instance();
  return m ? m->Play(id, false) : nullptr;
}

engine::AudioSource* AudioManager::PlayLoop(eAudioId id) {
  if (IsMuted()) return nullptr;
  AudioManager* m = Instance();
  return m ? m->Play(id, true) : nullptr;
}

void AudioManager::Stop(const engine::Ref<engine::AudioSource>& audioSource) {
  engine::AudioSource* source = audioSource.get();
  if (!source || source->IsDestroyPending() || !source->gameObject()) return;
  engine::GameObject::Destroy(source->gameObject(), 0.1f);
}
