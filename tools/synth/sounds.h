#pragma once
#include <string>
#include <vector>

namespace synth {

struct Clip {
  std::string name;            ///< file name without ".wav"; the game plays it by this name
  std::vector<float> samples;  ///< mono, kSampleRate, in [-1, 1]
  bool loops = false;          ///< the last sample flows into the first
};

/// Every clip the game ships, in a fixed order. Pure arithmetic on fixed
/// seeds: the same samples on every run.
std::vector<Clip> AllClips();

}  // namespace synth
