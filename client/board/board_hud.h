#pragma once
// The board's heads-up display: balls with the next-ball countdown, tokens
// and money. Redrawn on kRefreshCurrency, kRefreshPower and kRefreshFruit.
#include "engine/scene/component.h"

namespace engine {
class Text;
}

class BoardHud final : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;
  /// Reads the balances and the ball supply now.
  void Refresh();

  const engine::Text* BallText() const { return mBalls; }
  const engine::Text* CoinText() const { return mCoins; }
  const engine::Text* DollarText() const { return mDollars; }

 private:
  engine::Text* mBalls = nullptr;
  engine::Text* mCoins = nullptr;
  engine::Text* mDollars = nullptr;
};
