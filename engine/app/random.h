#pragma once
#include <cstdint>
#include <random>

namespace engine {

/// The App's one source of randomness. Seed it for reproducible runs.
class Random {
 public:
  explicit Random(std::uint64_t seed) : mEngine(seed) {}
  void Seed(std::uint64_t seed) { mEngine.seed(seed); }
  /// Integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  /// Float in [min, max).
  float Range(float min, float max);
  /// Float in [0, 1).
  float Value();
  std::mt19937_64& Engine() { return mEngine; }

 private:
  std::mt19937_64 mEngine;
};

}  // namespace engine
