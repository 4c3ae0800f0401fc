#pragma once
// The wheel's multiplier ring: which multipliers a prize may show, and where
// each sits on the ring.
#include <array>

namespace engine {
class Random;
}

class DialConfig {
 public:
  DialConfig() = delete;

  static constexpr int kOrders = 24;
  static constexpr std::array<float, 6> kMultiples{0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 5.0f};

  /// Ring angle in degrees of one of kMultiples; 0 for any other value.
  static int GetAngleByMultiple(float multiple);
  /// A multiple for prize `order` drawn by its weights; 1 for an order outside
  /// 1–24 or whose weights are all 0.
  static float GetOneMultiByConfig(engine::Random& random, int order);
};
