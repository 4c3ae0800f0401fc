#pragma once
// The slot machine's controller: queues spin requests, asks the state
// machine for one outcome code per row, turns the codes into the symbols the
// reels stop on, judges the rows when reel 3 stops, pays, commits the spin to
// the state machine, and offers another spin by video after a poor result.
//
// `SlotMachine` is the shared code; `Slot_Result_new` is the three-row
// machine with its level ladder, `Slot_Result` the legacy single-row machine
// (one row, no ladder, requests only while still, the single-row casts).
// Nothing is rolled for an outcome: the codes come from the server's slot
// reserves through the state machine; only the symbols of a losing row are
// drawn from the App's random source.
#include <array>
#include <deque>
#include <functional>
#include <string>

#include "client/slots/slot_codes.h"
#include "client/slots/slot_ladder.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class GameObject;
class ShapeRenderer;
}  // namespace engine
namespace economy {
class StateMachine;
}
class HoleAttr;
class Slot_Roll_new;
class Slot_Levels;
class Slot_WinningAni_new;
class SlotHitTips;
class SlotsOnceMorePanel;
class SlotsRulePanel;
class BigWinPanel;

class SlotMachine : public engine::Component {
 public:
  static constexpr int kRows = 3;
  /// Seconds from a winning row's judgement to its reward, and to the commit.
  static constexpr double kRewardDelay = 1.5;
  /// Seconds from a poor spin to the once-more offer.
  static constexpr double kOfferDelay = 1.0;
  /// Balls of a RingBell win (the multi-ball is always 20).
  static constexpr int kRingBellBalls = 20;
  static constexpr int kBallsOfBallsX5 = 5;
  static constexpr int kObstaclesX20 = 20, kObstaclesX10 = 10;
  static constexpr float kDollarsOfDollars2 = 2.0f;

  // Scene references, set by the builder.
  std::array<Slot_Roll_new*, kRows> slot_Rolls{};
  HoleAttr* Hole = nullptr;
  engine::GameObject* rollingEffect = nullptr;
  std::array<engine::GameObject*, kRows> winningEffects{};
  engine::GameObject* winLight = nullptr;
  Slot_WinningAni_new* winningAni = nullptr;
  SlotHitTips* hitTips = nullptr;
  SlotsOnceMorePanel* onceMorePanel = nullptr;
  SlotsRulePanel* rulePanel = nullptr;
  BigWinPanel* bigWin = nullptr;
  /// The machine's `Click` area: its bounds in the world (x, y, width, height), in its plane.
  engine::Vec2 clickMin{}, clickMax{};

  /// A spin request: a ball through the hole, or the Slots skill (kStartSlots).
  void Start_Slot();
  /// An ad-spin request (kStartAdSlots): goes to the front of the queue.
  void Start_AD_Slot();
  /// Judges row `row` (reel 3 calls it for rows 3, 2, 1 in play).
  void Slot_Result_adjudgement(Result_State result_State, int beStatic, int row);

  Roll_State state = Roll_State::Static;
  /// The rules button is held: set on a press on the machine, cleared on a release.
  bool button_down = false;
  /// What the board's tap handler asks: `button_down`, or a press on the
  /// machine this frame (the handler may run before this frame's input step).
  bool ButtonDown() const;

  // What a test or the presentation reads.
  Result_State ResultOf(int row) const { return result_State[Index(row)]; }
  int CodeOf(int row) const { return slot_Reward[Index(row)]; }
  const std::array<SlotSymbol, kRows>& SymbolsOf(int row) const { return result_sprites[Index(row)]; }
  Fruit_State_N NormalFruitIn(int row) const { return Fruit_N[Index(row)]; }
  Fruit_State_R RareFruitIn(int row) const { return Fruit_R[Index(row)]; }
  SlotSymbol WinPictureOf(int row) const { return winning_pic[Index(row)]; }
  int RowsInPlay() const { return slot_row_count; }
  int RowsWhenSlot() const { return rows_whenslot; }
  int RewardCount() const { return reward_count; }
  bool CurrentSlotIsAd() const { return currentSlotIsAd; }
  std::size_t QueueSize() const { return Slot_Attributes.size(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  static std::size_t Index(int row) { return static_cast<std::size_t>(row - 1); }

  // --- Where the variants differ -------------------------------------------
  /// Whether a request while the reels turn still counts (it steps the ladder).
  virtual void AfterRequest() {}
  /// The timer, ring and lamps before the queue is looked at.
  virtual void StepLadder(double) {}
  /// Rows the state machine is asked for, and rows the reels get ready.
  virtual int RowsPrepared() const = 0;
  virtual int CastRow(economy::StateMachine& machine, int row, int rows, bool ad) = 0;
  virtual void CommitSpin(economy::StateMachine& machine, int rows, bool ad, const std::string& networkId,
                          const std::string& adSource) = 0;
  /// The once-more offer's extra conditions: the super spins left and the rows test.
  virtual bool OfferAllowed(economy::StateMachine& machine) const = 0;
  virtual bool OfferRowsTest() const = 0;

  int slot_row_count = 1;

 private:
  void StartSpin();
  void Start_Slot0(int row);
  void PrepareLosingRow(int row);
  SlotSymbol DrawSymbol();
  void OnReelsStopped();
  void OnceMoreCheck();
  void ApplyReward(int row);
  void SendServerData(bool ad, const std::string& networkId, const std::string& adSource);
  void StepInput();
  bool PointerOnMachine(engine::Vec2 screen) const;
  int FlightOffset(int row) const;
  static bool Flies(Result_State result);

  std::array<Result_State, kRows> result_State{};
  std::array<Fruit_State_N, kRows> Fruit_N{};
  std::array<Fruit_State_R, kRows> Fruit_R{};
  std::array<int, kRows> slot_Reward{};
  std::array<int, kRows> fruitId{};
  std::array<std::array<SlotSymbol, kRows>, kRows> result_sprites{};  ///< [row][reel]
  std::array<SlotSymbol, kRows> winning_pic{};
  std::deque<bool> Slot_Attributes;  ///< true: an ad spin
  bool currentSlotIsAd = false;
  int reward_count = 0;
  int rows_whenslot = 1;
};

/// The three-row machine with the level ladder.
class Slot_Result_new final : public SlotMachine {
 public:
  static constexpr double kLevelUpTipSeconds = 1.0;

  engine::GameObject* scroll_progress = nullptr;  ///< the timer bar
  engine::GameObject* Slot_Level_UP_tip = nullptr;
  engine::ShapeRenderer* Slot_Ring = nullptr;
  Slot_Levels* levels = nullptr;
  /// While this object is shown the level window does not run (the once-more offer).
  engine::GameObject* AdPanel = nullptr;

  const SlotLadder& Ladder() const { return mLadder; }
  SlotRingColour slot_color_change = SlotRingColour::Blue;

 protected:
  void AfterRequest() override;
  void StepLadder(double dt) override;
  int RowsPrepared() const override { return kRows; }
  int CastRow(economy::StateMachine& machine, int row, int rows, bool ad) override;
  void CommitSpin(economy::StateMachine& machine, int rows, bool ad, const std::string& networkId,
                  const std::string& adSource) override;
  bool OfferAllowed(economy::StateMachine& machine) const override;
  bool OfferRowsTest() const override;

 private:
  void ApplyColour();

  SlotLadder mLadder;
};

/// The legacy single-row machine.
class Slot_Result final : public SlotMachine {
 protected:
  int RowsPrepared() const override { return 1; }
  int CastRow(economy::StateMachine& machine, int row, int rows, bool ad) override;
  void CommitSpin(economy::StateMachine& machine, int rows, bool ad, const std::string& networkId,
                  const std::string& adSource) override;
  bool OfferAllowed(economy::StateMachine&) const override { return true; }
  bool OfferRowsTest() const override { return true; }
};
