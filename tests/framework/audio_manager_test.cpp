/*
 * Exercises sound playback through the static AudioManager calls, then the WAV files behind the
 * sound ids. The playback tests start sources by id, hold them in engine::Ref handles that turn
 * false once the source is gone, and advance time with Step to see when that happens. The mute
 * switch is shared state kept in engine::Prefs, so tests set it either there or through
 * IsMuted(bool). The last two tests walk the whole id list, one parsing the files directly and the
 * other loading them through the audio engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "framework/audio/AudioManager.h"
#include "util_fixture.h"

namespace {

class AudioManagerTest : public fwtest::FrameworkTest {
 protected:
  // HasInstance is asked first so that counting does not call Instance() when there is no manager.
  // Sources already marked for destruction are left out, although they are still in the child
  // list.
  size_t SourcesUnderManager() {
    if (!AudioManager::HasInstance()) return 0;
    size_t n = 0;
    for (auto* child : AudioManager::Instance()->gameObject()->children())
      if (child->name() == "AudioSource" && !child->IsDestroyPending()) ++n;
    return n;
  }
};

TEST_F(AudioManagerTest, MutedPlaysNothingAndCreatesNothing) {
  engine::Prefs::SetInt("KIVORA_SOUND_EFFECT", 1);
  ASSERT_TRUE(AudioManager::IsMuted());
  // Taken before the muted calls, so a manager or source created by either of them shows up as a
  // difference.
  size_t before = eng->liveComponentCount();
  EXPECT_EQ(AudioManager::PlayOneShot(eAudioId::coin), nullptr);
  EXPECT_EQ(AudioManager::PlayLoop(eAudioId::coin_collect), nullptr);
  EXPECT_EQ(eng->liveComponentCount(), before) << "no manager, no source object";
  EXPECT_FALSE(AudioManager::HasInstance());
  AudioManager::Stop(nullptr);  // callers keep a null loop source; stopping it is harmless
}

TEST_F(AudioManagerTest, MuteSwitchValuesAndStorage) {
  struct Case {
    std::optional<int> stored;
    bool muted;
  } cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    // The key is removed first, otherwise the nullopt case would see a value left by an earlier
    // test or case.
    engine::Prefs::DeleteKey("KIVORA_SOUND_EFFECT");
    if (c.stored) engine::Prefs::SetInt("KIVORA_SOUND_EFFECT", *c.stored);
    // Only a stored 1 mutes; a missing key, 0, 2 and -1 all leave sound on. In the failure message
    // -99 marks the case with no stored value.
    EXPECT_EQ(AudioManager::IsMuted(), c.muted) << (c.stored ? *c.stored : -99);
  }
  engine::Platform::SetReachabilityOverride(false);  // the switch is kept without network too
  AudioManager::IsMuted(true);
  // The default -5 is neither 0 nor 1, so a key that was not written fails the check instead of
  // passing as "off".
  EXPECT_EQ(engine::Prefs::GetInt("KIVORA_SOUND_EFFECT", -5), 1);
  AudioManager::IsMuted(false);
  EXPECT_EQ(engine::Prefs::GetInt("KIVORA_SOUND_EFFECT", -5), 0);
  engine::Platform::SetReachabilityOverride(std::nullopt);
}

TEST_F(AudioManagerTest, OverlappingOneShotsShareOneLoadedClip) {
  engine::AudioSource* a = AudioManager::PlayOneShot(eAudioId::coin);
  engine::AudioSource* b = AudioManager::PlayOneShot(eAudioId::coin);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(SourcesUnderManager(), 2u);
  EXPECT_EQ(AudioManager::Instance()->cachedClipCount(), 1u) << "the second play loads nothing";
  EXPECT_EQ(a->gameObject()->parent(), AudioManager::Instance()->gameObject());
  EXPECT_EQ(a->oneShotsPlaying(), 1u);
  EXPECT_EQ(b->oneShotsPlaying(), 1u) << "both play together";
  EXPECT_FALSE(a->loop);
  EXPECT_FLOAT_EQ(a->volume, 1.0f);
  // One-shots remove themselves two seconds after their clip ends.
  float length = a->clip()->length();
  engine::Ref<engine::AudioSource> ra(a);
  // Counts 0.05 s per step and aims 0.1 s short of the removal time. A 0.52 s clip gives ceil(2.42
  // / 0.05) = 49 steps, or 2.45 s, still before 2.52 s; the ten steps that follow reach 2.95 s.
  Step(static_cast<int>(std::ceil((length + 1.9) / 0.05)));
  EXPECT_TRUE(ra) << "still there before the clip length plus 2 s";
  Step(10);
  EXPECT_FALSE(ra);
}

TEST_F(AudioManagerTest, StopEndsASourceAfterATenthOfASecond) {
  engine::Ref<engine::AudioSource> shot(AudioManager::PlayOneShot(eAudioId::win));
  engine::Ref<engine::AudioSource> loop(AudioManager::PlayLoop(eAudioId::coin_collect));
  ASSERT_TRUE(shot);
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->loop);
  EXPECT_TRUE(loop->isPlaying());
  AudioManager::Stop(shot);
  AudioManager::Stop(loop);
  // One step is 0.05 s, short of the tenth of a second; the two after it bring the total to 0.15
  // s.
  Step(1, 0.05);
  EXPECT_TRUE(shot);
  EXPECT_TRUE(loop);
  Step(2, 0.05);
  EXPECT_FALSE(shot);
  EXPECT_FALSE(loop);
  AudioManager::Stop(loop);  // already gone: nothing
}

TEST_F(AudioManagerTest, MutingDoesNotStopARunningLoop) {
  engine::Ref<engine::AudioSource> loop(AudioManager::PlayLoop(eAudioId::audio_ball_move));
  ASSERT_TRUE(loop);
  AudioManager::IsMuted(true);
  // Forty steps are far more than the delay after a Stop, so a loop ended by muting would be gone
  // by now.
  Step(40);
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(AudioManager::PlayOneShot(eAudioId::coin), nullptr);
  AudioManager::Stop(loop);
  Step(5);
  EXPECT_FALSE(loop);
}

TEST_F(AudioManagerTest, PathsAndVolumes) {
  EXPECT_EQ(AudioManager::GetAudioPath(eAudioId::coin_drop), "audio/coin_drop");
  EXPECT_EQ(AudioManager::GetAudioPath(eAudioId::audio_Slide), "audio/audio_Slide");
  EXPECT_EQ(AudioManager::GetAudioPath(eAudioId::heoduko_success), "audio/heoduko_success");
  AudioManager::Instance()->volumesCtl[eAudioId::hint] = 0.25f;
  EXPECT_FLOAT_EQ(AudioManager::PlayOneShot(eAudioId::hint)->volume, 0.25f);
  // Pins the number of this id, so a shift in the enum's numbering shows here.
  EXPECT_EQ(ToString(static_cast<eAudioId>(62)), "heoduko_success");
  EXPECT_EQ(eAudioIdFromName("levelUp_box"), eAudioId::levelUp_box);
  // Name lookup is case-sensitive: "levelup_box" differs from the id only in its capital U.
  EXPECT_FALSE(eAudioIdFromName("levelup_box"));
}

// Reads a 16-bit PCM WAV: sample rate, channel count and samples.
struct Wav {
  int rate = 0, channels = 0, bits = 0;
  std::vector<int16_t> samples;
};
std::optional<Wav> ReadWav(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The size check comes first because the two compares read up to byte 12. A file that cannot be
  // opened yields no bytes and ends here too.
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
    return std::nullopt;
  // Builds a little-endian value, so bytes 34 12 give 0x1234. The uint8_t casts keep a negative
  // char from spreading its sign bits over the result.
  auto u16 = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16;
  };
  Wav w;
  // Chunks begin after the 12 bytes of "RIFF", the file size and "WAVE".
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size = u32(at + 4);
    if (!std::memcmp(bytes.data() + at, "fmt ", 4)) {
      // Format tag 1 is plain PCM; any other encoding is refused.
      if (u16(at + 8) != 1) return std::nullopt;
      w.channels = u16(at + 10);
      w.rate = static_cast<int>(u32(at + 12));
      w.bits = u16(at + 22);
    } else if (!std::memcmp(bytes.data() + at, "data", 4)) {
      // Bounded by both the declared chunk size and the real end of the file, so a truncated chunk
      // gives just the samples present.
      for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < bytes.size(); i += 2)
        w.samples.push_back(static_cast<int16_t>(u16(i)));
    }
    // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes. Unknown
    // chunks are skipped the same way.
    at += 8 + size + (size & 1);
  }
  // Reached even when no format or data chunk was found; the fields then stay 0 and empty, which
  // the caller checks.
  return w;
}

// Every sound id ships a short, soft WAV that never clips.
TEST_F(AudioManagerTest, EverySoundShipsAsAShortSoftWav) {
  const std::set<std::string> jingles = {
      "win",        "levelup",   "audio_fill_complete", "audio_shape_complete1",
      "sudoku_win", "weave_win", "heoduko_success"};
  for (auto name : AudioIdNames()) {
    std::string path = fwtest::SourceAssets() + "/audio/" + std::string(name) + ".wav";
    auto w = ReadWav(path);
    ASSERT_TRUE(w) << path;
    EXPECT_EQ(w->channels, 1) << name;
    EXPECT_EQ(w->bits, 16) << name;
    ASSERT_GT(w->rate, 0) << name;
    ASSERT_FALSE(w->samples.empty()) << name;
    // Samples divided by rate is the duration only for mono, which the channel check above
    // expects.
    double seconds = static_cast<double>(w->samples.size()) / w->rate;
    EXPECT_LE(seconds, jingles.count(std::string(name)) ? 1.5 : 0.6) << name;
    int peak = 0;
    for (int16_t s : w->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Integer division makes the limits 16383 and 3276, so peaks from 3277 to 16382 pass.
    EXPECT_LT(peak, 32767 / 2) << name << " is too loud";
    EXPECT_GT(peak, 32767 / 10) << name << " is silent";
    EXPECT_LT(std::abs(w->samples.front()), 200) << name << " starts with a click";
    EXPECT_LT(std::abs(w->samples.back()), 200) << name << " ends with a click";
  }
}

TEST_F(AudioManagerTest, EverySoundLoadsAsAClip) {
  // Casting each number relies on the ids running from 0 without gaps.
  for (int i = 0; i < kAudioIdCount; ++i) {
    auto id = static_cast<eAudioId>(i);
    auto clip = engine::AudioEngine::Get().LoadClip(AudioManager::GetAudioPath(id));
    ASSERT_TRUE(clip) << ToString(id);
    EXPECT_GT(clip->length(), 0.f) << ToString(id);
  }
}

}  // namespace
