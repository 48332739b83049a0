/*
 * Checks clip loading, voice playback and shutdown of the audio engine against small sound files
 * written for each test. The fixture creates them in a temporary directory, each test builds an
 * Engine rooted there, and teardown closes the audio engine and deletes the directory.
 * AudioEngine::Get() is a single instance that outlives these engines, so voices, clips and the
 * chosen backend could leak from one test into the next without that cleanup. On the silent
 * backend, playback advances with the time passed to engine.Step, so the timing tests never sleep.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Low byte first, as RIFF and Ogg need: 0x1234 goes out as 34 12, whatever the byte order of the
// host.
void Put16(std::ofstream& o, uint16_t v) { o.put(static_cast<char>(v & 255)).put(static_cast<char>(v >> 8)); }
// The comma operator fixes the order of the two calls, so the low half is written first.
void Put32(std::ofstream& o, uint32_t v) { Put16(o, v & 0xFFFF), Put16(o, static_cast<uint16_t>(v >> 16)); }

// A PCM WAV with a square wave.
void WriteWav(const fs::path& path, int rate, int channels, int bits, int frames) {
  // The fixture starts from a deleted root, and an ofstream does not create directories. The first
  // call also makes the folder that broken.wav is later written into.
  fs::create_directories(path.parent_path());
  std::ofstream o(path, std::ios::binary);
  // One sample for each channel: 16-bit stereo gives 2 * 16 / 8 = 4 bytes.
  const uint32_t bytesPerFrame = static_cast<uint32_t>(channels * bits / 8);
  const uint32_t dataBytes = bytesPerFrame * static_cast<uint32_t>(frames);
  o.write("RIFF", 4);
  // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk with its
  // 8-byte header, 8 for the data chunk's header, then the samples. The first three add up to 36.
  Put32(o, 36 + dataBytes);
  o.write("WAVEfmt ", 8);
  // Length of the format chunk's body, the six fields up to the bit depth: 2 + 2 + 4 + 4 + 2 + 2 =
  // 16.
  Put32(o, 16);
  Put16(o, 1);
  Put16(o, static_cast<uint16_t>(channels));
  Put32(o, static_cast<uint32_t>(rate));
  Put32(o, static_cast<uint32_t>(rate) * bytesPerFrame);
  Put16(o, static_cast<uint16_t>(bytesPerFrame));
  Put16(o, static_cast<uint16_t>(bits));
  o.write("data", 4);
  Put32(o, dataBytes);
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      // The level flips every 20 frames, so a full wave takes 40 frames, about 551 Hz at a rate of
      // 22050.
      bool high = (f / 20) % 2 == 0;
      // 8-bit WAV samples are unsigned around 128, so 160 and 96 lie 32 above and below silence.
      // 16-bit samples are signed around 0.
      if (bits == 8)
        o.put(static_cast<char>(high ? 160 : 96));
      else
        Put16(o, static_cast<uint16_t>(high ? 6000 : -6000));
    }
}

// The container of an Ogg Vorbis stream: an identification header page and a last page
// whose granule position gives the sample count (no audio packets).
void WriteOggContainer(const fs::path& path, int rate, int channels, uint64_t samples) {
  fs::create_directories(path.parent_path());
  std::ofstream o(path, std::ios::binary);
  // Writes one page holding one packet. The packet's length goes into a single segment byte, and
  // 255 there would mean that the packet continues, so packets must stay shorter than 255 bytes.
  auto page = [&](uint8_t type, uint64_t granule, uint32_t seq, const std::string& packet) {
    o.write("OggS", 4);
    o.put(0).put(static_cast<char>(type));
    for (int i = 0; i < 8; ++i) o.put(static_cast<char>((granule >> (8 * i)) & 255));
    Put32(o, 1234);
    Put32(o, seq);
    Put32(o, 0);  // checksum (not checked by the length probe)
    o.put(1).put(static_cast<char>(packet.size()));
    o.write(packet.data(), static_cast<std::streamsize>(packet.size()));
  };
  std::string id = std::string("\x01vorbis", 7);
  id += std::string(4, '\0');
  id += static_cast<char>(channels);
  // The sample rate is stored low byte first: 44100 is 0xAC44 and becomes 44 AC 00 00.
  for (int i = 0; i < 4; ++i) id += static_cast<char>((rate >> (8 * i)) & 255);
  id += std::string(13, '\0');
  // Flag 2 marks the first page of the stream and 4 the last. The middle page carries half the
  // sample count, so a reader that stops there reports 1.5 s for theme.ogg instead of 3 s.
  page(2, 0, 0, id);
  page(0, samples / 2, 1, std::string(10, 'x'));
  page(4, samples, 2, std::string(10, 'y'));
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    // Removing the directory first clears what an aborted run with the same id left behind.
    root_ = fs::temp_directory_path() / ("kivora_audio_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    WriteWav(root_ / "audio" / "click.wav", 22050, 1, 16, 11025);   // 0.5 s
    WriteWav(root_ / "audio" / "long.wav", 8000, 1, 8, 8000 * 20);  // 20 s
    WriteOggContainer(root_ / "audio" / "theme.ogg", 44100, 2, 44100 * 3);
    // Starts with the right tag but has no valid chunks after it, so checking the first four bytes
    // is not enough to reject it. The temporary stream closes at the end of the statement, so the
    // file is complete before a test reads it.
    std::ofstream(root_ / "audio" / "broken.wav") << "RIFF nonsense";
    Log::SetCapture(true);
    Log::ClearCaptured();
  }
  void TearDown() override {
    Log::SetCapture(false);
    // The Engine is a local of the test body and is already gone here; closing makes the next test
    // choose its backend anew.
    AudioEngine::Get().Close();
    fs::remove_all(root_);
  }
  EngineOptions Options(bool headless = true) { return EngineOptions{root_.string(), headless}; }
  fs::path root_;
};

}  // namespace

// Loads the same files through both backends, which must agree on length, rate and channel count.
// The expected length is frames divided by rate: 11025 / 22050 = 0.5 s.
TEST_F(AudioTest, ClipLengthsFromFiles) {
  struct Fixture {
    const char* name;
    int rate, channels, bits, frames;
    float seconds;
  } fixtures[] = {
      {"audio/mono16", 22050, 1, 16, 11025, 0.5f},
      {"audio/stereo16", 44100, 2, 16, 44100 * 2, 2.f},
      {"audio/mono8", 8000, 1, 8, 2000, 0.25f},
  };
  for (const Fixture& f : fixtures) WriteWav(root_ / (std::string(f.name) + ".wav"), f.rate, f.channels, f.bits, f.frames);
  Engine engine(Options());
  for (AudioBackendKind kind : {AudioBackendKind::Silent, AudioBackendKind::Mixer}) {
    AudioBackendKind opened = AudioEngine::Get().Open(kind);
    // Records the failure but goes on, so the checks after the loop still run.
    if (opened != kind) {
      ADD_FAILURE() << "the mixer did not open on the dummy audio driver";
      continue;
    }
    for (const Fixture& f : fixtures) {
      auto clip = AudioEngine::Get().LoadClip(f.name);
      ASSERT_TRUE(clip) << f.name;
      EXPECT_NEAR(clip->length(), f.seconds, kind == AudioBackendKind::Silent ? 1e-4 : 5e-3) << f.name;
      EXPECT_EQ(clip->frequency(), f.rate) << f.name;
      EXPECT_EQ(clip->channels(), f.channels) << f.name;
      EXPECT_EQ(clip->name(), f.name);
      EXPECT_EQ(AudioEngine::Get().LoadClip(f.name), clip) << "cached";
    }
  }
  // The Ogg fixture has no audio packets to decode, so only its length is checked, on the silent
  // backend: 132300 samples / 44100 = 3 s.
  AudioEngine::Get().Open(AudioBackendKind::Silent);
  auto theme = AudioEngine::Get().LoadClip("audio/theme");  // .ogg when there is no .wav
  ASSERT_TRUE(theme);
  EXPECT_NEAR(theme->length(), 3.f, 1e-4);
  EXPECT_EQ(fs::path(theme->file()).extension(), ".ogg");
  EXPECT_TRUE(AudioEngine::Get().LoadClip("audio/click.wav"));
}

TEST_F(AudioTest, HeadlessEngineGetsTheSilentBackend) {
  Engine engine(Options(true));
  // Open is never called here; by the time a clip has loaded, the backend must have been settled
  // from the headless option.
  auto clip = AudioEngine::Get().LoadClip("audio/click");
  ASSERT_TRUE(clip);
  EXPECT_EQ(AudioEngine::Get().backend(), AudioBackendKind::Silent);
  EXPECT_TRUE(Log::CapturedContains("silent backend"));
}

TEST_F(AudioTest, MixerThatCannotOpenFallsBackToSilent) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards the pointer only
  // tells whether the variable was set at all, so an unset variable is not restored as an empty
  // one.
  std::string saved = before ? before : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Not headless, so the silent backend can only come from the mixer failing to open.
  Engine engine(Options(false));
  EXPECT_EQ(AudioEngine::Get().Open(AudioBackendKind::Auto), AudioBackendKind::Silent);
  EXPECT_TRUE(Log::CapturedContains("silent backend"));
  auto clip = AudioEngine::Get().LoadClip("audio/click");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.5f, 1e-4);
  if (before)
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, SilentSourcePlayStopLoopAndOneShotFollowEngineTime) {
  Engine engine(Options());
  AudioEngine::Get().Open(AudioBackendKind::Silent);
  GameObject* go = GameObject::Create("speaker");
  auto* src = go->AddComponent<AudioSource>();
  src->SetClip("audio/click");
  ASSERT_TRUE(src->clip());
  EXPECT_FALSE(src->isPlaying());

  src->Play();
  EXPECT_TRUE(src->isPlaying());
  // 0.3 s into a 0.5 s clip, so it still plays.
  engine.Step(0.3);
  EXPECT_TRUE(src->isPlaying());
  engine.Step(0.3);
  EXPECT_FALSE(src->isPlaying());  // 0.6 s > 0.5 s

  src->Play();
  engine.Step(0.1);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());

  src->loop = true;
  src->Play();
  // 2.5 s in total, five lengths of the clip, which only a looping voice survives.
  for (int i = 0; i < 10; ++i) engine.Step(0.25);
  EXPECT_TRUE(src->isPlaying());
  src->Play();  // restarting keeps one voice
  EXPECT_EQ(AudioEngine::Get().playingCount(), 1);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  // Left on, the later plays would never end by themselves.
  src->loop = false;

  src->PlayOneShot("audio/click");
  src->PlayOneShot("audio/click", 0.5f);
  // One-shots have their own count and do not make the source itself count as playing.
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotsPlaying(), 2u);
  engine.Step(0.6);
  EXPECT_EQ(src->oneShotsPlaying(), 0u);

  // Paused time does not count.
  src->Play();
  AudioEngine::Get().SetPaused(true);
  // Four times the clip's length; were it counted, the voice would be over before the pause ends.
  engine.Step(2.0);
  EXPECT_TRUE(src->isPlaying());
  AudioEngine::Get().SetPaused(false);
  engine.Step(0.3);
  EXPECT_TRUE(src->isPlaying());
  engine.Step(0.3);
  EXPECT_FALSE(src->isPlaying());

  // Deactivating the object stops its sounds; playOnAwake plays on activation.
  src->Play();
  src->PlayOneShot("audio/click");
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotsPlaying(), 0u);
  EXPECT_EQ(AudioEngine::Get().playingCount(), 0);
  // Set while the object is inactive, so the SetActive call below is what starts the sound.
  src->playOnAwake = true;
  go->SetActive(true);
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioTest, MissingAndBrokenClipsAreLoggedErrorsNotCrashes) {
  Engine engine(Options());
  AudioEngine::Get().Open(AudioBackendKind::Silent);
  EXPECT_FALSE(AudioEngine::Get().LoadClip("audio/absent"));
  // Asked twice on purpose: along with the source's later attempts, it must still leave a single
  // error line for this name.
  EXPECT_FALSE(AudioEngine::Get().LoadClip("audio/absent"));
  EXPECT_FALSE(AudioEngine::Get().LoadClip("audio/broken"));
  // Voice id 0 means that nothing was started.
  EXPECT_EQ(AudioEngine::Get().Play(nullptr), 0u);
  auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
  src->SetClip("audio/absent");
  src->Play();
  src->PlayOneShot("audio/absent");
  EXPECT_FALSE(src->isPlaying());
  auto lines = Log::Captured();
  auto errorsAbout = [&](const char* what) {
    return std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
      return l.level == LogLevel::Error && l.text.find(what) != std::string::npos;
    });
  };
  EXPECT_EQ(errorsAbout("audio/absent"), 1);
  EXPECT_EQ(errorsAbout("audio/broken"), 1);
}

TEST_F(AudioTest, MixerMixesOverlappingPlaysOnGrowingChannels) {
  Engine engine(Options(false));
  ASSERT_EQ(AudioEngine::Get().Open(AudioBackendKind::Mixer), AudioBackendKind::Mixer)
      << "the mixer did not open on the dummy audio driver";
  auto clip = AudioEngine::Get().LoadClip("audio/long");
  ASSERT_TRUE(clip);
  std::vector<VoiceId> voices;
  // The 20 s clip keeps the early voices from ending in real time while the rest start, so all 40
  // overlap and the channel count has to reach at least 40.
  for (int i = 0; i < 40; ++i) voices.push_back(AudioEngine::Get().Play(clip, 0.1f));
  EXPECT_GE(AudioEngine::Get().channelCount(), 40);
  for (VoiceId v : voices) {
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(AudioEngine::Get().IsPlaying(v));
  }
  AudioEngine::Get().Stop(voices[3]);
  EXPECT_FALSE(AudioEngine::Get().IsPlaying(voices[3]));
  EXPECT_TRUE(AudioEngine::Get().IsPlaying(voices[4]));
  EXPECT_EQ(AudioEngine::Get().playingCount(), 39);
  // A new voice may reuse the stopped channel; the old handle stays stopped.
  VoiceId again = AudioEngine::Get().Play(clip);
  EXPECT_TRUE(AudioEngine::Get().IsPlaying(again));
  EXPECT_FALSE(AudioEngine::Get().IsPlaying(voices[3]));
  AudioEngine::Get().StopAll();
  EXPECT_EQ(AudioEngine::Get().playingCount(), 0);
}

namespace {
// Starts a sound while the engine tears the scene down.
class PlaysWhenDestroyed : public Component {
 protected:
  // Runs during engine shutdown, where loading and playing could refill the clip cache and leave a
  // looping voice behind.
  void OnDestroy() override { AudioEngine::Get().Play(AudioEngine::Get().LoadClip("audio/long"), 1, true); }
};
}  // namespace

TEST_F(AudioTest, EngineShutdownStopsVoicesAndForgetsClips) {
  AudioEngine::Get().Open(AudioBackendKind::Silent);
  for (int round = 0; round < 3; ++round) {
    Engine engine(Options());
    auto clip = AudioEngine::Get().LoadClip("audio/long");
    ASSERT_TRUE(clip);
    EXPECT_EQ(AudioEngine::Get().cachedClipCount(), 1u) << round;
    EXPECT_EQ(AudioEngine::Get().playingCount(), 0) << round;
    AudioEngine::Get().Play(clip, 1, true);
    engine.Step(0.1);
    EXPECT_EQ(AudioEngine::Get().playingCount(), 1);
    // Rounds 0 and 1 end with a sound started during teardown, and the next round's count of 0
    // shows that it did not survive. The last round ends without one and is checked after the
    // loop.
    if (round < 2) GameObject::Create("noisy")->AddComponent<PlaysWhenDestroyed>();
  }
  // After the last engine the state is cleared even though the instance lives on.
  EXPECT_EQ(AudioEngine::Get().playingCount(), 0);
  EXPECT_EQ(AudioEngine::Get().cachedClipCount(), 0u);
}

// A listener counts only while both the component is enabled and its object is active, so each is
// switched off on a different listener: 2, 1, 0.
TEST_F(AudioTest, ListenersCountWhenEnabled) {
  Engine engine(Options());
  auto* a = GameObject::Create("cam")->AddComponent<AudioListener>();
  auto* b = GameObject::Create("extra")->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::ActiveCount(), 2);
  b->SetEnabled(false);
  EXPECT_EQ(AudioListener::ActiveCount(), 1);
  a->gameObject()->SetActive(false);
  EXPECT_EQ(AudioListener::ActiveCount(), 0);
}
