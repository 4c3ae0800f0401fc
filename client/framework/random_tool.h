#pragma once
// Uniform and weighted draws from the App's random source.
#include <span>

#include "client/framework/ex_list.h"

namespace engine {
class Random;
}

class RandomTool {
 public:
  RandomTool() = delete;

  /// min <= result < max (min when the range is empty).
  static int Range(engine::Random& random, int min, int max);
  /// min <= result <= max.
  static float Range(engine::Random& random, float min, float max);

  /// Draws r in 1 … sum of weights and returns the first index whose running
  /// sum reaches r; 0 when none does (all weights 0).
  static int RandomWeight(engine::Random& random, std::span<const int> weights);
  /// The same, but 1 when no index is reached.
  static int RandomWeight(engine::Random& random, const ExList<int>& weights);
};
