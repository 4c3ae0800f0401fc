/*
 * Draws from one shared engine, so each draw shifts the later results of a seeded run; empty
 * ranges draw nothing.
 */
#include "engine/app/random.h"

namespace engine {

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Both ends are inclusive here: Range(0, 3) draws from 0 to 2.
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(mEngine);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(mEngine);
}

float Random::Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(mEngine); }

}  // namespace engine
