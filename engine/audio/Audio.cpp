/*
 * Plays sounds through SDL_mixer, or on a silent backend that keeps time without making sound, so
 * that code asking whether a sound still plays gets sensible answers in headless runs. An
 * AudioSource turns its path into a clip through the engine's cache, starts it, and keeps the
 * returned voice id. The engine maps that id to a record holding the clip, its volume, and either
 * a mixer channel or a start time. Ended voices are not announced; their records are dropped when
 * someone asks about them. Loading or playing opens the engine if needed, and each opening starts
 * a new session that makes older clips be read again.
 */
#include "engine/audio/Audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/EngineBinding.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr int kInitialChannels = 16;
// Upper limit for FreeChannel, which doubles the count from 16 through 32, 64 and 128 to this.
constexpr int kMaxChannels = 256;

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Built byte by byte, so it depends on neither the host's byte order nor alignment. The bytes 44
// AC 00 00 in hex give 44100.
uint32_t ReadLE32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

// Length and format of an Ogg Vorbis file from its container: the sample rate from the
// identification header, the total samples from the granule position of the last page.
bool ProbeOgg(const std::string& path, float& seconds, int& rate, int& channels) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 58 bytes is the smallest first page: 27 of header, one segment entry and a 30-byte
  // identification packet. The size test also keeps the reads and the subtraction below in range.
  if (data.size() < 58 || std::memcmp(data.data(), "OggS", 4) != 0) return false;
  // First page: header of 27 bytes plus the segment table, then the identification packet.
  size_t segs = data[26];
  // With one segment the packet starts at byte 28, which puts the channel count at byte 39 and the
  // sample rate at bytes 40 to 43.
  size_t packet = 27 + segs;
  if (packet + 16 > data.size() || data[packet] != 1 || std::memcmp(&data[packet + 1], "vorbis", 6) != 0) return false;
  channels = data[packet + 11];
  rate = static_cast<int>(ReadLE32(&data[packet + 12]));
  if (rate <= 0 || channels <= 0) return false;
  // Searches backwards from the last place where a 27-byte page header still fits. The decrement
  // happens in the condition, so a 58-byte file starts at 31 and index 0 is still tried.
  for (size_t i = data.size() - 27 + 1; i-- > 0;) {
    if (std::memcmp(&data[i], "OggS", 4) != 0) continue;
    uint64_t granule = 0;
    // The position is stored low byte first, so the loop starts at the highest byte.
    for (int k = 7; k >= 0; --k) granule = (granule << 8) | data[i + 6 + static_cast<size_t>(k)];
    if (granule == ~uint64_t{0}) continue;  // a page where no packet ends
    // A last position of 132300 samples at 44100 Hz is 3 seconds. The division is done in double,
    // since large sample counts exceed what a float holds exactly.
    seconds = static_cast<float>(static_cast<double>(granule) / rate);
    return true;
  }
  return false;
}

// Length and format of a WAV file by decoding it.
bool ProbeWav(const std::string& path, float& seconds, int& rate, int& channels) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return false;
  // Only the format and byte count are needed, so the samples are released at once, before the
  // checks that may return early.
  SDL_FreeWAV(buf);
  int frameBytes = spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
  if (spec.freq <= 0 || frameBytes <= 0) return false;
  rate = spec.freq;
  channels = spec.channels;
  // For 16-bit stereo a frame is 4 bytes, so 176400 bytes at 44100 Hz make 1 second.
  seconds = static_cast<float>(static_cast<double>(len) / frameBytes / spec.freq);
  return true;
}

}  // namespace

// The state behind AudioEngine, shared by both backends. The voices map is the authority on which
// ids are alive, and a mixer voice must also still own its channel.
struct AudioEngine::Impl {
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    double start = 0;  // silent backend: clock at start
    int channel = -1;  // mixer backend
  };

  // Auto doubles as the closed state: Open replaces it with the backend it settled on, and Close
  // puts it back.
  AudioBackendKind kind = AudioBackendKind::Auto;
  // Goes up with each Open and is stamped on decoded clips, so Play can tell samples converted for
  // an earlier device.
  uint64_t session = 0;
  bool mixerOpen = false;
  int mixFrequency = 0, mixChannels = 0;
  Uint16 mixFormat = 0;
  // Needed because a voice record can outlive its sound. Once the channel is reused, this entry
  // names the newer voice and the older one is known to be over.
  std::vector<VoiceId> channelOwner;  // mixer: the voice on each channel
  std::unordered_map<VoiceId, Voice> voices;
  // Starts at 1 because 0 means no voice, both as a return value and in channelOwner.
  VoiceId nextVoice = 1;
  float master = 1;
  bool paused = false;

  // Silent clock: engine real time minus paused time.
  double pausedTotal = 0, pausedSince = 0;
  // The last time seen by Clock; a smaller reading means that time was restarted.
  double lastNow = 0;

  // Keyed by the resolved file, so two spellings that lead to the same file path share one decoded
  // clip.
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;  // by file
  // Holds two kinds of key: root plus requested path for files not found, and the resolved file
  // for those that could not be decoded.
  std::unordered_set<std::string> reportedMissing;

  // Voices and clips belong to one engine: they end when it shuts down, and whatever was
  // left from before (no engine, another engine, sounds started during a shutdown) ends
  // when the next engine first uses audio.
  detail::EngineBinding binding{[this](Engine&) { Reset(); }, [this] { Reset(); }};

  // Ends sounds and forgets clips but leaves the backend open. Channels are halted first so none
  // is still reading a chunk when its clip is released.
  void Reset() {
    if (kind == AudioBackendKind::Mixer) Mix_HaltChannel(-1);
    std::fill(channelOwner.begin(), channelOwner.end(), 0);
    voices.clear();
    clips.clear();
    reportedMissing.clear();
  }

  double RawNow() const { return Time::unscaledTime(); }

  // Time for the silent backend, standing still during a pause. After a pause from 10 to 14, real
  // time 15 reads as 11. While paused it stays at the moment the pause began, less earlier pauses.
  double Clock() {
    double now = RawNow();
    if (now + 1e-6 < lastNow) {
      // A new engine restarted time: voices timed on the old clock are over.
      if (kind == AudioBackendKind::Silent) voices.clear();
      pausedTotal = 0;
      // If a pause is in force it now counts from the new time, so the frozen clock does not refer
      // to the old one.
      pausedSince = now;
    }
    lastNow = now;
    return (paused ? pausedSince : now) - pausedTotal;
  }

  bool OpenMixer() {
    // The steps build on each other, so a failure to open the mixer below undoes the ones before
    // it and leaves the subsystem as it was for the silent fallback.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warningf("audio: no audio device ({})", SDL_GetError());
      return false;
    }
    int formats = Mix_Init(MIX_INIT_OGG);
    if (!(formats & MIX_INIT_OGG)) Log::Warning("audio: Ogg Vorbis support is missing; .ogg clips will not load");
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      Log::Warningf("audio: the mixer cannot open ({})", Mix_GetError());
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // The device may not grant exactly what was asked for. Decode computes lengths from these
    // actual values.
    Mix_QuerySpec(&mixFrequency, &mixFormat, &mixChannels);
    channelOwner.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    mixerOpen = true;
    return true;
  }

  void CloseMixer() {
    if (!mixerOpen) return;
    Mix_HaltChannel(-1);
    voices.clear();
    clips.clear();  // chunks decoded for this device go with it
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOpen = false;
    channelOwner.clear();
  }

  // Tries the path as given under the root, then as an absolute file, then with .wav and .ogg
  // added, so .wav wins when both exist. The error code overloads report trouble as not found
  // instead of throwing. A name like "ui.click" looks as if it had an extension, yet still falls
  // through to "ui.click.wav".
  std::string Resolve(std::string_view path, const std::string& root) {
    std::error_code ec;
    std::string p(path);
    if (fs::path(p).has_extension() && fs::is_regular_file(root + "/" + p, ec)) return root + "/" + p;
    if (fs::path(p).is_absolute() && fs::is_regular_file(p, ec)) return p;
    for (const char* ext : {".wav", ".ogg"}) {
      std::string f = root + "/" + p + ext;
      if (fs::is_regular_file(f, ec)) return f;
    }
    return {};
  }

  // Reads a clip for the open backend; null when the file cannot be read.
  std::shared_ptr<AudioClip> Decode(const std::string& name, const std::string& file) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = name;
    clip->file_ = file;
    clip->session_ = session;
    const bool ogg = Lower(fs::path(file).extension().string()) == ".ogg";
    if (kind == AudioBackendKind::Mixer) {
      Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
      if (!chunk) {
        Log::Errorf("audio: cannot read clip '{}' ({}): {}", name, file, Mix_GetError());
        return nullptr;
      }
      clip->samples_ = std::shared_ptr<Mix_Chunk>(chunk, [](Mix_Chunk* c) { Mix_FreeChunk(c); });
      // The mixer converts samples to the device format on loading, so the chunk's byte count must
      // be divided by the device's frame size and rate, not the file's.
      int frameBytes = mixChannels * (SDL_AUDIO_BITSIZE(mixFormat) / 8);
      clip->length_ = frameBytes > 0 && mixFrequency > 0
                          ? static_cast<float>(static_cast<double>(chunk->alen) / frameBytes / mixFrequency)
                          : 0.f;
      float ignored = 0;
      bool ok = ogg ? ProbeOgg(file, ignored, clip->frequency_, clip->channels_)
                    : ProbeWav(file, ignored, clip->frequency_, clip->channels_);
      // The samples are already loaded, so a failed probe is no reason to reject the clip; the
      // device's format is reported instead.
      if (!ok) clip->frequency_ = mixFrequency, clip->channels_ = mixChannels;
      return clip;
    }
    // The silent backend needs no samples, just the length that decides when a voice ends.
    bool ok = ogg ? ProbeOgg(file, clip->length_, clip->frequency_, clip->channels_)
                  : ProbeWav(file, clip->length_, clip->frequency_, clip->channels_);
    if (!ok) {
      Log::Errorf("audio: cannot read clip '{}' ({}): {}", name, file, ogg ? "not an Ogg Vorbis file" : SDL_GetError());
      return nullptr;
    }
    return clip;
  }

  // Returns an idle channel, growing the pool when all are busy; the first new channel then has
  // index n. A paused channel still counts as playing in SDL_mixer, so pausing does not give it
  // away. Returns -1 when 256 channels are busy or no more could be allocated.
  int FreeChannel() {
    int n = static_cast<int>(channelOwner.size());
    for (int c = 0; c < n; ++c)
      if (!Mix_Playing(c)) return c;
    if (n >= kMaxChannels) return -1;
    int grown = Mix_AllocateChannels(std::min(kMaxChannels, n * 2));
    channelOwner.resize(static_cast<size_t>(grown), 0);
    return grown > n ? n : -1;
  }

  // Also erases the record of a voice found to have ended, so iterators and references to it are
  // invalid after a false result.
  bool Playing(VoiceId id) {
    const double now = kind == AudioBackendKind::Silent ? Clock() : 0;  // may drop stale voices: first
    auto it = voices.find(id);
    if (it == voices.end()) return false;
    Voice& v = it->second;
    bool playing;
    if (kind == AudioBackendKind::Mixer) {
      // The owner test matters after reuse: if voice 3 ended on channel 0 and voice 7 now plays
      // there, the channel is busy but voice 3 is over.
      playing = v.channel >= 0 && v.channel < static_cast<int>(channelOwner.size()) &&
                channelOwner[static_cast<size_t>(v.channel)] == id && Mix_Playing(v.channel);
    } else {
      // A looping clip goes on until stopped, except that one of zero length counts as ended. A
      // 2-second clip started at 5 plays until the clock reaches 7.
      playing = v.loop ? v.clip->length() > 0 : now < v.start + v.clip->length();
    }
    if (!playing) voices.erase(it);
    return playing;
  }

  // Voice and master volume multiply: 0.5 and 0.5 make 0.25, which is 32 on the mixer's scale of
  // 128. The silent backend has nothing to set.
  void ApplyVolume(const Voice& v) {
    if (kind == AudioBackendKind::Mixer && v.channel >= 0)
      Mix_Volume(v.channel, static_cast<int>(std::lround(std::clamp(v.volume * master, 0.f, 1.f) * MIX_MAX_VOLUME)));
  }

  // Drops the records of voices that ended.
  void Prune() {
    // The ids are copied first because Playing erases from the map, which would break a loop
    // running over it.
    std::vector<VoiceId> ids;
    ids.reserve(voices.size());
    for (auto& [id, v] : voices) ids.push_back(id);
    for (VoiceId id : ids) Playing(id);
  }
};

AudioEngine::AudioEngine() : impl_(std::make_unique<Impl>()) {}

AudioEngine::~AudioEngine() { Close(); }

AudioEngine& AudioEngine::Get() {
  static AudioEngine instance;
  return instance;
}

// May run Reset, so LoadClip and Play call it before they touch the cache or add a voice.
void AudioEngine::Bind() { impl_->binding.Get(); }

// Closes what was open, then returns the backend really in use, which can be the silent one even
// when the mixer was asked for. The master volume carries over; voices, clips and the pause do
// not.
AudioBackendKind AudioEngine::Open(AudioBackendKind kind) {
  Close();
  Impl& m = *impl_;
  ++m.session;
  // Starts the comparison in Clock from the current time, so a reading left from an earlier
  // session is not taken for a restart.
  m.lastNow = m.RawNow();
  m.pausedTotal = 0;
  m.paused = false;
  if (kind == AudioBackendKind::Auto) {
    Engine* e = Engine::Current();
    // Without an engine there are no options to ask, which counts as headless.
    bool headless = !e || e->options().headless;
    if (headless) {
      Log::Info("audio: headless run, using the silent backend");
      kind = AudioBackendKind::Silent;
    } else if (m.OpenMixer()) {
      kind = AudioBackendKind::Mixer;
    } else {
      Log::Warning("audio: using the silent backend");
      kind = AudioBackendKind::Silent;
    }
  } else if (kind == AudioBackendKind::Mixer && !m.OpenMixer()) {
    Log::Error("audio: the mixer cannot open; using the silent backend");
    kind = AudioBackendKind::Silent;
  }
  m.kind = kind;
  return kind;
}

void AudioEngine::Close() {
  Impl& m = *impl_;
  if (m.kind == AudioBackendKind::Auto) return;
  if (m.kind == AudioBackendKind::Mixer) m.CloseMixer();
  // CloseMixer has done this for the mixer; the silent backend relies on these lines.
  m.voices.clear();
  m.clips.clear();
  m.reportedMissing.clear();
  m.kind = AudioBackendKind::Auto;
}

bool AudioEngine::isOpen() const { return impl_->kind != AudioBackendKind::Auto; }

AudioBackendKind AudioEngine::backend() const { return impl_->kind; }

std::shared_ptr<AudioClip> AudioEngine::LoadClip(std::string_view path) {
  Impl& m = *impl_;
  if (!isOpen()) Open();
  Bind();
  std::string root = Engine::Current() ? Engine::Current()->assetRoot() : std::string(KIVORA_DEFAULT_ASSET_ROOT);
  std::string file = m.Resolve(path, root);
  if (file.empty()) {
    std::string key = root + "/" + std::string(path);
    // Logged once per path, but the disk is searched again on each call, so a file added later is
    // found.
    if (m.reportedMissing.insert(key).second)
      Log::Errorf("audio: missing clip '{}' (no {}.wav or .ogg under '{}')", path, path, root);
    return nullptr;
  }
  if (auto it = m.clips.find(file); it != m.clips.end()) return it->second;
  // An unreadable file is not decoded again until Reset or Close empties this set.
  if (m.reportedMissing.count(file)) return nullptr;
  auto clip = m.Decode(std::string(path), file);
  if (!clip) {
    m.reportedMissing.insert(file);
    return nullptr;
  }
  m.clips.emplace(file, clip);
  return clip;
}

// Voices hold their own reference to the clip, so sounds already playing carry on.
void AudioEngine::ClearClips() { impl_->clips.clear(); }

size_t AudioEngine::cachedClipCount() const { return impl_->clips.size(); }

// Returns 0 when there is no clip, when it cannot be read again, or when the mixer cannot play it.
// Otherwise the id stays valid for queries after the sound has ended.
VoiceId AudioEngine::Play(const std::shared_ptr<AudioClip>& clipIn, float volume, bool loop) {
  Impl& m = *impl_;
  if (!clipIn) return 0;
  if (!isOpen()) Open();
  Bind();
  std::shared_ptr<AudioClip> clip = clipIn;
  if (clip->session_ != m.session) {  // decoded for an earlier opening: read it again
    clip = LoadClip(clip->name());
    if (!clip) return 0;
  }
  // Keeps records of ended voices from piling up when nobody asks about them. The limit is 64 with
  // 16 channels and also for the silent backend, whose channel list is empty.
  if (m.voices.size() > 4 * static_cast<size_t>(std::max(kInitialChannels, static_cast<int>(m.channelOwner.size()))))
    m.Prune();
  Impl::Voice v;
  v.clip = clip;
  v.volume = std::clamp(volume, 0.f, 1.f);
  v.loop = loop;
  VoiceId id = m.nextVoice++;
  if (m.kind == AudioBackendKind::Mixer) {
    auto* chunk = static_cast<Mix_Chunk*>(clip->samples_.get());
    int channel = chunk ? m.FreeChannel() : -1;
    if (channel < 0) {
      Log::Warningf("audio: no free channel for '{}'", clip->name());
      return 0;
    }
    Mix_Volume(channel, 0);  // set before the first samples mix
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
      Log::Errorf("audio: cannot play '{}': {}", clip->name(), Mix_GetError());
      return 0;
    }
    v.channel = channel;
    m.channelOwner[static_cast<size_t>(channel)] = id;
    m.ApplyVolume(v);
    // A sound started during a pause waits with the others and begins when SetPaused resumes all
    // channels. On the silent backend the frozen clock has the same effect.
    if (m.paused) Mix_Pause(channel);
  } else {
    v.start = m.Clock();
  }
  m.voices.emplace(id, std::move(v));
  return id;
}

void AudioEngine::Stop(VoiceId voice) {
  Impl& m = *impl_;
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return;
  int ch = it->second.channel;
  // The channel is halted only if this voice still owns it; otherwise an old id would cut off a
  // newer sound.
  if (m.kind == AudioBackendKind::Mixer && ch >= 0 && ch < static_cast<int>(m.channelOwner.size()) &&
      m.channelOwner[static_cast<size_t>(ch)] == voice) {
    Mix_HaltChannel(ch);
    m.channelOwner[static_cast<size_t>(ch)] = 0;
  }
  m.voices.erase(it);
}

void AudioEngine::StopAll() {
  Impl& m = *impl_;
  if (m.kind == AudioBackendKind::Mixer) {
    Mix_HaltChannel(-1);
    std::fill(m.channelOwner.begin(), m.channelOwner.end(), 0);
  }
  m.voices.clear();
}

bool AudioEngine::IsPlaying(VoiceId voice) { return voice != 0 && impl_->Playing(voice); }

void AudioEngine::SetVolume(VoiceId voice, float volume) {
  Impl& m = *impl_;
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return;
  it->second.volume = std::clamp(volume, 0.f, 1.f);
  // Playing may erase the record, so the voice is looked up again rather than through the
  // iterator.
  if (m.Playing(voice)) m.ApplyVolume(m.voices.at(voice));
}

int AudioEngine::playingCount() {
  impl_->Prune();
  return static_cast<int>(impl_->voices.size());
}

int AudioEngine::channelCount() const { return static_cast<int>(impl_->channelOwner.size()); }

void AudioEngine::SetMasterVolume(float volume) {
  Impl& m = *impl_;
  m.master = std::clamp(volume, 0.f, 1.f);
  for (auto& [id, v] : m.voices) m.ApplyVolume(v);
}

float AudioEngine::masterVolume() const { return impl_->master; }

void AudioEngine::SetPaused(bool paused) {
  Impl& m = *impl_;
  if (paused == m.paused) return;
  double now = m.RawNow();
  // If time restarted during a pause, Clock moves pausedSince to now, and the line for resuming
  // then adds 0 instead of a difference between two unrelated times.
  m.Clock();  // notices a restarted time first
  if (paused) {
    m.pausedSince = now;
  } else {
    m.pausedTotal += now - m.pausedSince;
  }
  m.paused = paused;
  if (m.kind == AudioBackendKind::Mixer) {
    if (paused)
      Mix_Pause(-1);
    else
      Mix_Resume(-1);
  }
}

bool AudioEngine::paused() const { return impl_->paused; }

// ---------------------------------------------------------------------------------------
// AudioSource

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  clip_ = std::move(c);
  clipPath = clip_ ? clip_->name() : std::string();
  // Marks the given clip as current for its name, so clip() returns this object instead of loading
  // by path.
  clipLoadedFor_ = clipPath;
}

void AudioSource::SetClip(std::string_view path) {
  clipPath = std::string(path);
  // Nothing is loaded here; clip() does that on first use.
  clip_.reset();
  clipLoadedFor_.clear();
}

std::shared_ptr<AudioClip> AudioSource::clip() {
  if (clipPath.empty()) return nullptr;
  // Comparing the paths notices a clipPath assigned directly. After a failed load clip_ is null,
  // so the next call tries again.
  if (!clip_ || clipLoadedFor_ != clipPath) {
    clip_ = AudioEngine::Get().LoadClip(clipPath);
    clipLoadedFor_ = clipPath;
  }
  return clip_;
}

void AudioSource::Play() {
  AudioEngine& a = AudioEngine::Get();
  // Playing again restarts the sound. The old voice is stopped before the checks below, so it ends
  // even if the new one cannot start.
  if (voice_) a.Stop(voice_);
  voice_ = 0;
  if (!isActiveAndEnabled()) {
    Log::Warningf("audio: cannot play the disabled AudioSource on '{}'", gameObject() ? gameObject()->name() : "?");
    return;
  }
  auto c = clip();
  if (!c) return;
  // Remembered so that Update calls the engine only when the volume has changed.
  appliedVolume_ = EffectiveVolume();
  voice_ = a.Play(c, appliedVolume_, loop);
}

void AudioSource::Stop() {
  AudioEngine& a = AudioEngine::Get();
  if (voice_) a.Stop(voice_);
  voice_ = 0;
  for (VoiceId v : oneShots_) a.Stop(v);
  oneShots_.clear();
}

bool AudioSource::isPlaying() const { return voice_ != 0 && AudioEngine::Get().IsPlaying(voice_); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c) return;
  if (!isActiveAndEnabled()) {
    Log::Warningf("audio: cannot play the disabled AudioSource on '{}'", gameObject() ? gameObject()->name() : "?");
    return;
  }
  AudioEngine& a = AudioEngine::Get();
  // Finished one-shots are removed here, which keeps the list short for a source that fires many.
  // The volume of a one-shot is fixed when it starts, as Update adjusts the main voice alone.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [&a](VoiceId v) { return !a.IsPlaying(v); }),
                  oneShots_.end());
  if (VoiceId v = a.Play(c, EffectiveVolume() * std::max(0.f, volumeScale), false)) oneShots_.push_back(v);
}

void AudioSource::PlayOneShot(std::string_view path, float volumeScale) {
  PlayOneShot(AudioEngine::Get().LoadClip(path), volumeScale);
}

// Counts by first dropping the ended voices, so it changes oneShots_ although it is const.
size_t AudioSource::oneShotsPlaying() const {
  AudioEngine& a = AudioEngine::Get();
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [&a](VoiceId v) { return !a.IsPlaying(v); }),
                  oneShots_.end());
  return oneShots_.size();
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

// Ends one-shots as well as the main voice, so nothing from this source is heard once it is
// disabled.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
  if (voice_ && EffectiveVolume() != appliedVolume_) {
    appliedVolume_ = EffectiveVolume();
    AudioEngine::Get().SetVolume(voice_, appliedVolume_);
  }
}

int AudioListener::ActiveCount() {
  Engine* e = Engine::Current();
  if (!e) return 0;
  int n = 0;
  for (AudioListener* l : e->FindObjectsOfType<AudioListener>())
    if (l->isActiveAndEnabled()) ++n;
  return n;
}

}  // namespace engine
