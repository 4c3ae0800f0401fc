#pragma once
// The four passes under the board: shows the reward each holds (decided by
// the server's jar queues), pays a collected one on the device and tells the
// state machine, which refills that pass. One per App (`PassController::Get`).
#include <array>
#include <string>
#include <vector>

#include "client/data/game_enums.h"
#include "client/economy/state_machine.h"
#include "engine/app/service.h"
#include "engine/scene/ref.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine

/// What a pass shows: a reward, and the fruit id for a fruit.
struct TriggerReward {
  PassReward type = PassReward::Fruit;
  int value = 0;
};

/// What the passes hold and what collecting one does on a board of another
/// mode than the main one, whose rewards come from the server's jar queues.
class PassRules {
 public:
  struct Look {
    std::string icon;
    std::string caption;
  };
  /// What pass `i` (0–3) holds now.
  virtual Look RewardLook(int i) const = 0;
  /// Applies what pass `i` holds and draws what it holds next; false: nothing was collected.
  virtual bool Collect(int i) = 0;

 protected:
  ~PassRules() = default;
};

class PassController final : public engine::Service {
 public:
  static constexpr int kPasses = 4;
  /// Seconds a collection pop-up stays.
  static constexpr double kTipsSeconds = 1.5;

  /// The scene objects of one pass (all optional).
  struct PassView {
    engine::GameObject* triggerResPos = nullptr;   ///< anchor of the reward picture
    engine::GameObject* triggerEff = nullptr;      ///< highlight behind valuable rewards
    engine::GameObject* triggerTipsPos = nullptr;  ///< anchor of the collection pop-up
    engine::GameObject* triggerParticle = nullptr; ///< burst played on collection
    engine::GameObject* pass = nullptr;            ///< the pass's trigger volume
  };

  explicit PassController(engine::App& app) : mApp(app) {}
  static PassController& Get(engine::App& app);

  void SetScene(std::array<PassView, kPasses> views);

  /// Another mode's passes; none: the main mode's, from the state machine.
  void SetRules(PassRules* rules) { mRules = rules; }
  void RefreshAllFromServer();
  /// Every pass shows what the rules say it holds.
  void RefreshAllFromRules();
  /// A ball entered the reward trigger with `id` = index (1–4).
  void HitReward(int index);
  void RefreshPassByIndex(int i);
  void RefreshSprite(int i);
  void UpdateItemList();
  void ShowTriggerEffect(int i, PassReward type);
  void ShowTriggerParticle(int i);

  /// The highlight shows behind this reward.
  static bool IsValuable(PassReward type);

  const std::vector<TriggerReward>& CurReward() const { return curReward; }

 private:
  static TriggerReward FromItem(const economy::PassItem& item);
  void HitRuledReward(int i);
  void ShowTips(int i, const std::string& text);

  engine::App& mApp;
  std::vector<TriggerReward> curReward;
  std::vector<economy::PassItem> passItemList;
  std::array<engine::Ref<engine::GameObject>, kPasses> mResPos, mEff, mTipsPos, mParticle;
  PassRules* mRules = nullptr;
};
