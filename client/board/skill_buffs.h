#pragma once
// What running skills change on the board for everyone else to read: the
// payout multipliers of block hits and whether refills may make stones.
// SkillManager sets them; blocks and refills only read. One per App.
#include "engine/app/service.h"

namespace engine {
class App;
}

class SkillBuffs final : public engine::Service {
 public:
  explicit SkillBuffs(engine::App&) {}
  static SkillBuffs& Get(engine::App& app);

  int CoinUpBuffMultiple() const { return mCoinUpBuffMultiple; }
  /// Anything below 2 is stored as 1.
  void SetCoinUpBuffMultiple(int multiple) { mCoinUpBuffMultiple = multiple < 2 ? 1 : multiple; }
  /// 1: nothing raises it.
  int DollarUpBuffMultiple() const { return mDollarUpBuffMultiple; }

  /// Refills may produce stones.
  bool mSpawnGrayGridSwitch = true;

 private:
  int mCoinUpBuffMultiple = 1;
  int mDollarUpBuffMultiple = 1;
};
