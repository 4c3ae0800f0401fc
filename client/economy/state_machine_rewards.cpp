// Slot, skill, reward, lotto and wheel operations.
#include <algorithm>
#include <string>

#include "client/economy/state_machine.h"
#include "client/app/t_logger.h"

namespace economy {

namespace {

// Reads slot, skill and wheel outcomes from the front of character queues and records the
// operations in the change log mStateChange. Looking up an outcome leaves its queue as it was; a
// separate finishing call drops the used characters, so the lookup has to come first and both must
// pick the same queue. The slot rows also share two fruit counters that run from the first row to
// the finishing call. Rewards move the running totals mCoinChange and mTokenChange; jackpots,
// gifts, returned cash and several lotto operations then ask for a sync at once.
constexpr int kNormalFruitBase = 1000;
constexpr int kRareFruitBase = 2000;
// The plain codes equal 'b' - 'a' and 'c' - 'a', so a fruit row without a queued fruit gets the
// same number as the general rule at the end of SlotOutcome would give.
constexpr int kNormalFruitCode = 1;
constexpr int kRareFruitCode = 2;
constexpr double kFirstDayJackpotDollars = 5.0;
constexpr double kJackpotTokens = 50000;
constexpr double kSpanPrice = 4000;
/// The skill offered while the skill queue is empty: order 2.
constexpr char kDefaultSkill = 'b';

/// The outcome character of row `x` of a spin with `level` rows read from the
/// level queues; nothing where the queue is too short for its level.
std::optional<char> RowCharacter(int x, int level, const std::string& level1, const std::string& level2,
                                 const std::string& level3) {
  // Rows count from 1. A spin of level 3 needs three characters and one of level 2 needs two; with
  // fewer, all its rows come back empty rather than just the last ones.
  if (level == 3 && x >= 1 && x <= 3 && level3.size() >= 3) return level3[x - 1];
  if (level == 2 && x >= 1 && x <= 2 && level2.size() >= 2) return level2[x - 1];
  if (level == 1 && x == 1 && !level1.empty()) return level1[0];
  return std::nullopt;
}

}  // namespace

// --- Slot outcomes -------------------------------------------------------------

int StateMachine::SlotOutcome(char c, bool legacy) {
  // Resolves one fruit row. With "b" in mFruit1Reserve, the first 'b' row of a spin gives 1000 + 1
  // = 1001, and a second one finds no fruit and gives the plain code 1.
  const auto fruit = [&](const std::string& queue, int& counter, int base, int plainCode) {
    // Counted even when the queue turns out too short: the count says how many fruit rows the spin
    // had, and ConsumeSpinFruits works from it.
    ++counter;
    // The k-th fruit of a kind in this spin is the k-th of its queue (the
    // legacy machine has one row, so always the first). Without one the row
    // keeps the plain code, which the machine shows as nothing.
    const std::size_t k = legacy ? 0 : static_cast<std::size_t>(counter - 1);
    if (k >= queue.size()) return plainCode;
    return base + CharToIndex(mApp, queue[k]);
  };
  if (c == 'c') return fruit(mFruit2Reserve, rareFruitCount, kRareFruitBase, kRareFruitCode);
  if (c == 'b') return fruit(mFruit1Reserve, normalFruitCount, kNormalFruitBase, kNormalFruitCode);
  return c - 'a';
}

// Call it for row 1 first and then for the following rows in order: row 1 restarts the fruit
// counters, and each later fruit row takes the next fruit in its queue. Asking for the same row
// twice would count its fruit twice. A row without a character gives 0, the same as an 'a'.
int StateMachine::SlotsCast(int x, int level) {
  if (x == 1) normalFruitCount = rareFruitCount = 0;
  const std::optional<char> c = RowCharacter(x, level, mSlotsCommonReserve, mSlotsCommonReserve2, mSlotsCommonReserve3);
  return c ? SlotOutcome(*c, false) : 0;
}

int StateMachine::SlotsCastWithAd(int x, int level, std::string_view, std::string_view) {
  // With no super-slot ads left, a level 2 or 3 request falls through to a single-row spin.
  // ToCastSlots makes the same choice when it drops characters, so the two conditions must change
  // together.
  if (level != 1 && mDaily_super_slots_ad >= 1) return SlotsCast(x, level);
  if (x == 1) normalFruitCount = rareFruitCount = 0;
  const std::string& queue = mFixSlotsCount > 0 ? mSlotsCommonReserve : mSlotsAdReserve;
  // Only the first row exists in a single-row ad spin. The other rows give 0 and leave the
  // counters alone, so the fruit counted in row 1 is still there to be consumed.
  if (x != 1 || queue.empty()) return 0;
  return SlotOutcome(queue[0], false);
}

void StateMachine::ConsumeSpinFruits() {
  // The clamp keeps a negative count from turning into a huge unsigned length.
  DropFront(mFruit1Reserve, static_cast<std::size_t>(std::max(normalFruitCount, 0)));
  DropFront(mFruit2Reserve, static_cast<std::size_t>(std::max(rareFruitCount, 0)));
  // Cleared so that a further cast without a new lookup does not drop the same number of fruits
  // again.
  normalFruitCount = 0;
  rareFruitCount = 0;
}

void StateMachine::LogSlotQueues() const {
  Log("slots_common_reserve:" + mSlotsCommonReserve + " super_slots1_reserve:" + mSlotsCommonReserve2 +
      " super_slots2_reserve:" + mSlotsCommonReserve3 + " fruit_1_reserve:" + mFruit1Reserve +
      " fruit_2_reserve:" + mFruit2Reserve);
}

// Finishes the spin whose rows were looked up before: records it, drops one character per row from
// the queue that was read, then drops the fruits those rows used. An unknown level returns false
// before anything is recorded or dropped.
bool StateMachine::ToCastSlots(int row_that_time, int, bool x, std::string_view networkId,
                               std::string_view networkName) {
  const int level = row_that_time;
  if (level < 1 || level > 3) {
    TLogger::Error("ToCastSlots: no slot level " + std::to_string(level));
    return false;
  }
  if (x) {
    if (level == 1 || mDaily_super_slots_ad < 1) {
      mStateChange.CastSlotsWithAd(networkId, networkName);
      // "Fixed" spins take their outcome from the level-1 queue.
      if (mFixSlotsCount > 0) {
        DropFront(mSlotsCommonReserve, 1);
        --mFixSlotsCount;
      } else {
        DropFront(mSlotsAdReserve, 1);
      }
    } else if (level == 3) {
      --mDaily_super_slots_ad;
      mStateChange.CastSuperSlots3WithAd(networkId, networkName);
      DropFront(mSlotsCommonReserve3, 3);
    } else {
      // Only ad spins of level 2 or 3 use up this allowance; the same spins without an ad leave it
      // alone.
      --mDaily_super_slots_ad;
      mStateChange.CastSuperSlots2WithAd(networkId, networkName);
      DropFront(mSlotsCommonReserve2, 2);
    }
  } else if (level == 1) {
    mStateChange.CastSlots();
    DropFront(mSlotsCommonReserve, 1);
    // Fixed spins are counted along the level-1 queue, so a spin without an ad that takes a
    // character from it uses up one of them too.
    if (mFixSlotsCount > 0) --mFixSlotsCount;
  } else if (level == 3) {
    mStateChange.CastSlots3();
    DropFront(mSlotsCommonReserve3, 3);
  } else {
    mStateChange.CastSlots2();
    DropFront(mSlotsCommonReserve2, 2);
  }
  ConsumeSpinFruits();
  LogSlotQueues();
  return true;
}

// At 0, ad spins of level 2 and 3 are played as single-row spins.
int StateMachine::GetSuperSlotCount() const {
  Log("当前剩余广告次数" + std::to_string(mDaily_super_slots_ad));
  return mDaily_super_slots_ad;
}

// The legacy machine has one row, so the counters restart on each call and the spin uses at most
// one fruit. Finish it with the ToCastSlots overload that takes no level.
int StateMachine::SlotsCast() {
  normalFruitCount = rareFruitCount = 0;
  return mSlotsCommonReserve.empty() ? 0 : SlotOutcome(mSlotsCommonReserve[0], true);
}

int StateMachine::SlotsCastWithAd(std::string_view, std::string_view) {
  normalFruitCount = rareFruitCount = 0;
  const std::string& queue = mFixSlotsCount > 0 ? mSlotsCommonReserve : mSlotsAdReserve;
  return queue.empty() ? 0 : SlotOutcome(queue[0], true);
}

// The mFixSlotsCount test has to match the one in the legacy SlotsCastWithAd, and it must run
// before the decrement; otherwise the last fixed spin would drop its character from the ad queue.
void StateMachine::ToCastSlots(bool x, std::string_view networkId, std::string_view networkName) {
  if (x) {
    mStateChange.CastSlotsWithAd(networkId, networkName);
    if (mFixSlotsCount > 0) {
      DropFront(mSlotsCommonReserve, 1);
      --mFixSlotsCount;
    } else {
      DropFront(mSlotsAdReserve, 1);
    }
  } else {
    if (mFixSlotsCount > 0) --mFixSlotsCount;
    mStateChange.CastSlots();
    DropFront(mSlotsCommonReserve, 1);
  }
  ConsumeSpinFruits();
}

// --- Skills ------------------------------------------------------------------

SkillType StateMachine::ServerSkillType2LocalType(REDWARD_ID type) {
  switch (type) {
    case REDWARD_ID::BALL_FALL_FOLLOW:
      return SkillType::Ball10by15s;
    case REDWARD_ID::TOKEN_DOUBLE:
      return SkillType::CoinDouble;
    case REDWARD_ID::STONE_VOID_FILL:
      return SkillType::FillDollar;
    case REDWARD_ID::SLOTS:
      return SkillType::Slots;
    case REDWARD_ID::SLOTS_SLOW:
      return SkillType::SlotsCircle;
    case REDWARD_ID::BALL_JUMP:
      return SkillType::BouceBall;
    case REDWARD_ID::NONE_STONE:
      return SkillType::NoGray60s;
    default:
      // A reward type without a local skill is offered as Slots.
      return SkillType::Slots;
  }
}

std::optional<SkillObject> StateMachine::GetAdSkill() const {
  // A running skill comes before the queue: SkillBegin has already dropped its character, so the
  // queue head is by then the next skill.
  const char c = currentSkill ? *currentSkill : (mSkillReserve.empty() ? kDefaultSkill : mSkillReserve[0]);
  // Orders start at 1 and character indexes at 0, so 'b' has index 1 and looks up order 2. When
  // the configuration has no such order, there is no skill to offer.
  const std::optional<RewardConfig> config = mHost.config.GetRewardConfig(kSkillRewardPath, CharToIndex(mApp, c) + 1);
  if (!config) return std::nullopt;
  SkillObject skill;
  skill.type = ServerSkillType2LocalType(config->type);
  const SkillData data = mHost.config.GetSkillDataByType(skill.type);
  skill.skillTitle = data.title;
  skill.skillDesc = data.desc;
  skill.skillUsingEffect = data.effect;
  skill.coolTime = static_cast<int>(config->amount);
  skill.order = config->order;
  return skill;
}

void StateMachine::SkillBegin(std::string_view networkId, std::string_view networkName) {
  const std::optional<SkillObject> skill = GetAdSkill();
  // The offered skill's own character, configured or not, so the queue and
  // the log stay in step with the server either way.
  currentSkill = currentSkill ? *currentSkill : (mSkillReserve.empty() ? kDefaultSkill : mSkillReserve[0]);
  // Dropped only after currentSkill has been set, since the choice may depend on this very
  // character.
  DropFront(mSkillReserve, 1);
  if (skill && skill->type == SkillType::CoinDouble) onTokenDoubleSkill = true;
  mStateChange.SkillBegin(networkId, networkName);
}

// Clearing currentSkill lets GetAdSkill offer the head of the queue again.
void StateMachine::SkillEnd() {
  onTokenDoubleSkill = false;
  currentSkill.reset();
  mStateChange.SkillEnd();
}

// Passes over the offered skill without starting it: currentSkill is not set, and the next
// character becomes the offer.
void StateMachine::SkillIgnored() {
  DropFront(mSkillReserve, 1);
  mStateChange.SkillIgnored();
}

// --- Rewards and events --------------------------------------------------------

void StateMachine::Token_2x_Reward(int type, std::string_view networkId, std::string_view networkName) {
  // Only the choice is recorded here; no total changes. A type other than 0 or 1 records nothing.
  if (type == 1) {
    mStateChange.Token_Reward_receive();
  } else if (type == 0) {
    mStateChange.Token_Reward_2x_AD(networkId, networkName);
  }
}

// Day 1 adds 5 dollars, any other day 50000 tokens. The total is changed and the operation
// recorded before the sync is requested, so that the section cut for it can hold both.
void StateMachine::GetDailyJackpot(int days) {
  if (days == 1) {
    mCoinChange += kFirstDayJackpotDollars;
  } else {
    mTokenChange += kJackpotTokens;
  }
  mStateChange.DailyJackpot();
  mHost.sync.SyncStateToServer(true);
}

bool StateMachine::IsCreditable(CurrencyType type, std::string_view operation) {
  if (type == CurrencyType::Coin || type == CurrencyType::Dollar) return true;
  TLogger::Error(std::string(operation) + " refused: no currency of type " + std::to_string(static_cast<int>(type)));
  return false;
}

// The names cross over: CurrencyType::Coin goes to mTokenChange, and dollars go to mCoinChange.
// Everything that is not Coin counts as dollars, so callers check with IsCreditable first.
void StateMachine::Credit(CurrencyType type, float value) {
  if (type == CurrencyType::Coin) {
    mTokenChange += value;
  } else {
    mCoinChange += value;
  }
}

// A refused currency returns before any total, log entry or balance is touched. Otherwise the sync
// request comes last, after all three.
bool StateMachine::GetGiftConfirm(CurrencyType type, float value) {
  if (!IsCreditable(type, "GetGiftConfirm")) return false;
  Credit(type, value);
  mStateChange.GiftConfirm();
  mHost.player.AddCurrency(type, value, true, true);
  mHost.sync.SyncStateToServer(true);
  return true;
}

bool StateMachine::CashFailedReturn(CurrencyType type, float value, std::string_view cashid) {
  // The id comes from a server message; one that cannot travel in the log is
  // refused before anything is credited.
  if (!CheckOutsideValue('o', cashid, "CashFailedReturn") || !IsCreditable(type, "CashFailedReturn")) return false;
  Credit(type, value);
  mStateChange.CashFaildReturn(cashid);
  mHost.player.AddCurrency(type, value, true, true);
  mHost.sync.SyncStateToServer(true);
  return true;
}

// --- Lotto -------------------------------------------------------------------
// Nothing is changed before the record, so a refused value leaves everything as it was.

bool StateMachine::LottoSubmit(std::span<const int> numbers) {
  // The change log decides whether the numbers are acceptable; when it refuses them there is
  // nothing new to send, and no sync is requested.
  if (!mStateChange.LottoSubmit(numbers)) return false;
  mHost.sync.SyncStateToServer(true);
  return true;
}

bool StateMachine::LottoRepick(std::span<const int> numbers, std::string_view networkId,
                               std::string_view networkName) {
  if (!mStateChange.LottoRetry(numbers, networkId, networkName)) return false;
  mHost.sync.SyncStateToServer(true);
  return true;
}

bool StateMachine::LottoGetReward(std::string_view date) {
  if (!mStateChange.LottoGetReward(date)) return false;
  mHost.sync.SyncStateToServer(true);
  return true;
}

bool StateMachine::LottoRetryOne(int number, std::string_view networkId, std::string_view networkName) {
  if (!mStateChange.LottoRetryOne(number, networkId, networkName)) return false;
  mHost.sync.SyncStateToServer(true);
  return true;
}

// Makes the same record as LottoRetryOne but leaves sending it to a later sync.
bool StateMachine::LottoRetryOneNoRequest(int number, std::string_view networkId, std::string_view networkName) {
  return mStateChange.LottoRetryOne(number, networkId, networkName);
}

bool StateMachine::LottoRetryOneGroup(std::span<const int> numbers, std::string_view networkId,
                                      std::string_view networkName) {
  if (!mStateChange.LottoRetryOneGroup(numbers, networkId, networkName)) return false;
  mHost.sync.SyncStateToServer(true);
  return true;
}

bool StateMachine::LottoRetryOneGroupNoRequest(std::span<const int> numbers, std::string_view networkId,
                                               std::string_view networkName) {
  return mStateChange.LottoRetryOneGroup(numbers, networkId, networkName);
}

void StateMachine::LottoMore30(std::string_view networkId, std::string_view networkName) {
  mStateChange.LottoMore30(networkId, networkName);
}

// --- Wheel -------------------------------------------------------------------

namespace {

std::optional<int> OrderAtHead(engine::App& app, const std::string& queue, std::string_view name) {
  if (queue.empty()) {
    TLogger::Error(std::string(name) + " is empty: no wheel reward to give");
    return std::nullopt;
  }
  // 'b' gives order 2. The character stays in the queue until NormalSpanEnd or AdSpanEnd drops it.
  return StateMachine::CharToIndex(app, queue[0]) + 1;
}

}  // namespace

std::optional<int> StateMachine::GetOneNormalSpanOrder() const {
  const std::optional<int> order = OrderAtHead(mApp, mSpanFreeReserve, "span_free_reserve");
  if (order) Log("当前次转盘奖励order:" + std::to_string(*order));
  return order;
}

std::optional<int> StateMachine::GetOneAdSpanOrder(bool) const {
  // "Fixed" spins take their outcome from the free queue.
  const std::optional<int> order = mFixSpan > 0 ? OrderAtHead(mApp, mSpanFreeReserve, "span_free_reserve")
                                                : OrderAtHead(mApp, mSpanAdRserve, "span_ad_reserve");
  if (order) Log("当前次转盘奖励order:" + std::to_string(*order));
  return order;
}

// Drops the outcome that GetOneNormalSpanOrder showed and charges the turn through SpanByToken, so
// callers must not charge it again.
void StateMachine::NormalSpanEnd() {
  DropFront(mSpanFreeReserve, 1);
  SpanByToken();
}

// Settles the queue and the daily count, but writes no log entry; SpanByAd does that separately.
// The mFixSpan test repeats the one in GetOneAdSpanOrder, so the order has to be read before this
// call lowers the count.
void StateMachine::AdSpanEnd(bool isFree) {
  if (mFixSpan > 0) {
    DropFront(mSpanFreeReserve, 1);
    --mFixSpan;
  } else {
    DropFront(mSpanAdRserve, 1);
  }
  if (isFree) {
    --mDailySpanFreeAd;
  } else {
    --mDailySpan;
  }
}

// The price is taken from the earned total, so a turn can push mTokenChange below zero: from 1000
// it goes to -3000.
void StateMachine::SpanByToken() {
  mTokenChange -= kSpanPrice;
  mStateChange.SpanByToken();
}

void StateMachine::SpanByAd(bool isFree, std::string_view networkId, std::string_view networkName) {
  if (isFree) {
    mStateChange.SpanByAdFree();
  } else {
    mStateChange.SpanByAd(networkId, networkName);
  }
}

}  // namespace economy
