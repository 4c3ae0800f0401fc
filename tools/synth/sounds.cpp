#include "tools/synth/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/synth/wav.h"

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;
/// Partials above this are left out so nothing folds back below it.
constexpr double kHighestPartial = 16000;

using Buffer = std::vector<float>;

Buffer Silence(double seconds) { return Buffer(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f); }

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

struct Partial {
  double ratio;      ///< of the tone's frequency
  double gain;
  double decay = 0;  ///< amplitude time constant in seconds; 0: the tone's
};

struct Tone {
  double start = 0;          ///< seconds into the buffer
  double length = 0.2;       ///< seconds until it is silent
  double frequency = 440;    ///< Hz at the start
  double endFrequency = 0;   ///< Hz it glides to; 0: no glide
  double glideTime = 0.03;   ///< time constant of the glide, seconds
  double attack = 0.002;     ///< seconds from silence to full level
  double decay = 0.1;        ///< amplitude time constant, seconds
  double release = 0.01;     ///< fade to silence at the end, seconds
  double gain = 0.5;
  std::vector<Partial> partials = {{1, 1}};
};

/// Ramp that is 0 at x <= 0 and 1 at x >= 1, smooth at both ends.
double Smooth(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

/// Adds `tone` into `buffer`. With `wrap`, what runs past the end continues at
/// the start, which is what makes a loop seamless.
void Add(Buffer& buffer, const Tone& tone, bool wrap) {
  const auto first = static_cast<std::size_t>(std::lround(tone.start * kRate));
  const auto count = static_cast<std::size_t>(std::lround(tone.length * kRate));
  std::vector<double> phases(tone.partials.size(), 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = first + i;
    if (at >= buffer.size()) {
      if (!wrap) break;
      at %= buffer.size();
    }
    const double t = i / kRate;
    double frequency = tone.frequency;
    if (tone.endFrequency > 0)
      frequency = tone.endFrequency + (tone.frequency - tone.endFrequency) * std::exp(-t / tone.glideTime);
    const double envelope = tone.gain * Smooth(t / tone.attack) * Smooth((tone.length - t) / tone.release);
    double value = 0;
    for (std::size_t p = 0; p < tone.partials.size(); ++p) {
      const Partial& partial = tone.partials[p];
      const double f = frequency * partial.ratio;
      if (f < kHighestPartial)
        value += partial.gain * std::exp(-t / (partial.decay > 0 ? partial.decay : tone.decay)) * std::sin(phases[p]);
      phases[p] = std::fmod(phases[p] + 2 * kPi * f / kRate, 2 * kPi);
    }
    buffer[at] += static_cast<float>(value * envelope);
  }
}

/// White noise from a fixed seed (xorshift32), so every run is the same.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : mState(seed) {}
  double Next() {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return mState / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t mState;
};

struct Burst {
  double start = 0;
  double length = 0.03;
  double decay = 0.005;
  double gain = 0.2;
  double lowpass = 1.0;   ///< one-pole coefficient in (0, 1]; smaller is darker
  bool highpass = false;  ///< keep what the low-pass removes instead
  std::uint32_t seed = 1;
};

void Add(Buffer& buffer, const Burst& burst, bool wrap) {
  Noise noise(burst.seed);
  const auto first = static_cast<std::size_t>(std::lround(burst.start * kRate));
  const auto count = static_cast<std::size_t>(std::lround(burst.length * kRate));
  double low = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = first + i;
    if (at >= buffer.size()) {
      if (!wrap) break;
      at %= buffer.size();
    }
    const double t = i / kRate;
    const double x = noise.Next();
    low += burst.lowpass * (x - low);
    const double filtered = burst.highpass ? x - low : low;
    const double envelope = burst.gain * Smooth(t / 0.0005) * std::exp(-t / burst.decay) *
                            Smooth((burst.length - t) / 0.005);
    buffer[at] += static_cast<float>(filtered * envelope);
  }
}

/// Scales so the loudest sample is `peak`.
void Normalise(Buffer& buffer, float peak) {
  float loudest = 0;
  for (float s : buffer) loudest = std::max(loudest, std::fabs(s));
  if (loudest > 0)
    for (float& s : buffer) s *= peak / loudest;
}

/// A slightly softened square: odd partials falling faster than 1/n.
std::vector<Partial> Bright() { return {{1, 1}, {3, 0.24}, {5, 0.1}, {7, 0.05}, {9, 0.03}}; }

/// Two quick rising notes, the second ringing out.
Buffer Coin(int firstNote, int secondNote) {
  Buffer buffer = Silence(0.32);
  Add(buffer, Tone{.start = 0, .length = 0.075, .frequency = Midi(firstNote), .attack = 0.001, .decay = 1.0,
                   .release = 0.006, .gain = 0.6, .partials = Bright()},
      false);
  Add(buffer, Tone{.start = 0.07, .length = 0.25, .frequency = Midi(secondNote), .attack = 0.001, .decay = 0.08,
                   .release = 0.04, .gain = 0.6, .partials = Bright()},
      false);
  Normalise(buffer, 0.55f);
  return buffer;
}

/// Inharmonic partials of a small bell.
std::vector<Partial> Bell() { return {{1, 1, 0.45}, {2.0, 0.45, 0.3}, {2.76, 0.35, 0.22}, {5.4, 0.2, 0.1}, {8.93, 0.1, 0.06}}; }

/// The register drawer's knock, then two bell strikes.
Buffer Dollar() {
  Buffer buffer = Silence(0.9);
  Add(buffer, Burst{.start = 0, .length = 0.04, .decay = 0.008, .gain = 0.5, .lowpass = 0.35, .seed = 7}, false);
  Add(buffer, Tone{.start = 0, .length = 0.06, .frequency = 190, .endFrequency = 120, .decay = 0.02, .gain = 0.5}, false);
  Add(buffer, Tone{.start = 0.05, .length = 0.85, .frequency = Midi(88), .decay = 0.4, .release = 0.12, .gain = 0.5,
                   .partials = Bell()},
      false);
  Add(buffer, Tone{.start = 0.13, .length = 0.77, .frequency = Midi(93), .decay = 0.4, .release = 0.12, .gain = 0.45,
                   .partials = Bell()},
      false);
  Normalise(buffer, 0.6f);
  return buffer;
}

/// A very short high tick for buttons.
Buffer Click() {
  Buffer buffer = Silence(0.03);
  Add(buffer, Tone{.length = 0.03, .frequency = 2400, .attack = 0.0005, .decay = 0.004, .release = 0.005, .gain = 0.5,
                   .partials = {{1, 1}, {2.3, 0.3}}},
      false);
  Add(buffer, Burst{.length = 0.03, .decay = 0.0015, .gain = 0.2, .lowpass = 0.5, .highpass = true, .seed = 3}, false);
  Normalise(buffer, 0.4f);
  return buffer;
}

/// A ball on a wooden block: a dull, quickly damped knock with a falling pitch.
Buffer BallHit() {
  Buffer buffer = Silence(0.16);
  Add(buffer, Tone{.length = 0.16, .frequency = 520, .endFrequency = 400, .glideTime = 0.02, .attack = 0.001,
                   .decay = 0.035, .release = 0.03, .gain = 0.6,
                   .partials = {{1, 1}, {2.45, 0.35, 0.015}, {4.1, 0.15, 0.008}}},
      false);
  Add(buffer, Burst{.length = 0.02, .decay = 0.004, .gain = 0.15, .lowpass = 0.3, .seed = 11}, false);
  Normalise(buffer, 0.5f);
  return buffer;
}

/// A ball dropping through the slot hole: a quick rising sweep with air.
Buffer SlotsPass() {
  Buffer buffer = Silence(0.36);
  Add(buffer, Tone{.length = 0.34, .frequency = Midi(67), .endFrequency = Midi(86), .glideTime = 0.09,
                   .attack = 0.004, .decay = 0.18, .release = 0.06, .gain = 0.5, .partials = {{1, 1}, {2, 0.3}, {3, 0.12}}},
      false);
  Add(buffer, Burst{.length = 0.2, .decay = 0.06, .gain = 0.12, .lowpass = 0.6, .highpass = true, .seed = 19}, false);
  Normalise(buffer, 0.5f);
  return buffer;
}

/// A pass collected: three bright notes up a major chord.
Buffer TriggerPass() {
  Buffer buffer = Silence(0.6);
  const int notes[] = {79, 84, 88};  // G5 C6 E6
  for (int i = 0; i < 3; ++i)
    Add(buffer, Tone{.start = 0.07 * i, .length = 0.6 - 0.07 * i, .frequency = Midi(notes[i]), .decay = 0.16,
                     .release = 0.08, .gain = 0.5, .partials = Bell()},
        false);
  Normalise(buffer, 0.55f);
  return buffer;
}

/// A ball against a side wall: a soft, low bump.
Buffer TriggerWall() {
  Buffer buffer = Silence(0.12);
  Add(buffer, Tone{.length = 0.12, .frequency = 210, .endFrequency = 150, .glideTime = 0.02, .attack = 0.001,
                   .decay = 0.025, .release = 0.03, .gain = 0.6, .partials = {{1, 1}, {2.1, 0.25, 0.01}}},
      false);
  Add(buffer, Burst{.length = 0.015, .decay = 0.003, .gain = 0.12, .lowpass = 0.2, .seed = 23}, false);
  Normalise(buffer, 0.4f);
  return buffer;
}

/// The slot machine starting: a lever knock and a ratchet of clicks.
Buffer SlotsStart() {
  Buffer buffer = Silence(0.7);
  Add(buffer, Tone{.length = 0.1, .frequency = 160, .endFrequency = 90, .decay = 0.03, .release = 0.03, .gain = 0.6},
      false);
  for (int i = 0; i < 10; ++i)
    Add(buffer, Burst{.start = 0.1 + 0.055 * i, .length = 0.025, .decay = 0.004, .gain = 0.35, .lowpass = 0.5,
                      .highpass = true, .seed = static_cast<std::uint32_t>(31 + i)},
        false);
  Normalise(buffer, 0.5f);
  return buffer;
}

/// A slot win: a rising arpeggio ending on a held chord.
Buffer SlotsReward() {
  Buffer buffer = Silence(1.3);
  const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i)
    Add(buffer, Tone{.start = 0.09 * i, .length = 0.18, .frequency = Midi(notes[i]), .decay = 0.2, .release = 0.04,
                     .gain = 0.45, .partials = Bright()},
        false);
  for (int note : {72, 76, 79, 84})
    Add(buffer, Tone{.start = 0.38, .length = 0.9, .frequency = Midi(note), .decay = 0.35, .release = 0.2,
                     .gain = 0.3, .partials = Bell()},
        false);
  Normalise(buffer, 0.6f);
  return buffer;
}

/// Eight bars of one second: bass on the half bars, an eighth-note arpeggio, a
/// soft pad and off-beat ticks over C Am F G C Am Dm G, back into C.
Buffer MusicLoop() {
  struct Chord {
    int bass;
    int tones[4];
  };
  static constexpr Chord kChords[8] = {
      {48, {60, 64, 67, 72}}, {45, {57, 60, 64, 69}}, {41, {57, 60, 65, 69}}, {43, {55, 59, 62, 67}},
      {48, {60, 64, 67, 72}}, {45, {57, 60, 64, 69}}, {50, {57, 62, 65, 69}}, {43, {55, 59, 62, 67}},
  };
  static constexpr int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  constexpr double kBar = 1.0;
  Buffer buffer = Silence(8 * kBar);
  std::uint32_t seed = 100;
  for (int bar = 0; bar < 8; ++bar) {
    const Chord& chord = kChords[bar];
    const double at = bar * kBar;
    for (double half : {0.0, 0.5})
      Add(buffer, Tone{.start = at + half * kBar, .length = 0.48, .frequency = Midi(chord.bass), .attack = 0.01,
                       .decay = 0.35, .release = 0.06, .gain = 0.32, .partials = {{1, 1}, {2, 0.3}}},
          true);
    for (int step = 0; step < 8; ++step)
      Add(buffer, Tone{.start = at + step * kBar / 8, .length = 0.5, .frequency = Midi(chord.tones[kPattern[step]]),
                       .attack = 0.004, .decay = 0.22, .release = 0.05, .gain = 0.16,
                       .partials = {{1, 1}, {2, 0.25, 0.12}, {3, 0.08, 0.06}}},
          true);
    for (int voice = 0; voice < 3; ++voice)
      for (double detune : {1.0, 1.003})
        Add(buffer, Tone{.start = at, .length = kBar + 0.25, .frequency = Midi(chord.tones[voice]) * detune,
                         .attack = 0.15, .decay = 3.0, .release = 0.25, .gain = 0.05, .partials = {{1, 1}, {2, 0.1}}},
            true);
    for (double tick : {0.25, 0.75})
      Add(buffer, Burst{.start = at + tick * kBar, .length = 0.06, .decay = 0.02, .gain = 0.05, .lowpass = 0.6,
                        .highpass = true, .seed = seed++},
          true);
  }
  Normalise(buffer, 0.3f);
  return buffer;
}

}  // namespace

std::vector<Clip> AllClips() {
  return {
      {"coin1", Coin(83, 88)},  // B5 → E6
      {"coin2", Coin(84, 91)},  // C6 → G6
      {"coin3", Coin(86, 93)},  // D6 → A6
      {"dollar", Dollar()},
      {"click", Click()},
      {"ball_hit", BallHit()},
      {"music_loop", MusicLoop(), true},
      {"slots_pass", SlotsPass()},
      {"trigger_pass", TriggerPass()},
      {"trigger_wall", TriggerWall()},
      {"slots_start", SlotsStart()},
      {"slots_reward", SlotsReward()},
  };
}

}  // namespace synth
