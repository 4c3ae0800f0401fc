#pragma once
// The prize wheel: 24 segments of the configured prizes in a new shuffled
// order on every opening, and an inner ring of multipliers. A spin costs
// 4,000 tokens, or is one of the day's free spins, or is paid by a rewarded
// video up to the day's count; the state machine names the prize by its
// order from the server's wheel queues, both rings turn until that segment
// and its multiplier rest under the pointer, and the prize is paid and
// shown in DialRewardPanel. Built in code on first opening; `DialPanel::Open`
// is the door the main panel and the HUD use.
#include <optional>
#include <string>
#include <vector>

#include "client/data/reward_config.h"
#include "client/framework/panel_base.h"
#include "engine/routine/routine.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
namespace economy {
class StateMachine;
}
class DialRewardPanel;

/// One segment of the prize ring.
struct DialRewardItem {
  engine::Text* icon = nullptr;
  engine::Text* amoutLabel = nullptr;
  int angle = 0;  ///< its turn within the ring, degrees
};

class DialPanel : public PanelBase {
 public:
  static constexpr int kSegments = 24;
  static constexpr int kSegmentDegrees = 15;
  static constexpr float kSpinTokens = 4000;
  /// The tips' keys: too few tokens for a spin, no spin of any kind left today.
  static constexpr const char* kNoTokensKey = "string_wheel_no_tokens";
  static constexpr const char* kNoChanceKey = "string_wheel_no_chance";

  static DialPanel& Open(engine::App& app);
  static DialPanel* Find(engine::App& app);

  void OnToken();
  void OnAd();
  void OnClose();

  bool IsPlaying() const { return isPlaying; }
  bool AdShown() const { return adShow; }
  const std::vector<DialReward>& Rewards() const { return rewardList; }
  const std::vector<DialRewardItem>& Segments() const { return mSegments; }
  /// The prize ring's and the multiplier ring's turn now, degrees.
  float RewardRingAngle() const;
  float MultiRingAngle() const;
  std::string FreeTimesText() const;
  std::string RefreshTimeText() const;
  bool VideoIconShown() const;
  std::string CoinText() const;
  DialRewardPanel& RewardPanel() { return *mRewardPanel; }

  /// "25", "0.05", "2.5": a prize amount without trailing zeros.
  static std::string AmountText(float amount);
  /// What a segment shows: the base amount, "X " before it for balls.
  static std::string SegmentText(const DialReward& reward);

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  friend class DialPanelBuilder;

  void BuildRing();
  void RefreshCounters();
  void RefreshBalances();
  void OnVideoClosed();
  std::optional<DialReward> RewardOf(std::optional<int> order) const;
  void BeginSpan(DialReward reward, bool isAd, bool isFree);
  engine::Routine SpanEnd(DialReward reward, bool isAd, bool isFree);

  economy::StateMachine* stateMachine = nullptr;
  std::vector<DialReward> rewardList;
  std::vector<DialRewardItem> mSegments;
  bool isPlaying = false;
  bool adShow = false;

  engine::GameObject* rewardCircle = nullptr;
  engine::GameObject* multiCircle = nullptr;
  engine::Text* coinLabel = nullptr;
  engine::Text* dollarLabel = nullptr;
  engine::Button* btnClose = nullptr;
  engine::Button* btnAd = nullptr;
  engine::Button* btnToken = nullptr;
  engine::GameObject* hitArrow = nullptr;
  engine::GameObject* videoIcon = nullptr;
  engine::Text* freeTimesLabel = nullptr;
  engine::Text* refreshTimeLable = nullptr;
  DialRewardPanel* mRewardPanel = nullptr;
};

/// The prize just won: its icon and "X" with the amount; both buttons hide it.
class DialRewardPanel : public PanelBase {
 public:
  void Show(const DialReward& reward);
  std::string AmountText() const;

  engine::Text* icon = nullptr;
  engine::Text* amount = nullptr;
  engine::Button* btnClose = nullptr;
  engine::Button* btnGet = nullptr;
};
