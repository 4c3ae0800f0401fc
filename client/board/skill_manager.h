#pragma once
// The board-wide effects of running skills that blocks and refills read:
// payout multipliers and the stone switch. The skills themselves set them.
#include "engine/app/service.h"

namespace engine {
class App;
}

class SkillManager final : public engine::Service {
 public:
  explicit SkillManager(engine::App&) {}
  static SkillManager& Get(engine::App& app);

  int CoinUpBuffMultiple() const { return mCoinUpBuffMultiple; }
  /// Anything below 2 is stored as 1.
  void SetCoinUpBuffMultiple(int multiple) { mCoinUpBuffMultiple = multiple < 2 ? 1 : multiple; }
  int DollarUpBuffMultiple() const { return mDollarUpBuffMultiple; }

  /// Refills may produce stones.
  bool mSpawnGrayGridSwitch = true;

 private:
  int mCoinUpBuffMultiple = 1;
  int mDollarUpBuffMultiple = 1;
};
