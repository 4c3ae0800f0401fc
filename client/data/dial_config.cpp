/*
 * Draws a multiplier for a prize and finds a multiplier's angle on the ring. kMultiples, kAngles
 * and each row of weights are matched by index, so a change of order in one must be made in all.
 */
#include "client/data/dial_config.h"

#include <numeric>
#include <span>

#include "client/framework/random_tool.h"

namespace {

// 1.5 has index 2 and so sits at 180. The last multiple, 5, sits at 0, the same angle an unknown
// value gets.
constexpr std::array<int, 6> kAngles{60, 120, 180, 240, 300, 0};

using Weights = std::array<int, 6>;
constexpr Weights kNone{};
// Weights per prize order 1–24, one per multiple in kMultiples order.
// clang-format off
constexpr std::array<Weights, DialConfig::kOrders> kWeights{{
    kNone,                   // 1
    {10, 40, 0, 50, 0, 0},   // 2
    {30, 70, 0, 0, 0, 0},    // 3
    {0, 20, 40, 0, 40, 0},   // 4
    {50, 50, 0, 0, 0, 0},    // 5
    {0, 60, 0, 40, 0, 0},    // 6
    {25, 10, 0, 30, 0, 35},  // 7
    {0, 50, 0, 50, 0, 0},    // 8
    {0, 40, 0, 40, 0, 20},   // 9
    kNone,                   // 10
    kNone,                   // 11
    kNone,                   // 12
    kNone,                   // 13
    {20, 20, 0, 60, 0, 0},   // 14
    {0, 30, 0, 70, 0, 0},    // 15
    {10, 30, 0, 0, 0, 60},   // 16
    {10, 20, 0, 30, 0, 40},  // 17
    {0, 30, 0, 70, 0, 0},    // 18
    kNone,                   // 19
    kNone,                   // 20
    kNone,                   // 21
    {0, 100, 0, 0, 0, 0},    // 22
    {20, 40, 40, 0, 0, 0},   // 23
    {0, 20, 0, 40, 40, 0},   // 24
}};
// clang-format on

// The weights of prize `order`, one per multiple; none outside 1–24.
std::span<const int> WeightsOf(int order) {
  if (order < 1 || order > DialConfig::kOrders) return {};
  return kWeights[static_cast<std::size_t>(order - 1)];
}

}  // namespace

int DialConfig::GetAngleByMultiple(float multiple) {
  // Exact comparison works for values taken from kMultiples; 2.5 would match none.
  for (std::size_t i = 0; i < kMultiples.size(); ++i)
    if (kMultiples[i] == multiple) return kAngles[i];
  return 0;
}

float DialConfig::GetOneMultiByConfig(engine::Random& random, int order) {
  std::span<const int> weights = WeightsOf(order);
  // An order out of range has an empty span, which also sums to 0, so one test covers both cases
  // and no draw is made without weights.
  if (std::accumulate(weights.begin(), weights.end(), 0) == 0) return 1.0f;
  // Order 2 has weights 10, 40, 0, 50, 0, 0: out of 100, 0.5 has 10, 1 has 40 and 2 has 50.
  return kMultiples[static_cast<std::size_t>(RandomTool::RandomWeight(random, weights))];
}
