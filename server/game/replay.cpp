#include "server/game/replay.h"

#include <algorithm>
#include <charconv>

#include "rules/economy_rules.h"
#include "rules/state_codec.h"
#include "server/game/slot_ladder_rule.h"

namespace pegfall::server {
namespace {

using economy::StateCodec;

constexpr int kFullSupplySeconds = kBallMax * kBallSeconds;  // 18 000
constexpr std::int64_t kMostBallsAtOnce = 1'000'000;

int Index(char c) { return StateCodec::CharToIndex(c); }

bool IsToken(int v) { return v >= 1 && v <= 5; }
bool IsBomb(int v) { return v >= 49 && v <= 51; }
bool IsSplit(int v) { return v >= 52 && v <= 56; }

/// The skill types the client reads as the spin skill: SLOTS, and any type it does not know.
bool IsSpinSkill(int type) {
  switch (static_cast<REDWARD_ID>(type)) {
    case REDWARD_ID::BALL_FALL_FOLLOW:
    case REDWARD_ID::TOKEN_DOUBLE:
    case REDWARD_ID::STONE_VOID_FILL:
    case REDWARD_ID::SLOTS_SLOW:
    case REDWARD_ID::BALL_JUMP:
    case REDWARD_ID::NONE_STONE:
      return false;
    default:
      return true;
  }
}

std::string Text(std::int64_t n) { return std::to_string(n); }

}  // namespace

Replayer::Replayer(const GameRules& rules, const Lotto& lotto, PlayerState& state, ClaimBook& claims,
                   ReplayContext context)
    : mRules(rules), mLotto(lotto), mState(state), mClaims(claims), mContext(context), mChips(context.chips) {
  // A stamp far in the future (the device clock moved) counts as an empty supply from now.
  if (mState.ballExtra == 0 && mContext.now - mState.ballLifeStamp <= -kBallSeconds) mState.ballLifeStamp = mContext.now;
}

char Replayer::TakeFirst(Reserve queue, const char* what) {
  std::string& q = mState.Queue(queue);
  if (q.empty()) throw ImpossibleChange(std::string(what) + " with its queue empty");
  const char c = q.front();
  q.erase(0, 1);
  return c;
}

Earned Replayer::Hit(int position) {
  int& cell = mState.board[static_cast<std::size_t>(position)];
  Earned earned;
  if (IsToken(cell)) {
    earned.chips = mState.tokenDouble ? 2 * economy::kTokensPerHit : economy::kTokensPerHit;
    --cell;
  } else if (cell == StateCodec::FrontCoin) {
    earned.cents = economy::kCentsPerMoneyBlock;
    cell = 0;
  } else if (cell == StateCodec::FrontBagCoin) {
    cell = 0;
  } else if (IsBomb(cell)) {
    cell = cell == 49 ? 0 : cell - 1;
  } else if (IsSplit(cell)) {
    cell = cell == 52 ? 0 : cell - 1;
  }
  // Empty cells and stones take no hit: the server's board pays nothing there.
  return earned;
}

Earned Replayer::Kill(int position) {
  int& cell = mState.board[static_cast<std::size_t>(position)];
  Earned earned;
  if (IsToken(cell)) {
    earned.chips = cell * (mState.tokenDouble ? 2 * economy::kTokensPerHit : economy::kTokensPerHit);
  } else if (cell == StateCodec::FrontCoin) {
    earned.cents = economy::kCentsPerMoneyBlock;
  } else if (cell != 0 && cell != StateCodec::FrontStone && !IsBomb(cell) && !IsSplit(cell)) {
    return earned;  // a money bag takes no blast
  }
  cell = 0;
  return earned;
}

void Replayer::Place(int position, int value) {
  const auto& kinds = StateCodec::ClientPointTypeToServerType;
  if (std::find(kinds.begin(), kinds.end(), value) == kinds.end()) {
    throw ImpossibleChange("places cell value " + Text(value) + ", which the board never places");
  }
  const auto spend = [&](Daily allowance, const char* what) {
    int& left = mState.Counter(allowance);
    if (left <= 0) throw ImpossibleChange(std::string("places a ") + what + " beyond the day's allowance");
    --left;
  };
  if (value == StateCodec::FrontCoin) spend(Daily::DailyOutput, "money block");
  if (value == StateCodec::FrontSmallBoom) spend(Daily::DailyBoom, "bomb");
  if (value == StateCodec::FrontSplitBall) spend(Daily::DailySplitBall, "split block");
  mState.board[static_cast<std::size_t>(position)] = value;
}

Earned Replayer::PassReward(int slot, char claimed, std::int64_t number) {
  if (slot > static_cast<int>(mState.jarStage.size())) throw ImpossibleChange("pass slot " + Text(slot) + " does not exist");
  const std::size_t at = static_cast<std::size_t>(slot - 1);
  Earned earned;
  const RewardEntry* reward = mRules.JarReward(Index(mState.jarStage[at]) + 1);
  const int type = reward != nullptr ? reward->type : 0;
  if (type == reward_type::kCoin) {
    earned.cents = ToCents(reward->amount);
  } else if (type == reward_type::kToken) {
    earned.chips = static_cast<std::int64_t>(reward->amount);
  } else if (type == reward_type::kBall) {
    mBallsGranted += static_cast<std::int64_t>(reward->amount);
  } else if (type != reward_type::kCoinBlock && type != reward_type::kTokenBlock) {
    // A fruit: the slot's assigned fruit is collected and the slot waits for the next.
    const int fruit = Index(mState.jarFruitStage[at]);
    if (fruit < kFruitKinds) ++mState.fruits[static_cast<std::size_t>(fruit)];
    mState.jarFruitStage[at] = '0';
  }
  const char refill = TakeFirst(Reserve::Jar, "refills a pass slot");
  if (refill != claimed) {
    mNotes.push_back({number, "jar_reserve", std::string(1, claimed), std::string(1, refill)});
  }
  mState.jarStage[at] = refill;
  return earned;
}

void Replayer::AssignPassFruit(int slot) {
  if (slot > static_cast<int>(mState.jarFruitStage.size())) {
    throw ImpossibleChange("pass slot " + Text(slot) + " does not exist");
  }
  mState.jarFruitStage[static_cast<std::size_t>(slot - 1)] = TakeFirst(Reserve::JarFruit, "assigns a pass fruit");
}

void Replayer::SpendBall() {
  const std::int64_t now = mContext.now;
  if (mState.BallCount(now) < 1) throw ImpossibleChange("spends a ball it does not hold");
  if (mState.ballExtra > 0) {
    --mState.ballExtra;
  } else if (mState.ballLifeStamp < now - kFullSupplySeconds) {
    mState.ballLifeStamp = now - kFullSupplySeconds + kBallSeconds;  // full for a while: 29 left
  } else {
    mState.ballLifeStamp += kBallSeconds;
  }
}

void Replayer::AddBallsWithin(int amount) {
  if (amount > kBallMax) throw ImpossibleChange("adds more than 30 balls within the regenerating supply");
  mState.ballLifeStamp -= amount * kBallSeconds;
  mBallsAdded += amount;
}

void Replayer::AddBallsAbove(std::int64_t amount) {
  if (amount > kMostBallsAtOnce || mState.ballExtra + amount > kMostBallsAtOnce) {
    throw ImpossibleChange("adds " + Text(amount) + " balls at once");
  }
  mState.ballExtra += static_cast<int>(amount);
  mBallsAdded += amount;
}

Earned Replayer::Spin(Reserve queue, int rows) {
  std::string& q = mState.Queue(queue);
  Earned earned;
  // The rows read their outcomes only when the queue holds the whole spin; it loses what it has either way.
  const std::string outcome = static_cast<int>(q.size()) >= rows ? q.substr(0, static_cast<std::size_t>(rows)) : "";
  q.erase(0, static_cast<std::size_t>(std::min<int>(rows, static_cast<int>(q.size()))));
  int normal = 0;
  int rare = 0;
  for (char c : outcome) {
    if (c == 'b') ++normal;
    if (c == 'c') ++rare;
    if (c == 'd') mBallsGranted += 5;  // Balls_x5
    if (c == 'e') earned.cents += 200;  // Dollars_2
  }
  const auto collect = [&](Reserve fruits, int count) {
    std::string& f = mState.Queue(fruits);
    for (int k = 0; k < count && k < static_cast<int>(f.size()); ++k) {
      const int fruit = Index(f[static_cast<std::size_t>(k)]);
      if (fruit < kFruitKinds) ++mState.fruits[static_cast<std::size_t>(fruit)];
    }
    f.erase(0, static_cast<std::size_t>(std::min<int>(count, static_cast<int>(f.size()))));
  };
  collect(Reserve::Fruit1, normal);
  collect(Reserve::Fruit2, rare);
  return earned;
}

void Replayer::CheckLadder(int rows) const {
  if (!SlotLadderAllows(mState.slotLadder, rows)) {
    throw ImpossibleChange("a slot spin of " + Text(rows) + " rows after " + Text(mState.slotLadder) +
                           " spin requests, which light fewer");
  }
}

Earned Replayer::BallOrSlotEvent(char what) {
  int& fixSlots = mState.Counter(Daily::FixSlots);
  int& superAd = mState.Counter(Daily::DailySuperSlotsAd);
  switch (what) {
    case 'a':  // balls for a video
      mBallsGranted += mRules.videoBallsMax;
      return {};
    case 'b': {  // 30 balls bought: below a full supply the regenerating part fills up first
      if (mPrevious.letter == 'e') {
        std::int64_t added = 0;
        std::from_chars(mPrevious.value.data(), mPrevious.value.data() + mPrevious.value.size(), added);
        if (added < kBallMax) mState.ballLifeStamp -= kFullSupplySeconds;
      }
      mBallsGranted += kBallMax;
      return {-mRules.buyBallsCents, 0};
    }
    case 'c':  // a ball through the slot gate asks for a spin and steps the ladder
      mState.slotLadder = LightSlotLadder(mState.slotLadder);
      return {};
    case 'd': {  // level-1 spin
      const Earned earned = Spin(Reserve::SlotsCommon, 1);
      if (fixSlots > 0) --fixSlots;
      return earned;
    }
    case 'e':  // ad spin reading one row
      if (fixSlots > 0) {
        --fixSlots;
        return Spin(Reserve::SlotsCommon, 1);
      }
      if (mState.Queue(Reserve::SlotsAd).empty()) throw ImpossibleChange("an ad spin with its queue empty");
      return Spin(Reserve::SlotsAd, 1);
    case 'f': {  // skill accepted
      std::string& skills = mState.Queue(Reserve::Skill);
      const char skill = mState.currentSkill != 0 ? mState.currentSkill : (skills.empty() ? 'b' : skills.front());
      if (!skills.empty()) skills.erase(0, 1);
      mState.currentSkill = skill;
      const RewardEntry* entry = mRules.SkillReward(Index(skill) + 1);
      if (entry != nullptr && entry->type == reward_type::kTokenDouble) mState.tokenDouble = true;
      // The spin skill asks for a spin as a ball through the gate does.
      if (entry != nullptr && IsSpinSkill(entry->type)) mState.slotLadder = LightSlotLadder(mState.slotLadder);
      return {};
    }
    case 'g':  // skill ended
      mState.tokenDouble = false;
      mState.currentSkill = 0;
      return {};
    case 'h': {  // skill declined
      std::string& skills = mState.Queue(Reserve::Skill);
      if (!skills.empty()) skills.erase(0, 1);
      return {};
    }
    case 'i':
      CheckLadder(2);
      return Spin(Reserve::SuperSlots1, 2);
    case 'j':
      CheckLadder(3);
      return Spin(Reserve::SuperSlots2, 3);
    case 'k':
    case 'l':
      CheckLadder(what == 'k' ? 2 : 3);
      if (superAd < 1) throw ImpossibleChange("an ad-paid level-2/3 spin beyond the day's allowance");
      --superAd;
      return what == 'k' ? Spin(Reserve::SuperSlots1, 2) : Spin(Reserve::SuperSlots2, 3);
    default:
      throw ImpossibleChange(std::string("unknown ball or slot event '") + what + "'");
  }
}

Earned Replayer::WheelPrize(char outcome) {
  const RewardEntry* prize = mRules.SpanReward(Index(outcome) + 1);
  Earned earned;
  if (prize == nullptr) return earned;
  if (prize->type == item_type::kDollar) earned.cents = ToCents(prize->amount);
  if (prize->type == item_type::kToken) earned.chips = static_cast<std::int64_t>(prize->amount);
  if (prize->type == item_type::kBall) mBallsGranted += static_cast<std::int64_t>(prize->amount);
  return earned;
}

Earned Replayer::Wheel(char what) {
  if (what == 'a') {  // paid with tokens, which the player must hold
    if (mChips < mRules.spinTokens) throw ImpossibleChange("a token wheel spin without the tokens it costs");
    Earned earned = WheelPrize(TakeFirst(Reserve::SpanFree, "a token wheel spin"));
    earned.chips -= mRules.spinTokens;
    return earned;
  }
  // Free spins go first, then video spins, each within the day's allowance; the
  // "fixed" spins read the free queue.
  int& free = mState.Counter(Daily::DailySpanFreeAd);
  int& video = mState.Counter(Daily::DailySpan);
  int& fixSpan = mState.Counter(Daily::FixSpan);
  if (free <= 0 && video <= 0) throw ImpossibleChange("a wheel spin beyond the day's free and video spins");
  const char outcome = TakeFirst(fixSpan > 0 ? Reserve::SpanFree : Reserve::SpanAd, "a wheel spin");
  if (fixSpan > 0) --fixSpan;
  --(free > 0 ? free : video);
  return WheelPrize(outcome);
}

Earned Replayer::Jackpot() {
  // Once per account day; a second claim the same day pays nothing.
  if (mState.jackpotDay == mContext.accountDay) return {};
  mState.jackpotDay = mContext.accountDay;
  if (mContext.accountDay == 1) return {mRules.jackpotFirstDayCents, 0};
  return {0, mRules.jackpotTokens};
}

Earned Replayer::Christmas(std::string_view value) {
  if (!mRules.xmas.RunsAt(mContext.now)) throw ImpossibleChange("a Christmas change while the event is off");
  XmasRecord& xmas = mState.xmas;
  switch (value[0]) {
    case 'a':  // a sock collected from the board
      if (xmas.today <= 0) throw ImpossibleChange("collects a Christmas block beyond the day's blocks");
      --xmas.today;
      ++xmas.sock;
      return {};
    case 'b': {  // a tree level claimed
      int level = 0;
      std::from_chars(value.data() + 1, value.data() + value.size(), level);
      if (level < 1 || level > static_cast<int>(mRules.xmas.rewards.size())) {
        throw ImpossibleChange("tree level " + std::string(value.substr(1)) + " pays nothing");
      }
      const std::size_t at = static_cast<std::size_t>(level - 1);
      if (xmas.sock < mRules.xmas.thresholds[at]) throw ImpossibleChange("claims a tree level without its socks");
      if (xmas.rewardStatus[at] == 1) return {};
      xmas.rewardStatus[at] = 1;
      return {0, mRules.xmas.rewards[at]};
    }
    default:  // 'c': today's login socks collected
      if (xmas.login == 1) {
        xmas.sock += xmas.loginReward;
        xmas.login = 0;
      }
      return {};
  }
}

Earned Replayer::Apply(const economy::Change& change, std::int64_t number) {
  const std::string& v = change.value;
  Earned earned;
  switch (change.letter) {
    case '1':
    case '4':
      earned = Hit(Index(v[0]));
      break;
    case '5':
    case '6':
      earned = Kill(Index(v[0]));
      break;
    case '2':
      Place(Index(v[0]), v[1] - '0');
      break;
    case 'b':
      mState.board[static_cast<std::size_t>(Index(v[0]))] = StateCodec::FrontToken;
      break;
    case 'c': {
      mState.board[static_cast<std::size_t>(Index(v[0]))] = StateCodec::FrontCoin;
      int& output = mState.Counter(Daily::DailyOutput);
      output = std::max(0, output - 1);
      break;
    }
    case '3':
      earned = PassReward(v[0] - '0', v[1], number);
      break;
    case 'a':
      AssignPassFruit(v[0] - '0');
      break;
    case '9':
      SpendBall();
      break;
    case 'd':
      AddBallsWithin(Index(v[0]) + 1);
      break;
    case 'e': {
      std::int64_t amount = 0;
      std::from_chars(v.data(), v.data() + v.size(), amount);
      AddBallsAbove(amount);
      break;
    }
    case 'f':
      earned = BallOrSlotEvent(v[0]);
      break;
    case 'k':  // the double-token offer: recorded, paid nothing through the log
      break;
    case 'l': {
      LottoApplied lotto = mLotto.Apply(mState.lotto, v, mContext.now, mContext.userId);
      if (!lotto.note.empty()) mNotes.push_back({number, "lotto", "l" + v, std::move(lotto.note)});
      earned = lotto.earned;
      break;
    }
    case 'm':
      earned = Jackpot();
      break;
    case 'n':
      earned = mClaims.ClaimGift();
      break;
    case 'o':
      earned = mClaims.ClaimCashReturn(v);
      break;
    case 'p':
      earned = Wheel(v[0]);
      break;
    case 'r':
      earned = Christmas(v);
      break;
    default:  // g, h, i, j: in the grammar, but nothing in this game records them
      throw ImpossibleChange(std::string("change '") + change.letter + "' is recorded by nothing in this game");
  }
  mPrevious = change;
  mChips += earned.chips;
  return earned;
}

void Replayer::Finish(std::int64_t lastNumber) {
  if (mBallsAdded > mBallsGranted) {
    mNotes.push_back({lastNumber, "balls_added", Text(mBallsAdded), Text(mBallsGranted)});
  }
  mBallsAdded = 0;
  mBallsGranted = 0;
}

}  // namespace pegfall::server
