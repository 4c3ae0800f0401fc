#pragma once
// The client's copy of the player's economic state as the server sees it:
// board, pass slots, fruits, ball supply, the reserve queues of outcomes the
// server decided in advance, the daily allowances and the money and token
// totals earned since login. Every economic operation of the board, slots,
// skills, lotto, wheel and events goes through it and is recorded in the open
// change log; the log is cut into sections, joined and synchronised, and a
// confirmation merges the server's refilled queues back in.
//
// Each operation changes its fields and records its change before it tells
// anyone (events, the player's balances, the sync requester), so a listener
// that throws leaves the whole operation in place, never half of it.
//
// One per login, built from the login reply's `game_info`; main thread only.
// "Coin" means money (dollars) here and "token" the in-game tokens.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/economy/economy_enums.h"
#include "rules/economy_rules.h"
#include "client/economy/state_change.h"
#include "rules/state_codec.h"
#include "client/economy/state_fields.h"
#include "client/economy/state_machine_host.h"
#include "client/economy/state_machine_shot.h"
#include "client/framework/json.h"

namespace engine {
class App;
}

namespace economy {

/// One pass slot's reward, as GetPassSkills describes it.
struct PassItem {
  int order = 0;
  float rewardAmount = 0;
  PassReward rewardType = PassReward::Fruit;
  int fruitID = 0;  ///< 1–25 for a fruit reward
  int buffTime = 0;
  int fruitLevel = 0;
  int fruitIndex = 0;  ///< the fruit id again
};

// Its plain fields are a StateFields, the part a snapshot copies as it is, so
// the two lists cannot drift apart; the merges reach them by the same names.
class StateMachine : public StateCodec, private StateFields {
 public:
  static constexpr int BallMax = kBallMax;
  /// Seconds per regenerated ball.
  static constexpr int BallCD = kBallSeconds;
  static constexpr std::string_view kJarRewardPath = "reward_configs#jar_reward";
  static constexpr std::string_view kSkillRewardPath = "reward_configs#skill_reward";

  /// Reads `gameInfo` leniently (missing members give empty texts and zeros,
  /// numbers may come as text) and opens the first change log at the
  /// server's last confirmed change.
  StateMachine(engine::App& app, const Json& gameInfo, StateMachineHost host);
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  // The codec's helpers that log, with this App's developer log.
  static int CharToIndex(engine::App& app, char c);
  static bool ParseFruitFromString(engine::App& app, std::array<int, kFruitKinds>& fruit, std::string_view text);
  static void FruitApplyAdd(engine::App& app, std::array<int, kFruitKinds>& now, std::string_view toServer,
                            std::string_view fromServer);
  int SceneIndexToServerIndex(int index) const;
  /// The cell at (row, column), both from 0; nothing where no block sits.
  std::optional<StatePoint> GetGamePointAt(int row, int column) const;

  static PassReward ServerType2LocalPassType(REDWARD_ID type, float amount);
  static SkillType ServerSkillType2LocalType(REDWARD_ID type);

  /// The fields now; its mChangeIndex is the open log's last change.
  StateMachineShot SnapShot();

  /// Balls available now: 30 regenerate at one per BallCD seconds; extras are
  /// spent first. A stamp 600 s or more in the future is reset to now.
  int GetBallCount();
  /// Seconds until the next regenerated ball; −1 at 30 balls or more.
  int GetNextBallTime();
  /// A queue play cannot do without has run out (logged with its name).
  bool CheckNetworkLostConnect() const;

  // --- Board (positions 0–48; rows and columns from 0) ----------------------
  /// A ball hit the block at `position`. Ignored while queues are exhausted.
  void HitAt(int position);
  /// The block at `position` was destroyed at once (a blast).
  void KillAt(int position);
  /// A block of client shape `shape` (GridShape 0–5) was placed.
  bool FillAt(int row, int column, int shape);
  /// The cell becomes a full token block.
  bool AllToCoin(int row, int column);
  /// The cell becomes a money block.
  bool AllToDollar(int row, int column);
  bool CustomTo(int row, int column, int shape);

  // --- Pass slots (slot numbers from 1) -------------------------------------
  /// One item per pass slot whose reward is configured. Assigns a fruit to a
  /// fruit slot that has none yet (which records that).
  std::vector<PassItem> GetPassSkills();
  /// A ball went through pass slot `slot`: pays its reward and refills it.
  bool PassSkillCast(int slot);
  bool PotRegisterFruit(int slot);

  // --- Balls -----------------------------------------------------------------
  bool AddBall(int n);
  /// Spends one ball; refused when none is available.
  bool CostBall();
  /// The ball offer paid with 0.5 dollars: 30 balls more.
  void BuyBall();
  bool RecoverBall(int n, std::string_view networkId, std::string_view networkName);
  void ReduceAdTimes();
  void BallThroughSlots();

  // --- Fruits and totals ----------------------------------------------------
  /// Adds `n` to fruit `id` (1–25); no change is recorded.
  void SetFruitAmount(int id, int n);
  /// Count of fruit entry `i` (fruit id i + 1); 0 outside 0–24.
  int GetFruitAmount(int i) const;
  /// Fruit kinds held.
  int GetFruitsCount() const;
  void SetDollarChange(double offset);
  void SetTokenChange(double offset);

  // --- Christmas event -------------------------------------------------------
  void HiyXmasGrid();
  bool GetXmasReward(int index, int reward);
  void GetXmasDailyReward();

  // --- Slot machine, current variant (rows and levels 1–3) -----------------
  /// Outcome code of row `x` of a spin with `level` rows, paid by play: 0–12
  /// the SlotREDWARD_ID, 1000 + (fruit id − 1) a normal fruit, 2000 + (fruit
  /// id − 1) a rare one. Row 1 starts the spin. Consumes nothing.
  int SlotsCast(int x, int level);
  int SlotsCastWithAd(int x, int level, std::string_view networkId, std::string_view networkName);
  /// Commits the spin of level `row_that_time` once shown; `x`: paid by a video.
  bool ToCastSlots(int row_that_time, int isfruit, bool x, std::string_view networkId, std::string_view networkName);
  int GetSuperSlotCount() const;

  // --- Slot machine, legacy single-row variant -------------------------------
  int SlotsCast();
  int SlotsCastWithAd(std::string_view networkId, std::string_view networkName);
  void ToCastSlots(bool x, std::string_view networkId, std::string_view networkName);

  // --- Skills ----------------------------------------------------------------
  /// The skill begun, else the head of the skill queue, else order 2 ("b");
  /// nothing when the configuration has no entry of that order.
  std::optional<SkillObject> GetAdSkill() const;
  void SkillBegin(std::string_view networkId, std::string_view networkName);
  void SkillEnd();
  void SkillIgnored();
  void Double_token(bool on) { onTokenDoubleSkill = on; }

  // --- Rewards and events ----------------------------------------------------
  /// Type 1: received; type 0: doubled by a video; other types do nothing.
  void Token_2x_Reward(int type, std::string_view networkId, std::string_view networkName);
  void GetDailyJackpot(int days);
  bool GetGiftConfirm(CurrencyType type, float value);
  bool CashFailedReturn(CurrencyType type, float value, std::string_view cashid);

  // --- Lotto -----------------------------------------------------------------
  bool LottoSubmit(std::span<const int> numbers);
  bool LottoRepick(std::span<const int> numbers, std::string_view networkId, std::string_view networkName);
  /// `date` as a decimal number.
  bool LottoGetReward(std::string_view date);
  bool LottoRetryOne(int number, std::string_view networkId, std::string_view networkName);
  bool LottoRetryOneNoRequest(int number, std::string_view networkId, std::string_view networkName);
  bool LottoRetryOneGroup(std::span<const int> numbers, std::string_view networkId, std::string_view networkName);
  bool LottoRetryOneGroupNoRequest(std::span<const int> numbers, std::string_view networkId,
                                   std::string_view networkName);
  void LottoMore30(std::string_view networkId, std::string_view networkName);

  // --- Wheel -----------------------------------------------------------------
  /// Reward order of the next token spin; nothing while its queue is empty.
  std::optional<int> GetOneNormalSpanOrder() const;
  std::optional<int> GetOneAdSpanOrder(bool isFree) const;
  void NormalSpanEnd();
  void AdSpanEnd(bool isFree);
  void SpanByToken();
  void SpanByAd(bool isFree, std::string_view networkId, std::string_view networkName);

  // --- Change log and synchronisation ---------------------------------------
  /// Cuts the open log into a section; false when it has no change.
  bool NextSection();
  /// All unconfirmed sections as one shot; nothing when none is pending.
  std::optional<StateChangeShot> JoinStageChangeShot() const;
  /// Per section, by its end change number: money earned from the oldest
  /// unconfirmed change to its end (2 decimals), or tokens (whole).
  Json JoinMoneyChangeShot() const;
  Json JoinChipsChangeShot() const;
  /// A queue or allowance has moved far enough from its login value to sync early.
  bool NeedSync() const;
  /// Merges a sync reply's `game_info`. False when its `last_change` ends no
  /// pending section (then only its lotto part is handed on).
  bool SyncSuccess(const Json& info);
  double GetCoinNotSync() const;
  double GetTokenNotSync() const;
  const std::vector<StateChangeShot>& GetLastChanges() const { return mLastChanges; }
  const StateChange& GetStateChange() const { return mStateChange; }

  // --- Getters and small setters ---------------------------------------------
  int GetSplitBallCount() const { return mSplitBallCount; }
  int GetTodayADBallCount() const { return mADBallCount; }
  int GetTodaySmallBoomCount() const { return mSmallBoomCount; }
  int GetTodayBagCoinCount() const { return mBagDollarCount; }
  int GetTodayBagTokenCount() const { return mBagTokenCount; }
  int GetDailyCoin() const { return mDailyCoin; }
  int Get_mDaily_multiple_stage_reward() const { return mDaily_multiple_stage_reward; }
  int GetDailyFreeTimes() const { return mDailySpanFreeAd; }
  int GetSpanMax() const { return mDailySpanMax; }
  int GetDailyAdSpanTimes() const { return mDailySpan; }
  int GetFixSpan() const { return mFixSpan; }
  int GetFixSlotsCount() const { return mFixSlotsCount; }
  bool IsTokenDoubled() const { return onTokenDoubleSkill; }
  void Set_mDaily_multiple_stage_reward() { mDaily_multiple_stage_reward = 0; }
  void SetTT1(std::string s) { mSlotsCommonReserve = std::move(s); }
  void SetTT2(std::string s) { mSlotsCommonReserve2 = std::move(s); }
  void SetTT3(std::string s) { mSlotsCommonReserve3 = std::move(s); }

 private:
  void Log(std::string_view line) const;
  void LogError(std::string_view line) const;
  CodecLog DevLog() const;
  std::int64_t Now() const;
  void DispatchEvent(int id) const;
  bool OnBoard(int position) const;
  /// Position of (row, column) on this board, or nothing (logged).
  std::optional<int> CellAt(int row, int column, std::string_view operation) const;
  std::optional<PassItem> PassItemAt(int index);
  /// Takes the first character of `queue`; nothing when it is empty.
  static std::optional<char> TakeFirst(std::string& queue);
  static void DropFront(std::string& queue, std::size_t count);
  /// The outcome code of outcome letter `c`, counting and completing fruits.
  int SlotOutcome(char c, bool legacy);
  void ConsumeSpinFruits();
  void LogSlotQueues() const;
  bool CheckOutsideValue(char letter, std::string_view value, std::string_view operation) const;
  static bool IsCreditable(CurrencyType type, std::string_view operation);
  /// Adds `value` to the total of `type`; the player's balance is told after the record.
  void Credit(CurrencyType type, float value);
  enum class BallsRecorded { Refused, Nothing, Recorded };
  /// Adds `n` balls and records them, telling no one: the operations that
  /// add balls record their own change first and notify last.
  BallsRecorded RecordBalls(int n);
  /// Adds to fruit `id` (1–25) without telling anyone; false outside that range.
  bool AddFruit(int id, int n);
  double NotSyncBase(double StateMachineShot::*total) const;
  Json JoinTotals(double StateMachineShot::*total, int decimals) const;
  /// The merge of a confirmation into `target` (this machine or a pending
  /// snapshot), against `sent`, the confirmed section's end.
  template <class Target>
  void MergeReply(Target& target, const StateMachineShot& sent, const Json& info);

  engine::App& mApp;
  StateMachineHost mHost;

  std::vector<int> mDesktopStage;
  std::array<int, kFruitKinds> mFruit{};
  int normalFruitCount = 0;
  int rareFruitCount = 0;
  std::optional<char> currentSkill;
  bool onTokenDoubleSkill = false;
  std::vector<StateChangeShot> mLastChanges;
  /// The reference of the early-sync rule: taken at construction and again at every confirmation.
  StateMachineShot mLoginShot;
  StateChange mStateChange;
};

}  // namespace economy
