/*
 * Draws uniform numbers and weighted indices from the engine's random source. Both RandomWeight
 * overloads go through Weighted and differ only in the index they return when nothing can be
 * drawn.
 */
#include "client/framework/random_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "engine/app/random.h"

namespace {
int Weighted(engine::Random& random, std::span<const int> weights, int fallback) {
  std::int64_t sum = 0;
  for (int w : weights) sum += w;
  if (sum < 1) return fallback;
  // With weights {2, 0, 3} r lies in 1 to 5: 1 and 2 give index 0, 3 to 5 give index 2, and index
  // 1 is not drawn.
  std::int64_t r = std::uniform_int_distribution<std::int64_t>(1, sum)(random.Engine());
  std::int64_t running = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    running += weights[i];
    if (running >= r) return static_cast<int>(i);
  }
  return fallback;
}
}  // namespace

int RandomTool::Range(engine::Random& random, int min, int max) { return random.Range(min, max); }

float RandomTool::Range(engine::Random& random, float min, float max) {
  if (max <= min) return min;
  // The upper end is included: draw up to the next float above max.
  float upper = std::nextafter(max, std::numeric_limits<float>::infinity());
  // Rounding can make the distribution return upper itself; std::min brings that back to max.
  return std::min(std::uniform_real_distribution<float>(min, upper)(random.Engine()), max);
}

int RandomTool::RandomWeight(engine::Random& random, std::span<const int> weights) {
  return Weighted(random, weights, 0);
}

int RandomTool::RandomWeight(engine::Random& random, const ExList<int>& weights) {
  return Weighted(random, weights.Items(), 1);
}
