/*
 * Checks the bytes EncodeWav produces and the clips AllClips returns. The header and samples are
 * decoded with Read, which shares no code with the encoder, so a byte-order mistake there can't
 * hide itself. Clips are held to limits on length, peak and total size rather than to exact
 * samples, so a sound can be retuned within them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/synth/sounds.h"
#include "tools/synth/wav.h"

namespace synth {
namespace {

// Little-endian: starts at the highest byte and shifts down to the first, so 44 AC 00 00 gives
// 0xAC44 = 44100. The unsigned char cast stops bytes from 0x80 up from sign-extending over the
// rest.
std::uint32_t Read(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(EncodeWav, WritesA16BitMonoPcmFileAndClipsOutOfRangeSamples) {
  std::string wav = EncodeWav({0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -7.0f, NAN});

  // Fatal on mismatch, because the reads below index up to byte 57 unchecked.
  ASSERT_EQ(wav.size(), 44u + 7 * 2);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(Read(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Read(wav, 20, 2), 1u);   // PCM
  EXPECT_EQ(Read(wav, 22, 2), 1u);   // mono
  EXPECT_EQ(Read(wav, 24, 4), 44100u);
  EXPECT_EQ(Read(wav, 28, 4), 88200u);
  EXPECT_EQ(Read(wav, 32, 2), 2u);
  EXPECT_EQ(Read(wav, 34, 2), 16u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(Read(wav, 40, 4), 14u);
  std::vector<std::int16_t> samples;
  for (std::size_t at = 44; at < wav.size(); at += 2) samples.push_back(static_cast<std::int16_t>(Read(wav, at, 2)));
  // 0.5 * 32767 = 16383.5 rounds away from zero to 16384. Full scale is symmetric, so -32768 never
  // appears, and NAN becomes silence.
  EXPECT_THAT(samples, ::testing::ElementsAre(0, 32767, -32767, 16384, 32767, -32767, 0));
}

float Peak(const std::vector<float>& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  return peak;
}

/// The size that 99% of `values` stay under.
float Percentile99(std::vector<float> values) {
  for (float& v : values) v = std::fabs(v);
  // Needs at least one value; 200 values pick index 198. Reordering is harmless because `values`
  // is a copy.
  std::nth_element(values.begin(), values.begin() + values.size() * 99 / 100, values.end());
  return values[values.size() * 99 / 100];
}

TEST(Clips, AreTheGamesSetWithinTheirLengthAndLoudness) {
  struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
    float maxPeak;
  } expected[] = {
      {"coin1", 0.1, 0.5, 0.7f},     {"coin2", 0.1, 0.5, 0.7f},  {"coin3", 0.1, 0.5, 0.7f},
      {"dollar", 0.4, 1.5, 0.7f},    {"click", 0.01, 0.1, 0.5f}, {"ball_hit", 0.05, 0.3, 0.6f},
      {"music_loop", 3, 12, 0.35f},  // quiet under the effects
      {"slots_pass", 0.2, 0.6, 0.6f},  {"trigger_pass", 0.3, 1.0, 0.6f}, {"trigger_wall", 0.05, 0.3, 0.5f},
      {"slots_start", 0.3, 1.0, 0.6f}, {"slots_reward", 0.6, 1.6, 0.7f},
  };
  std::vector<Clip> clips = AllClips();
  // Rows pair with clips by index, so a new clip needs its row at the same position.
  ASSERT_EQ(clips.size(), std::size(expected));
  std::size_t totalBytes = 0;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const Clip& clip = clips[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(clip.name);
    EXPECT_EQ(clip.name, e.name);
    double seconds = clip.samples.size() / double(kSampleRate);
    EXPECT_GE(seconds, e.minSeconds);
    EXPECT_LE(seconds, e.maxSeconds);
    EXPECT_GT(Peak(clip.samples), 0.1f);
    EXPECT_LE(Peak(clip.samples), e.maxPeak);
    // Peak skips NaN, since std::max keeps its first argument when the comparison is false, so
    // this needs its own check.
    EXPECT_TRUE(std::all_of(clip.samples.begin(), clip.samples.end(), [](float v) { return std::isfinite(v); }));
    if (!clip.loops) {
      // No click when a one-shot starts or stops.
      EXPECT_LT(std::fabs(clip.samples.front()), 0.01f);
      EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
    }
    totalBytes += EncodeWav(clip.samples).size();
  }
  // At 88200 bytes per second, this allows about 17 seconds of audio altogether.
  EXPECT_LT(totalBytes, 1500u * 1000u);
}

TEST(Clips, MusicLoopJoinsEndToStartLikeAnyOtherTwoSamples) {
  std::vector<Clip> clips = AllClips();
  auto music = std::find_if(clips.begin(), clips.end(), [](const Clip& c) { return c.name == "music_loop"; });
  ASSERT_NE(music, clips.end());
  ASSERT_TRUE(music->loops);
  const std::vector<float>& s = music->samples;
  // Notes ring across the join (their tails carried over to the start)...
  EXPECT_GT(std::fabs(s.front()), 0.001f);
  // ...and it neither jumps nor bends sharper than the music does elsewhere.
  std::vector<float> steps, bends;
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(s[i] - s[i - 1]);
  // Second differences measure how sharply the wave bends; neither list includes the join itself.
  for (std::size_t i = 1; i + 1 < s.size(); ++i) bends.push_back(s[i - 1] - 2 * s[i] + s[i + 1]);
  EXPECT_LE(std::fabs(s.front() - s.back()), Percentile99(steps));
  // Two bends span the join: this one is centred on the last sample, the next on the first.
  EXPECT_LE(std::fabs(s[s.size() - 2] - 2 * s.back() + s.front()), Percentile99(bends));
  EXPECT_LE(std::fabs(s.back() - 2 * s.front() + s[1]), Percentile99(bends));
}

}  // namespace
}  // namespace synth
