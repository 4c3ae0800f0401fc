#pragma once
// The single mode's passes: four rewards drawn on the device at every stage
// start, each collected one paying at once and drawn again. The passes are the
// main board's PassController; these are its rules. One per App
// (`MPassController::Get`).
#include <array>

#include "client/board/pass_controller.h"
#include "client/data/game_enums.h"
#include "engine/app/service.h"

namespace engine {
class App;
}

/// What a pass holds: a reward, and the fruit id for a fruit.
struct MTriggerReward {
  MPassReward type = MPassReward::Fruit;
  int value = 0;
  bool operator==(const MTriggerReward&) const = default;
};

class MPassController final : public engine::Service, public PassRules {
 public:
  static constexpr int kRewardKinds = 11;
  /// Draw weights by MPassReward value; Score10000's drops to 0 once drawn in a stage.
  static constexpr std::array<int, kRewardKinds> kRewardWeight{400, 250, 80, 300, 200, 100, 100, 50, 200, 50, 10};

  explicit MPassController(engine::App& app) : mApp(app) {}
  static MPassController& Get(engine::App& app);

  /// At every stage start: the weights restored and four rewards drawn and shown.
  void RefreshAll();
  /// A ball entered pass `index` (1–4).
  void HitReward(int index);

  const std::array<int, kRewardKinds>& RewardWeight() const { return rewardWeight; }

  /// What each pass holds now.
  std::array<MTriggerReward, PassController::kPasses> curReward{};

  // PassRules
  Look RewardLook(int i) const override;
  bool Collect(int i) override;

 private:
  MTriggerReward Draw();
  void Apply(const MTriggerReward& reward);

  engine::App& mApp;
  std::array<int, kRewardKinds> rewardWeight = kRewardWeight;
};
