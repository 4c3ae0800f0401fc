#pragma once
// The effect layer over the HUD: after a ball advert, "more balls" shows for
// a second, then 30 ball pictures burst out and fly to the ball counter, and
// the balls are credited through the state machine with the advert's ids.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class GameObject;
}

class EffCanvasPanel final : public engine::Component {
 public:
  static constexpr int kBallImages = 30;
  /// Seconds "more balls" shows before the pictures start.
  static constexpr double kMoreBallSeconds = 1.0;
  /// Seconds after the pictures start that the balls are credited.
  static constexpr double kCreditDelay = 2.1;

  engine::GameObject* moreBallImg = nullptr;
  engine::Vec2 targetPos;  ///< the ball counter, in this panel's anchored coordinates

  void ShowAddBallEffect(int ballCount, std::string networkId, std::string adSource);

 private:
  void ThrowBallImages();
};
