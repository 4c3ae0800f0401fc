#pragma once
// The two small panels of the Christmas event that XmasController fills and
// opens: today's login socks (with tomorrow's), and a tree level's tokens.
// Both close with either of their two buttons.
#include "client/framework/panel_base.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class XmasDailyPanel final : public PanelBase {
 public:
  /// Shows "X" and today's socks, and "X" and tomorrow's (hidden when 0).
  void Fill(int today, int tomorrow);
  /// A hidden panel under `canvas`.
  static XmasDailyPanel& Build(engine::GameObject& canvas);

  const engine::Text* TodayText() const { return mToday; }
  const engine::Text* TomorrowText() const { return mTomorrow; }

 private:
  engine::Text* mToday = nullptr;
  engine::Text* mTomorrow = nullptr;
  engine::GameObject* mTomorrowPart = nullptr;
};

class XmasRewardPanel final : public PanelBase {
 public:
  /// Shows "X" and the tokens.
  void Fill(int amount);
  static XmasRewardPanel& Build(engine::GameObject& canvas);

  const engine::Text* AmountText() const { return mAmount; }

 private:
  engine::Text* mAmount = nullptr;
};
