#pragma once
// The flying win picture: a fruit, a ball or a dollar grows at the machine,
// waits, and flies to its counter on the screen, shrinking to half size on
// the way. One picture per row; the flights run on the fixed physics step.
// Positions are centre-relative canvas units.
#include <array>

#include "client/slots/slot_codes.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class GameObject;
}

class Slot_WinningAni_new final : public engine::Component {
 public:
  /// Interface units per second of the flight.
  static constexpr float kFlySpeed = 400;
  static constexpr float kGrowPerSecond = 2;
  static constexpr double kWaitSeconds = 0.5;

  /// One flying picture per row (interface objects with a Text).
  std::array<engine::GameObject*, 3> winning_Images{};
  /// The machine's hit-tip anchor in the world; the flights start where it shows.
  engine::GameObject* startAnchor = nullptr;
  engine::Vec2 Ball_Final_Pos{}, Money_Final_Pos{}, Fruit_Final_Pos{};

  void Start() override;
  void FixedUpdate() override;

  /// Flies row `row`'s picture `picture` for a `result` win, `offset` units
  /// aside. Results without a counter fly nothing.
  void Winning_ani(Result_State result, int row, SlotSymbol picture, int offset);

  engine::Vec2 StartPos() const { return Start_pos; }
  bool Flying(int row) const { return mFlights[static_cast<std::size_t>(row - 1)].phase != Phase::Done; }

 private:
  enum class Phase { Done, Grow, Wait, Fly };
  struct Flight {
    Phase phase = Phase::Done;
    engine::Vec2 at{}, target{}, direction{};
    float scale = 0;
    double waited = 0;
  };
  void Place(int i);

  engine::Vec2 Start_pos{};
  std::array<Flight, 3> mFlights{};
};
