// gen_sounds: synthesises every sound effect of eAudioId as a small WAV file.
//
//   gen_sounds [--out <folder>] [--only <name>] [--list]
//
// Writes <folder>/<name>.wav (default folder: assets/audio) for each sound id: 22,050 Hz,
// 16-bit mono PCM. Every sound is made here from sine tones, filtered noise and envelopes,
// with fixed random seeds, so the same build always writes the same files. Kinds: soft
// clicks (buttons, pause), whooshes (slides, moves), chimes (links, hints, unlocks; the
// numbered link sounds climb a scale), coin sounds (two bright partials), short cancel
// blips and, for wins and level-ups only, longer jingles. Each sound is normalised to a
// soft peak well below full scale (never clipping), faded in and out, and kept under
// 0.6 s except the win and level-up jingles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "framework/audio/eAudioId.h"
#include "tools/common/ToolCommon.h"

namespace {

// Synthesises sound effects as sums of simple layers and writes each one as a WAV file. For each
// id, main asks Make for a recipe; Make calls the Add functions, which mix their layers into one
// growing buffer of doubles. Finish then scales that buffer to the recipe's peak, fades its edges
// and turns it into 16-bit samples for WriteWav. Levels inside a recipe therefore matter only
// relative to each other. Nothing carries over from one sound to the next, so one can be made
// alone with the same result.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

// Deterministic noise (xorshift64*).
class Noise {
 public:
  // The added constant keeps small seeds, 0 included, away from an all-zero state, which the
  // shifts and xors could never leave.
  explicit Noise(uint64_t seed) : s_(seed * 2654435761u + 0x9E3779B97F4A7C15ull) {}
  double Next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    uint64_t v = s_ * 2685821657736338717ull;
    // Dropping 11 bits leaves 53, as many as a double holds exactly. The quotient lies in [0, 1),
    // so the result lies in [-1, 1).
    return static_cast<double>(v >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
  }

 private:
  uint64_t s_;
};

// Rounds down: 0.25 s is 5512.5 samples and gives 5512. Times must not be negative, since the
// result is unsigned.
size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Only ever lengthens the buffer, with silence, so layers can be added in any order and overlap
// freely. The layer that ends last sets the length of the sound.
void Ensure(Buffer& b, size_t n) {
  if (b.size() < n) b.resize(n, 0.0);
}

// Equal temperament: 12 steps double the frequency, so 12 gives 880 Hz and -12 gives 220 Hz.
// Negative steps are allowed.
double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A tone of decaying partials: partials are (frequency ratio, amplitude) pairs.
void AddTone(Buffer& b, double at, double freq, double dur, double amp, double decay,
             const std::vector<std::pair<double, double>>& partials, double attack = 0.004) {
  size_t start = Samples(at), n = Samples(dur);
  Ensure(b, start + n);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // A linear rise over the attack, then an exponential fall to about 37% after each decay
    // seconds. The rise starts the tone at zero, which avoids a click. Both attack and decay must
    // be above zero, as t is 0 on the first pass.
    double env = std::min(1.0, t / attack) * std::exp(-t / decay);
    double v = 0;
    // Keep freq * ratio below 11,025 Hz, half the sample rate; a higher partial would fold back as
    // a wrong, lower pitch.
    for (auto [ratio, a] : partials) v += a * std::sin(2 * kPi * freq * ratio * t);
    b[start + i] += amp * env * v;
  }
}

// A sine whose frequency glides from f0 to f1 (exponentially), with a decaying envelope.
void AddGlide(Buffer& b, double at, double f0, double f1, double dur, double amp, double decay) {
  size_t start = Samples(at), n = Samples(dur);
  Ensure(b, start + n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // Equal times cover equal musical intervals: a glide from 500 to 1000 Hz is at about 707 Hz
    // halfway, not 750. Both ends must be above zero.
    double f = f0 * std::pow(f1 / f0, t / dur);
    // The phase is summed step by step because the frequency changes; sin(2 * pi * f * t) with a
    // moving f would sweep at the wrong pitch.
    phase += 2 * kPi * f / kRate;
    double env = std::min(1.0, t / 0.002) * std::exp(-t / decay);
    b[start + i] += amp * env * (std::sin(phase) + 0.25 * std::sin(2 * phase));
  }
}

// Band-passed noise whose centre sweeps from c0 to c1 Hz, under a smooth swell.
void AddWhoosh(Buffer& b, double at, double c0, double c1, double dur, double amp, uint64_t seed,
               double q = 2.5) {
  size_t start = Samples(at), n = Samples(dur);
  Ensure(b, start + n);
  Noise noise(seed);
  double low = 0, band = 0;
  for (size_t i = 0; i < n; ++i) {
    // Here t is the fraction of the duration, from 0 to just under 1, not seconds as in the other
    // layers.
    double t = static_cast<double>(i) / n;
    double c = c0 * std::pow(c1 / c0, t);
    // Tuning factor of a two-state filter. It is stable for centres up to about a sixth of the
    // sample rate, 3,675 Hz; the sweeps in Make stay at or below 3,000 Hz.
    double f = 2 * std::sin(kPi * c / kRate);
    double x = noise.Next();
    // A larger q damps the band less, so the noise is narrower and more pitched. The three updates
    // depend on their order: low uses the band value just computed, and the next pass uses both.
    double high = x - low - band / q;
    band += f * high;
    low += f * band;
    // Zero at the start, full at the middle and back near zero at the end, so no separate attack
    // or decay is needed. The sine must not go negative, as a fractional power of it would be NaN.
    double env = std::pow(std::sin(kPi * t), 1.5);
    b[start + i] += amp * env * band;
  }
}

// A short noise tick (a soft mechanical click).
void AddTick(Buffer& b, double at, double amp, double decay, uint64_t seed, double tone = 2500) {
  // After six decay times the envelope is down to about 0.25%, so the cut is not heard. A decay of
  // 0.004 lasts 24 ms.
  size_t start = Samples(at), n = Samples(decay * 6);
  Ensure(b, start + n);
  Noise noise(seed);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // There is no attack ramp, so a tick starts at full strength; that sharp edge is what makes it
    // a click.
    double env = std::exp(-t / decay);
    b[start + i] += amp * env * (0.5 * noise.Next() + std::sin(2 * kPi * tone * t));
  }
}

const std::vector<std::pair<double, double>> kChime = {{1, 1.0}, {2, 0.35}, {3, 0.12}};
// The ratios are not whole numbers, which gives a metallic ring. The other sets use whole
// multiples, which blend into a single pitch.
const std::vector<std::pair<double, double>> kBell = {{1, 1.0}, {2.76, 0.3}, {5.4, 0.12}};
const std::vector<std::pair<double, double>> kSoft = {{1, 1.0}, {2, 0.15}};
const std::vector<std::pair<double, double>> kCoin = {{1, 1.0}, {2, 0.4}, {4, 0.15}};

// Major-pentatonic steps above C5 for the numbered link sounds.
double LadderHz(int step) {
  static const int steps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
  // Steps outside 0 to 9 are held at the ends of the scale. Step 5 gives 3 + 12 = 15, C6, one
  // octave above step 0.
  return NoteHz(3 + steps[std::clamp(step, 0, 9)]);  // A4 + 3 = C5
}

// Peak-normalises, fades the edges and converts to 16-bit.
std::vector<int16_t> Finish(Buffer b, double peak) {
  double maxAbs = 0;
  for (double v : b) maxAbs = std::max(maxAbs, std::fabs(v));
  // An empty or silent buffer gets gain 0 instead of a division by zero.
  double gain = maxAbs > 0 ? peak / maxAbs : 0;
  // Fades of 66 and 264 samples at this rate. Capping them at the buffer size keeps b.size() -
  // fadeOut below from wrapping round on a very short sound.
  size_t fadeIn = std::min(b.size(), Samples(0.003)), fadeOut = std::min(b.size(), Samples(0.012));
  std::vector<int16_t> out(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    double v = b[i] * gain;
    if (i < fadeIn) v *= static_cast<double>(i) / fadeIn;
    // The factor reaches exactly 0 on the last sample, so the sound ends without a step.
    if (i >= b.size() - fadeOut) v *= static_cast<double>(b.size() - 1 - i) / fadeOut;
    // The clamp keeps the product within 16 bits whatever peak is passed. A peak of 0.4 comes out
    // as 13107, unless a fade covers that sample.
    out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
  }
  return out;
}

// Replaces an existing file. Numbers are written byte by byte, low byte first as WAV requires, so
// the result does not depend on the machine's byte order.
bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& pcm) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  auto u32 = [&](uint32_t v) {
    f.put(char(v & 255)).put(char(v >> 8 & 255)).put(char(v >> 16 & 255)).put(char(v >> 24));
  };
  auto u16 = [&](uint16_t v) { f.put(char(v & 255)).put(char(v >> 8)); };
  uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  f.write("RIFF", 4);
  // The size counts everything after these first 8 bytes: 4 for WAVE, 24 for the format chunk, 8
  // for the data chunk's header, then the samples.
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  // Bytes per second: 22050 samples of 2 bytes, 44100. The next two fields, 2 bytes per frame and
  // 16 bits per sample, must agree with it.
  u32(kRate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
  return static_cast<bool>(f);
}

// A recipe's raw mix, at any level, with the peak that Finish is to scale it to.
struct Sound {
  Buffer samples;
  double peak;
};

// The recipe of each sound id.
Sound Make(eAudioId id) {
  // The noise depends on the id's number, so reordering the enum changes the sounds that use
  // noise. Layers that need different noise within one sound add an offset to this seed.
  const uint64_t seed = static_cast<uint64_t>(id) + 1;
  Buffer b;
  double peak = 0.4;
  const int idx = static_cast<int>(id);
  // There is no default case: an id without a recipe leaves the buffer empty, and its file holds
  // only a header.
  switch (id) {
    // ---- clicks
    case eAudioId::audio_btn:
      AddGlide(b, 0, 1400, 900, 0.06, 1, 0.015);
      AddTick(b, 0, 0.3, 0.004, seed, 3000);
      peak = 0.32;
      break;
    case eAudioId::audio_pause_in:
      AddGlide(b, 0, 900, 520, 0.12, 1, 0.04);
      peak = 0.32;
      break;
    case eAudioId::audio_pause_out:
      AddGlide(b, 0, 520, 900, 0.12, 1, 0.04);
      peak = 0.32;
      break;
    case eAudioId::sudoku_number:
    case eAudioId::weave_dot:
      AddTone(b, 0, id == eAudioId::weave_dot ? NoteHz(10) : NoteHz(7), 0.14, 1, 0.035, kSoft);
      AddTick(b, 0, 0.2, 0.003, seed);
      peak = 0.32;
      break;
    case eAudioId::slotmachine_uniform_01:  // the reel: a run of soft ticks
      // Each tick lasts 30 ms and they start 60 ms apart, so there is a gap between them. The
      // pitch alternates between 1800 and 1890 Hz.
      for (int i = 0; i < 8; ++i) AddTick(b, i * 0.06, 1, 0.005, seed + i, 1800 + 90 * (i % 2));
      peak = 0.28;
      break;

    // ---- whooshes
    case eAudioId::audio_Slide:
      AddWhoosh(b, 0, 500, 2200, 0.28, 1, seed);
      break;
    case eAudioId::jiasu:
      AddWhoosh(b, 0, 400, 3000, 0.4, 1, seed);
      AddGlide(b, 0.05, 300, 900, 0.32, 0.25, 0.3);
      break;
    case eAudioId::jiansu:
      AddWhoosh(b, 0, 3000, 400, 0.4, 1, seed);
      AddGlide(b, 0.05, 900, 300, 0.32, 0.25, 0.3);
      break;
    case eAudioId::audio_ball_move:
      AddWhoosh(b, 0, 250, 450, 0.5, 1, seed, 4);
      peak = 0.3;
      break;
    case eAudioId::audio_ball_start:
      AddWhoosh(b, 0, 300, 1200, 0.25, 1, seed);
      AddTick(b, 0, 0.6, 0.006, seed + 7, 700);
      break;
    case eAudioId::audio_block_move:
    case eAudioId::audio_plumber_move1:
      AddWhoosh(b, 0, 700, 1400, 0.18, 1, seed, 3);
      peak = 0.33;
      break;
    case eAudioId::weave_exchange:
      AddWhoosh(b, 0, 1500, 700, 0.2, 1, seed);
      AddGlide(b, 0.02, 700, 1000, 0.12, 0.4, 0.05);
      peak = 0.35;
      break;

    // ---- chimes
    case eAudioId::unlock:
    case eAudioId::unlock_section:
      AddTone(b, 0, NoteHz(3), 0.45, 0.8, 0.2, kBell);
      AddTone(b, 0.09, NoteHz(10), 0.45, 1, 0.18, kBell);
      // A sound's length is the latest start plus duration: here 0.18 + 0.38 = 0.56 s. Check that
      // sum when moving or adding a note.
      if (id == eAudioId::unlock_section) AddTone(b, 0.18, NoteHz(15), 0.38, 0.8, 0.15, kBell);
      break;
    case eAudioId::hint:
      AddTone(b, 0, NoteHz(14), 0.5, 1, 0.15, kBell);
      AddTone(b, 0.07, NoteHz(19), 0.43, 0.7, 0.14, kBell);
      break;
    case eAudioId::star:
      AddTone(b, 0, NoteHz(19), 0.4, 1, 0.1, kChime);
      AddTone(b, 0.06, NoteHz(26), 0.34, 0.6, 0.09, kChime);
      break;
    case eAudioId::mission_complete:
    case eAudioId::get_tool_reward:
      AddTone(b, 0, NoteHz(7), 0.5, 0.8, 0.16, kChime);
      AddTone(b, 0.08, NoteHz(11), 0.42, 0.8, 0.15, kChime);
      AddTone(b, 0.16, NoteHz(14), 0.4, 1, 0.15, kChime);
      break;
    case eAudioId::honor_up:
      AddTone(b, 0, NoteHz(2), 0.55, 0.9, 0.2, kBell);
      AddTone(b, 0.1, NoteHz(9), 0.45, 1, 0.18, kBell);
      AddTone(b, 0.2, NoteHz(14), 0.35, 0.8, 0.14, kBell);
      break;
    case eAudioId::slot_machine_Ding:
      AddTone(b, 0, NoteHz(17), 0.55, 1, 0.2, kBell);
      break;
    case eAudioId::slotmachine_popup_01:
    case eAudioId::video_popup:
    case eAudioId::levelUp_box:
      AddGlide(b, 0, 500, 1000, 0.1, 0.6, 0.06);
      AddTone(b, 0.06, id == eAudioId::video_popup ? NoteHz(12) : NoteHz(15), 0.4, 1, 0.12, kChime);
      break;
    case eAudioId::audio_shape_Choice:
    case eAudioId::audio_shikaku_link1:
    case eAudioId::audio_fill_link:
    case eAudioId::audio_plumber_link_up:
      AddTone(b, 0,
              id == eAudioId::audio_fill_link ? NoteHz(10)
                                              : (id == eAudioId::audio_shape_Choice ? NoteHz(5) : NoteHz(8)),
              0.25, 1, 0.06, kSoft);
      peak = 0.34;
      break;
    case eAudioId::audio_logic_link1:
    case eAudioId::audio_logic_link2:
    case eAudioId::audio_logic_link3:
    case eAudioId::audio_logic_link4:
    case eAudioId::audio_logic_link5:
    case eAudioId::audio_logic_link6:
    case eAudioId::audio_logic_link7:
    case eAudioId::audio_logic_link8:
      // Needs the eight ids to be consecutive in the enum: the distance from the first is the
      // scale step, 0 to 7.
      AddTone(b, 0, LadderHz(idx - static_cast<int>(eAudioId::audio_logic_link1)), 0.3, 1, 0.08, kChime);
      peak = 0.34;
      break;
    case eAudioId::connect1:
    case eAudioId::connect2:
    case eAudioId::connect3:
    case eAudioId::connect4:
    case eAudioId::connect5:
    case eAudioId::connect6:
    case eAudioId::connect7:
      // The same scale, one octave lower because of the halving. These seven ids must be
      // consecutive too.
      AddTone(b, 0, LadderHz(idx - static_cast<int>(eAudioId::connect1)) * 0.5, 0.3, 1, 0.07, kBell);
      peak = 0.34;
      break;
    case eAudioId::audio_unblock_move_end1:
    case eAudioId::audio_block_static:
      AddGlide(b, 0, 220, 150, 0.12, 1, 0.03);
      AddTick(b, 0, 0.3, 0.004, seed, 900);
      peak = 0.36;
      break;
    case eAudioId::audio_ball_goal:
      AddTone(b, 0, NoteHz(7), 0.3, 1, 0.1, kChime);
      AddTone(b, 0.1, NoteHz(12), 0.35, 1, 0.12, kChime);
      break;

    // ---- coins
    case eAudioId::coin:
    case eAudioId::dailyreward_getcoin:
      AddTone(b, 0, NoteHz(14), 0.09, 0.8, 0.05, kCoin);  // B5
      AddTone(b, 0.07, NoteHz(19), 0.4, 1, 0.12, kCoin);  // E6
      if (id == eAudioId::dailyreward_getcoin) AddTone(b, 0.16, NoteHz(26), 0.3, 0.6, 0.09, kCoin);
      break;
    case eAudioId::coin_drop:
      AddTone(b, 0, NoteHz(21), 0.1, 1, 0.03, kCoin);
      AddTone(b, 0.09, NoteHz(19), 0.09, 0.6, 0.03, kCoin);
      AddTone(b, 0.16, NoteHz(21), 0.2, 0.35, 0.04, kCoin);
      peak = 0.36;
      break;
    case eAudioId::coin_collect:  // loops under coin flights: even ticks, no tail
      // Four slots of 0.075 s fill the buffer with no gap, so the beat stays even when the sound
      // repeats.
      for (int i = 0; i < 4; ++i) AddTone(b, i * 0.075, NoteHz(19 + (i % 2) * 5), 0.075, 1, 0.02, kCoin);
      peak = 0.3;
      break;

    // ---- cancels
    case eAudioId::audio_logic_cancel:
    case eAudioId::audio_Cancel_connection:
      AddGlide(b, 0, 700, 350, 0.16, 1, 0.06);
      peak = 0.32;
      break;
    case eAudioId::audio_sokoban_qiu:
      AddGlide(b, 0, 180, 120, 0.2, 1, 0.06);
      AddWhoosh(b, 0, 300, 200, 0.2, 0.5, seed, 3);
      peak = 0.36;
      break;
    case eAudioId::audio_ball_over:
      AddTone(b, 0, NoteHz(2), 0.2, 1, 0.08, kSoft);
      AddTone(b, 0.16, NoteHz(-3), 0.35, 1, 0.12, kSoft);
      break;
    case eAudioId::firework:
      AddWhoosh(b, 0, 600, 3000, 0.2, 0.6, seed);
      // The crackle starts as the whoosh ends. Ticks fade from 0.8 to 0.26, cycle through 1500,
      // 1700 and 1900 Hz, and each have their own noise seed.
      for (int i = 0; i < 10; ++i)
        AddTick(b, 0.2 + i * 0.03, 0.8 - i * 0.06, 0.006, seed + 17 * i, 1500 + 200 * (i % 3));
      peak = 0.36;
      break;

    // ---- jingles (wins and level-ups may run longer)
    case eAudioId::win: {
      static const int arp[] = {0, 4, 7, 12};
      // Offsets 3, 7, 10 and 15 are C5, E5, G5 and C6, a rising major chord. Each note rings on
      // under the next.
      for (int i = 0; i < 4; ++i) AddTone(b, i * 0.11, NoteHz(3 + arp[i]), 0.5, 1, 0.18, kChime);
    }
      AddTone(b, 0.46, NoteHz(19), 0.6, 0.8, 0.25, kBell);
      peak = 0.42;
      break;
    case eAudioId::levelup: {
      static const int arp[] = {0, 4, 7, 12, 16};
      for (int i = 0; i < 5; ++i) AddTone(b, i * 0.09, NoteHz(-2 + arp[i]), 0.5, 1, 0.16, kBell);
    }
      AddTone(b, 0.45, NoteHz(22), 0.7, 0.9, 0.3, kChime);
      peak = 0.42;
      break;
    case eAudioId::audio_fill_complete:
    case eAudioId::audio_shape_complete1:
    case eAudioId::sudoku_win:
    case eAudioId::weave_win:
    case eAudioId::heoduko_success: {
      // The root of the chord: C5 for the fill sound, D5 for sudoku_win and A4 for the rest.
      int base = id == eAudioId::audio_fill_complete ? 3 : (id == eAudioId::sudoku_win ? 5 : 0);
      static const int arp[] = {0, 4, 7};
      for (int i = 0; i < 3; ++i) AddTone(b, i * 0.1, NoteHz(base + arp[i]), 0.45, 1, 0.16, kChime);
      AddTone(b, 0.3, NoteHz(base + 12), 0.5, 0.9, 0.2, kBell);
      peak = 0.4;
      break;
    }
  }
  return {std::move(b), peak};
}

void Usage() {
  std::cout << "usage: gen_sounds [--out <folder>] [--only <name>] [--list]\n"
               "Synthesises the game's sound effects as WAV files (one per sound id) into\n"
               "<folder> (default assets/audio).\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = "assets/audio";
  std::string only;
  bool list = false;
  // An option that needs a value but comes last fails its test and falls through to the usage text
  // and exit code 2.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (a == "--list") {
      list = true;
    } else {
      Usage();
      return 2;
    }
  }
  // Listing comes before the folder is checked or created, so it touches no files.
  if (list) {
    for (auto name : AudioIdNames()) std::cout << name << "\n";
    return tool::FlushStdout("gen_sounds: ") ? 0 : 1;
  }
  if (tool::OutputRefused("gen_sounds", out.string(), tool::OutputFolderProblem(out.string(), true))) return 2;
  std::error_code ec;
  // The error code is not tested here; if the folder is still missing, the first WriteWav cannot
  // open its file and the run ends with 1.
  std::filesystem::create_directories(out, ec);
  int written = 0;
  // Relies on the ids running from 0 to kAudioIdCount - 1 without gaps.
  for (int i = 0; i < kAudioIdCount; ++i) {
    auto id = static_cast<eAudioId>(i);
    std::string name = ToString(id);
    if (!only.empty() && name != only) continue;
    Sound s = Make(id);
    auto pcm = Finish(std::move(s.samples), s.peak);
    auto path = out / (name + ".wav");
    // Stops at the first failure; files written before it stay in place.
    if (!WriteWav(path, pcm)) {
      std::cerr << "gen_sounds: cannot write " << path << "\n";
      return 1;
    }
    ++written;
  }
  // A wrong name is noticed only after the whole loop has matched nothing, by which time the
  // output folder may already have been created.
  if (!only.empty() && written == 0) {
    std::cerr << "gen_sounds: no sound named " << only << "\n";
    return 2;
  }
  std::cout << "gen_sounds: wrote " << written << " sounds to " << out << "\n";
  return tool::FlushStdout("gen_sounds: ") ? 0 : 1;
}
