// Board, pass slot, ball and Christmas operations.
#include <algorithm>
#include <string>

#include "client/economy/state_machine.h"
#include "client/framework/g_event_id.h"
#include "client/app/t_logger.h"

namespace economy {

namespace {

constexpr double kDollarsPerMoneyBlock = kCentsPerMoneyBlock / 100.0;
constexpr double kBallOfferPrice = 0.5;
// A supply full for longer than this is taken as just full when a ball is spent.
constexpr std::int64_t kFullSupplySeconds = StateMachine::BallMax * StateMachine::BallCD;

std::string Describe(int position, int value) {
  return std::to_string(position) + " " + std::to_string(value);
}

}  // namespace

// The loaded board text may be shorter than the full board, so both limits must hold before
// mDesktopStage is indexed.
bool StateMachine::OnBoard(int position) const {
  return position >= 0 && position < kBoardPositions && static_cast<std::size_t>(position) < mDesktopStage.size();
}

std::optional<int> StateMachine::CellAt(int row, int column, std::string_view operation) const {
  const int position = GetIndexByRC(row, column);
  if (!OnBoard(position)) {
    TLogger::Error(std::string(operation) + ": no board cell at row " + std::to_string(row) + ", column " +
                   std::to_string(column));
    return std::nullopt;
  }
  return position;
}

std::optional<char> StateMachine::TakeFirst(std::string& queue) {
  if (queue.empty()) return std::nullopt;
  const char first = queue.front();
  queue = StringDeleteChar(queue, 0);
  return first;
}

void StateMachine::DropFront(std::string& queue, std::size_t count) { queue.erase(0, std::min(count, queue.size())); }

// Operations call this before they touch a field: the log drops a value the grammar refuses, and
// fields changed by then would have no numbered change behind them.
bool StateMachine::CheckOutsideValue(char letter, std::string_view value, std::string_view operation) const {
  if (const std::optional<std::string> refused = CheckChange(letter, value)) {
    TLogger::Error(std::string(operation) + " refused: " + *refused);
    return false;
  }
  return true;
}

// --- Board -------------------------------------------------------------------

void StateMachine::HitAt(int position) {
  if (CheckNetworkLostConnect() || !OnBoard(position)) return;
  int& cell = mDesktopStage[position];
  const int v = cell;
  if (v == 0 || v == FrontStone) return;
  // A token block holds its remaining hits as 1 to 5 and pays on each one: a 3 goes to 2, 1 and 0
  // and pays three times.
  if (v >= 1 && v <= 5) {
    mTokenChange += onTokenDoubleSkill ? 2 * kTokensPerHit : kTokensPerHit;
    cell = v - 1;
  } else if (v == FrontCoin) {
    mCoinChange += kDollarsPerMoneyBlock;
    cell = 0;
  } else if (v == FrontBagCoin) {
    cell = 0;
  } else if (v >= 49 && v <= 51) {
    // These steps end at the range's lowest value, which empties the cell: 51 goes to 50, 49 and
    // then 0, never 48.
    cell = v == 49 ? 0 : v - 1;
  } else if (v >= 52 && v <= 56) {
    // 52 must go to 0, because 51 belongs to the range above; a 56 thus takes five hits.
    cell = v == 52 ? 0 : v - 1;
  } else {
    LogError(">>>>>异常碰撞index:" + Describe(position, v));
    return;
  }
  // The same flag chose the payout above, so the recorded kind matches the tokens added. It picks
  // the kind for cells that pay no tokens too.
  if (onTokenDoubleSkill) {
    mStateChange.HitAtDouble(position);
  } else {
    mStateChange.HitAt(position);
  }
}

void StateMachine::KillAt(int position) {
  if (CheckNetworkLostConnect() || !OnBoard(position)) return;
  int& cell = mDesktopStage[position];
  const int v = cell;
  if (v >= 1 && v <= 5) {
    // A blast pays all remaining hits at once: a 4 earns the same as four hits by a ball.
    mTokenChange += v * (onTokenDoubleSkill ? 2 * kTokensPerHit : kTokensPerHit);
  } else if (v == FrontCoin) {
    mCoinChange += kDollarsPerMoneyBlock;
  } else if (!(v == 0 || v == FrontStone || (v >= 49 && v <= 56))) {
    // A money bag is not among the values a blast takes.
    LogError("boom  error:" + Describe(position, v));
    return;
  }
  // An empty cell or a stone also gets here and is recorded as a kill, whereas HitAt ignores both.
  cell = 0;
  if (onTokenDoubleSkill) {
    mStateChange.KillAtDouble(position);
  } else {
    mStateChange.KillAt(position);
  }
}

bool StateMachine::FillAt(int row, int column, int shape) {
  if (shape < 0 || shape >= static_cast<int>(ClientPointTypeToServerType.size())) {
    TLogger::Error("FillAt: no block shape " + std::to_string(shape));
    return false;
  }
  const std::optional<int> position = CellAt(row, column, "FillAt");
  if (!position) return false;
  const int value = ClientPointTypeToServerType[shape];
  mDesktopStage[*position] = value;
  mStateChange.FillAt(*position, value);
  if (value == FrontCoin) --mDailyCoin;
  if (value == FrontSmallBoom) --mSmallBoomCount;
  if (value == FrontSplitBall) --mSplitBallCount;
  return true;
}

// Two vocabularies meet here: this name's Coin is the token block, stored as FrontToken and
// recorded with AllToToken, while AllToDollar stores FrontCoin and records AllToCoin.
bool StateMachine::AllToCoin(int row, int column) {
  const std::optional<int> position = CellAt(row, column, "AllToCoin");
  if (!position) return false;
  mDesktopStage[*position] = FrontToken;
  mStateChange.AllToToken(*position);
  return true;
}

bool StateMachine::AllToDollar(int row, int column) {
  const std::optional<int> position = CellAt(row, column, "AllToDollar");
  if (!position) return false;
  mDesktopStage[*position] = FrontCoin;
  mStateChange.AllToCoin(*position);
  --mDailyCoin;
  return true;
}

bool StateMachine::CustomTo(int row, int column, int shape) {
  if (shape < 0 || shape >= static_cast<int>(ClientPointTypeToServerType.size())) {
    TLogger::Error("CustomTo: no block shape " + std::to_string(shape));
    return false;
  }
  const std::optional<int> position = CellAt(row, column, "CustomTo");
  if (!position) return false;
  const int value = ClientPointTypeToServerType[shape];
  mDesktopStage[*position] = value;
  if (value == FrontCoin) {
    mStateChange.AllToCoin(*position);
    --mDailyCoin;
  } else {
    mStateChange.AllToToken(*position);
  }
  return true;
}

// --- Pass slots --------------------------------------------------------------

PassReward StateMachine::ServerType2LocalPassType(REDWARD_ID type, float amount) {
  // Amounts are matched exactly, which works for floats because 0.5 and these whole numbers have
  // exact representations. An amount with no match, such as 4 dollars, becomes Fruit, and
  // PassItemAt then treats the slot as a fruit slot.
  switch (type) {
    case REDWARD_ID::COIN:
      if (amount == 0.5f) return PassReward::Dollar0_5;
      if (amount == 1) return PassReward::Dollar1;
      if (amount == 2) return PassReward::Dollar2;
      if (amount == 3) return PassReward::Dollar3;
      return PassReward::Fruit;
    case REDWARD_ID::TOKEN:
      if (amount == 500) return PassReward::Coin500;
      if (amount == 1000) return PassReward::Coin1000;
      if (amount == 2000) return PassReward::Coin2000;
      if (amount == 5000) return PassReward::Coin5000;
      if (amount == 10000) return PassReward::Coin10000;
      return PassReward::Fruit;
    case REDWARD_ID::BALL:
      if (amount == 1) return PassReward::Ball1;
      if (amount == 3) return PassReward::Ball3;
      if (amount == 5) return PassReward::Ball5;
      return PassReward::Fruit;
    case REDWARD_ID::COIN_BLOCK:
      return PassReward::DollarGrid;
    case REDWARD_ID::TOKEN_BLOCK:
      return PassReward::RecoverGoldGrid;
    default:
      return PassReward::Fruit;
  }
}

std::optional<PassItem> StateMachine::PassItemAt(int index) {
  const int order = CharToIndex(mApp, mJarStage[index]) + 1;
  const std::optional<RewardConfig> config = mHost.config.GetRewardConfig(kJarRewardPath, order);
  if (!config) return std::nullopt;
  PassItem item;
  item.order = order;
  item.rewardType = ServerType2LocalPassType(config->type, config->amount);
  item.rewardAmount = config->amount;
  if (item.rewardType != PassReward::Fruit) return item;
  // A stage shorter than the pass slots gives the slot no fruit rather than
  // spending the fruit queue on a character nobody can hold.
  if (static_cast<std::size_t>(index) >= mJarFruitStage.size()) return item;
  // '0' means no fruit assigned yet. Registering takes one from the fruit queue and records a
  // change, so reading items can alter state; the test is repeated because an empty queue leaves
  // the '0', and the item then keeps fruitID 0.
  if (mJarFruitStage[index] == '0') PotRegisterFruit(index + 1);
  if (mJarFruitStage[index] == '0') return item;
  const int fruitId = CharToIndex(mApp, mJarFruitStage[index]) + 1;
  item.fruitID = fruitId;
  item.fruitIndex = fruitId;
  item.fruitLevel = mHost.config.GetFruitLevel(fruitId).value_or(0);
  return item;
}

std::vector<PassItem> StateMachine::GetPassSkills() {
  std::vector<PassItem> items;
  for (std::size_t i = 0; i < mJarStage.size(); ++i) {
    // Unconfigured slots are left out, so an entry's place in the result need not match its slot
    // number.
    if (std::optional<PassItem> item = PassItemAt(static_cast<int>(i))) items.push_back(*item);
  }
  return items;
}

bool StateMachine::PassSkillCast(int slot) {
  if (mJarReserve.empty()) return false;
  if (slot < 1 || static_cast<std::size_t>(slot) > mJarStage.size()) {
    TLogger::Error("PassSkillCast: no pass slot " + std::to_string(slot));
    return false;
  }
  // The refill is only looked at here and removed after the payout, so a refusal leaves the queue
  // whole. Slot 3 with refill 'c' is checked as "3c".
  const char refill = mJarReserve.front();
  if (!CheckOutsideValue('3', std::to_string(slot) + refill, "PassSkillCast")) return false;
  // The slot's own item: a slot whose reward is not configured pays nothing
  // but is still refilled, as the server does.
  std::optional<int> refreshed;
  // This may register a fruit first, and that change then takes the number before the cast's own.
  if (const std::optional<PassItem> item = PassItemAt(slot - 1)) {
    switch (item->rewardType) {
      case PassReward::Fruit:
        // Clearing to '0' lets the slot be given a new fruit the next time it holds a fruit
        // reward. An item without a fruit has fruitIndex 0, which AddFruit refuses, so no event
        // follows.
        mJarFruitStage = StringSetChar(mJarFruitStage, slot - 1, '0');
        if (AddFruit(item->fruitIndex, 1)) refreshed = GEventId::kRefreshFruit;
        break;
      case PassReward::Dollar0_5:
      case PassReward::Dollar1:
      case PassReward::Dollar2:
      case PassReward::Dollar3:
        mCoinChange += item->rewardAmount;
        break;
      case PassReward::Coin500:
      case PassReward::Coin1000:
      case PassReward::Coin2000:
      case PassReward::Coin5000:
      case PassReward::Coin10000:
        mTokenChange += item->rewardAmount;
        break;
      case PassReward::Ball1:
      case PassReward::Ball3:
      case PassReward::Ball5:
        // AddBall would send its event at once, before the cast is recorded; RecordBalls leaves
        // the event for the end.
        if (RecordBalls(static_cast<int>(item->rewardAmount)) == BallsRecorded::Recorded)
          refreshed = GEventId::kRefreshPower;
        break;
      case PassReward::DollarGrid:
      case PassReward::RecoverGoldGrid:
        break;  // the board applies these
    }
  }
  // The head of the queue moves into the slot: queue "abc" and stage "xyz" with slot 2 become "bc"
  // and "xaz".
  mJarReserve = StringDeleteChar(mJarReserve, 0);
  mJarStage = StringSetChar(mJarStage, slot - 1, refill);
  mStateChange.PotSkillCast(slot, refill);
  if (refreshed) DispatchEvent(*refreshed);
  return true;
}

bool StateMachine::PotRegisterFruit(int slot) {
  if (mJarFruitReserve.empty()) {
    LogError("PotRegisterFruit: jar_fruit_reserve is empty");
    return false;
  }
  if (!CheckOutsideValue('a', std::to_string(slot), "PotRegisterFruit")) return false;
  // The queue cannot be empty here, as tested above. The record names only the slot and not the
  // fruit taken.
  const std::optional<char> fruit = TakeFirst(mJarFruitReserve);
  mJarFruitStage = StringSetChar(mJarFruitStage, slot - 1, *fruit);
  mStateChange.PotRegisterFruit(slot);
  return true;
}

// --- Balls -------------------------------------------------------------------

StateMachine::BallsRecorded StateMachine::RecordBalls(int n) {
  if (n < 0) {
    TLogger::Error("AddBall: cannot add " + std::to_string(n) + " balls");
    return BallsRecorded::Refused;
  }
  const int b = GetBallCount();
  if (b >= BallMax) {
    mBallExtra += n;
    mStateChange.AddBallExtra(n);
  } else if (b + n > BallMax) {
    // With 28 balls and n 5, 2 fill the supply and 3 become extras: the stamp goes back 1,200 s
    // and two changes are recorded, normal 2 and extra 3.
    mBallExtra += b + n - BallMax;
    mBallLifeStamp -= static_cast<std::int64_t>(BallMax - b) * BallCD;
    mStateChange.AddBallNormal(BallMax - b);
    mStateChange.AddBallExtra(b + n - BallMax);
  } else if (n > 0) {
    // Moving the stamp back keeps the progress towards the next ball: 1,850 s elapsed plus 2 balls
    // is 3,050 s, so 5 balls and still 50 s on the way.
    mBallLifeStamp -= static_cast<std::int64_t>(n) * BallCD;
    mStateChange.AddBallNormal(n);
  } else {
    return BallsRecorded::Nothing;  // no ball to add below the 30: nothing to record
  }
  return BallsRecorded::Recorded;
}

bool StateMachine::AddBall(int n) {
  const BallsRecorded recorded = RecordBalls(n);
  if (recorded == BallsRecorded::Recorded) DispatchEvent(GEventId::kRefreshPower);
  return recorded != BallsRecorded::Refused;
}

bool StateMachine::CostBall() {
  if (mBallExtra > 0) {
    --mBallExtra;
  } else {
    if (GetBallCount() <= 0) {
      TLogger::Error("CostBall: no ball left to spend");
      return false;
    }
    const std::int64_t now = Now();
    // A supply full for long would not shrink by moving the stamp one period: 50,000 s less 600 s
    // still reads 30. The stamp is set to 17,400 s ago instead, which gives 29.
    if (mBallLifeStamp < now - kFullSupplySeconds) {
      mBallLifeStamp = now - (kFullSupplySeconds - BallCD);
    } else {
      mBallLifeStamp += BallCD;
    }
  }
  mStateChange.CostBall(GetBallCount());
  mHost.player.ReducePower();
  DispatchEvent(GEventId::kRefreshPower);
  return true;
}

void StateMachine::BuyBall() {
  const int b = GetBallCount();
  int n = BallMax;
  // Below 30, the stamp is moved back far enough to fill the supply and the b balls held are added
  // as extras: 12 becomes 30 plus 12, which is 12 plus the 30 bought. At 30 or more, all 30 go to
  // extras.
  if (b < BallMax) {
    n = b;
    mBallLifeStamp -= kFullSupplySeconds;
  }
  const BallsRecorded recorded = RecordBalls(n);
  mStateChange.BuyBall();
  mCoinChange -= kBallOfferPrice;
  if (recorded == BallsRecorded::Recorded) DispatchEvent(GEventId::kRefreshPower);
}

bool StateMachine::RecoverBall(int n, std::string_view networkId, std::string_view networkName) {
  const BallsRecorded recorded = RecordBalls(n);
  // Only a negative n stops here; 0 balls below 30 still records the video.
  if (recorded == BallsRecorded::Refused) return false;
  mStateChange.RecoverBall(networkId, networkName);
  if (recorded == BallsRecorded::Recorded) DispatchEvent(GEventId::kRefreshPower);
  return true;
}

void StateMachine::ReduceAdTimes() { --mADBallCount; }

void StateMachine::BallThroughSlots() { mStateChange.BallThroughSlots(); }

// --- Christmas event -----------------------------------------------------------

void StateMachine::HiyXmasGrid() { mStateChange.HitXmasGrid(); }

bool StateMachine::GetXmasReward(int index, int reward) {
  // Index 2 is checked as "b2" before the token total moves.
  if (!CheckOutsideValue('r', "b" + std::to_string(index), "GetXmasReward")) return false;
  mTokenChange += reward;
  mStateChange.GetXmasReward(index);
  // The reward went into mTokenChange, yet the player's currency is CurrencyType::Coin: the two
  // names stand for the same in-game tokens here. The player is told after the record.
  mHost.player.AddCurrency(CurrencyType::Coin, static_cast<float>(reward), true, true);
  return true;
}

void StateMachine::GetXmasDailyReward() { mStateChange.GetXmasDailyReward(); }

}  // namespace economy
