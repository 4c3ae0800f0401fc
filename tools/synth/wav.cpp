/*
 * Builds the whole file in memory: a fixed 44-byte header, then two bytes per sample, with Put
 * writing each number low byte first, as RIFF requires.
 */
#include "tools/synth/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace synth {

namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::string EncodeWav(const std::vector<float>& samples) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // Counts everything after this field: 36 more header bytes plus the samples.
  Put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);              // format chunk size
  Put(out, 1, 2);               // PCM
  Put(out, 1, 2);               // mono
  Put(out, kSampleRate, 4);
  Put(out, kSampleRate * 2, 4);  // bytes per second
  Put(out, 2, 2);               // bytes per frame
  Put(out, 16, 2);              // bits per sample
  out += "data";
  Put(out, dataBytes, 4);
  for (float s : samples) {
    // NaN would pass through std::clamp, so it is replaced first; infinities also become 0, not
    // full scale.
    float clipped = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
    auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
    Put(out, static_cast<std::uint16_t>(value), 2);
  }
  return out;
}

}  // namespace synth
