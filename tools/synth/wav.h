#pragma once
#include <string>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;

/// A complete RIFF/WAVE file: 16-bit signed PCM, one channel, kSampleRate.
/// Samples are in [-1, 1]; anything outside is clipped.
std::string EncodeWav(const std::vector<float>& samples);

}  // namespace synth
