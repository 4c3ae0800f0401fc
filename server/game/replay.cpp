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
// Keeps the count of extra balls an int whatever a change claims (the guard refuses far less).
constexpr std::int64_t kMostExtraBalls = 1'000'000'000;
// Ball streams and bursts the slot outcomes and skills release (free balls, never spent from the supply).
constexpr std::int64_t kMultiBall = 20;    // RingBell
constexpr std::int64_t kFastStream = 15;   // Balls_x10s
constexpr std::int64_t kSlowStream = 10;   // the ball-stream skill
constexpr std::int64_t kSlotBalls = 5;     // Balls_x5
// Cells the dollar-obstacle outcomes turn into money blocks.
constexpr std::int64_t kDollarCells20 = 20;
constexpr std::int64_t kDollarCells10 = 10;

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
                   BookingGuard& guard, ReplayContext context)
    : mRules(rules), mLotto(lotto), mState(state), mClaims(claims), mGuard(guard), mContext(context) {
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
    if (cell == 52) mGuard.BallsInPlay(kSplitBalls);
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
  if (IsSplit(cell)) mGuard.BallsInPlay(kSplitBalls);
  cell = 0;
  return earned;
}

void Replayer::Place(int position, int value) {
  const auto& kinds = StateCodec::ClientPointTypeToServerType;
  if (std::find(kinds.begin(), kinds.end(), value) == kinds.end()) {
    throw ImpossibleChange("places cell value " + Text(value) + ", which the board never places", api::kBadCommand);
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
  if (slot > static_cast<int>(mState.jarStage.size())) {
    throw ImpossibleChange("pass slot " + Text(slot) + " does not exist", api::kBadCommand);
  }
  Use(Credit::PassTriggers, 1, "a pass reward");
  const std::size_t at = static_cast<std::size_t>(slot - 1);
  Earned earned;
  const RewardEntry* reward = mRules.JarReward(Index(mState.jarStage[at]) + 1);
  const int type = reward != nullptr ? reward->type : 0;
  if (type == reward_type::kCoin) {
    earned.cents = ToCents(reward->amount);
  } else if (type == reward_type::kToken) {
    earned.chips = static_cast<std::int64_t>(reward->amount);
  } else if (type == reward_type::kBall) {
    mGuard.Grant(Credit::BallsOwed, static_cast<std::int64_t>(reward->amount));
  } else if (type == reward_type::kCoinBlock) {
    mGuard.Grant(Credit::Conversions, static_cast<std::int64_t>(reward->amount));
  } else if (type == reward_type::kTokenBlock) {
    mGuard.Grant(Credit::Conversions, kBoardPositions);  // every cell that is no money, bomb or split block
  } else {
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
    throw ImpossibleChange("pass slot " + Text(slot) + " does not exist", api::kBadCommand);
  }
  mState.jarFruitStage[static_cast<std::size_t>(slot - 1)] = TakeFirst(Reserve::JarFruit, "assigns a pass fruit");
}

void Replayer::SpendBall() {
  const std::int64_t now = mContext.now;
  if (mState.BallCount(now) < 1) throw ImpossibleChange("spends a ball it does not hold");
  mGuard.BallsInPlay(1);
  if (mState.ballExtra > 0) {
    --mState.ballExtra;
  } else if (mState.ballLifeStamp < now - kFullSupplySeconds) {
    mState.ballLifeStamp = now - kFullSupplySeconds + kBallSeconds;  // full for a while: 29 left
  } else {
    mState.ballLifeStamp += kBallSeconds;
  }
}

void Replayer::AddBallsWithin(int amount) {
  Use(Credit::BallsOwed, amount, "adds balls");
  mState.ballLifeStamp -= amount * kBallSeconds;
}

void Replayer::AddBallsAbove(std::int64_t amount) {
  if (mState.ballExtra + amount > kMostExtraBalls) throw ImpossibleChange("adds " + Text(amount) + " balls at once");
  Use(Credit::BallsOwed, amount, "adds balls");
  mState.ballExtra += static_cast<int>(amount);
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
    switch (c) {
      case 'b':
        ++normal;
        break;
      case 'c':
        ++rare;
        break;
      case 'd':  // Balls_x5
        mGuard.Grant(Credit::BallsOwed, kSlotBalls);
        break;
      case 'e':  // Dollars_2
        earned.cents += 200;
        break;
      case 'i':  // DollarObstacles_x20
        mGuard.Grant(Credit::Conversions, kDollarCells20);
        break;
      case 'j':  // DollarObstacles_x10
        mGuard.Grant(Credit::Conversions, kDollarCells10);
        break;
      case 'k':  // R_777: every row turns to money blocks
        mGuard.Grant(Credit::Conversions, kBoardPositions);
        break;
      case 'l':  // RingBell: a multi-ball
        mGuard.BallsInPlay(kMultiBall);
        break;
      case 'm':  // Balls_x10s: the fast ball stream
        mGuard.BallsInPlay(kFastStream);
        break;
      default:
        break;
    }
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

void Replayer::SkillAccepted(char skill) {
  mState.currentSkill = skill;
  const RewardEntry* entry = mRules.SkillReward(Index(skill) + 1);
  const int type = entry != nullptr ? entry->type : 0;
  switch (type) {
    case reward_type::kTokenDouble:
      mState.tokenDouble = true;
      break;
    case reward_type::kStoneVoidFill:  // every empty or stone cell becomes a money or token block
    case reward_type::kNoneStone:      // every stone becomes a token block
      mGuard.Grant(Credit::Conversions, kBoardPositions);
      break;
    case reward_type::kBallFallFollow:
      mGuard.BallsInPlay(kSlowStream);
      break;
    case reward_type::kSlotsSlow:
    case reward_type::kBallJump:
      break;
    default:  // the spin skill, and every type the client reads as it
      mGuard.Grant(Credit::Spins, 1);
      break;
  }
}

Earned Replayer::BallOrSlotEvent(char what) {
  int& fixSlots = mState.Counter(Daily::FixSlots);
  int& superAd = mState.Counter(Daily::DailySuperSlotsAd);
  // A play spin asked for by a gate pass or the spin skill; once shown, it may be followed by a video spin.
  const auto playSpin = [&](Reserve queue, int rows) {
    Use(Credit::Spins, 1, "a slot spin");
    const Earned earned = Spin(queue, rows);
    mGuard.Grant(Credit::OnceMore, 1);
    return earned;
  };
  const auto videoSpin = [&] { Use(Credit::OnceMore, 1, "a video spin"); };
  switch (what) {
    case 'a': {  // balls for a video, within the day's ball videos
      int& videos = mState.Counter(Daily::OpportunityAdBall);
      if (videos <= 0) throw ImpossibleChange("a ball video beyond the day's ball videos");
      --videos;
      mGuard.Grant(Credit::BallsOwed, mRules.videoBallsMax);
      return {};
    }
    case 'b': {  // 30 balls bought: below a full supply the regenerating part fills up first
      if (mPrevious.letter == 'e') {
        std::int64_t added = 0;
        std::from_chars(mPrevious.value.data(), mPrevious.value.data() + mPrevious.value.size(), added);
        if (added < kBallMax) mState.ballLifeStamp -= kFullSupplySeconds;
      }
      mGuard.Grant(Credit::BallsOwed, kBallMax);
      return {-mRules.buyBallsCents, 0};
    }
    case 'c':  // a ball through the slot gate asks for a spin and steps the ladder
      Use(Credit::GatePasses, 1, "a ball through the slot gate");
      mGuard.Grant(Credit::Spins, 1);
      mState.slotLadder = LightSlotLadder(mState.slotLadder);
      return {};
    case 'd': {  // level-1 spin
      const Earned earned = playSpin(Reserve::SlotsCommon, 1);
      if (fixSlots > 0) --fixSlots;
      return earned;
    }
    case 'e':  // ad spin reading one row
      videoSpin();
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
      SkillAccepted(skill);
      // The spin skill asks for a spin as a ball through the gate does.
      if (const RewardEntry* entry = mRules.SkillReward(Index(skill) + 1); entry != nullptr && IsSpinSkill(entry->type)) {
        mState.slotLadder = LightSlotLadder(mState.slotLadder);
      }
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
      return playSpin(Reserve::SuperSlots1, 2);
    case 'j':
      CheckLadder(3);
      return playSpin(Reserve::SuperSlots2, 3);
    case 'k':
    case 'l':
      CheckLadder(what == 'k' ? 2 : 3);
      if (superAd < 1) throw ImpossibleChange("an ad-paid level-2/3 spin beyond the day's allowance");
      videoSpin();
      --superAd;
      return what == 'k' ? Spin(Reserve::SuperSlots1, 2) : Spin(Reserve::SuperSlots2, 3);
    default:
      throw ImpossibleChange(std::string("unknown ball or slot event '") + what + "'", api::kBadCommand);
  }
}

Earned Replayer::WheelPrize(char outcome) {
  const RewardEntry* prize = mRules.SpanReward(Index(outcome) + 1);
  Earned earned;
  if (prize == nullptr) return earned;
  if (prize->type == item_type::kDollar) earned.cents = ToCents(prize->amount);
  if (prize->type == item_type::kToken) earned.chips = static_cast<std::int64_t>(prize->amount);
  if (prize->type == item_type::kBall) mGuard.Grant(Credit::BallsOwed, static_cast<std::int64_t>(prize->amount));
  return earned;
}

Earned Replayer::Wheel(char what) {
  if (what == 'a') {  // paid with tokens before it turns
    mGuard.Book({0, -mRules.spinTokens}, "a token wheel spin");
    return WheelPrize(TakeFirst(Reserve::SpanFree, "a token wheel spin"));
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
  if (!mRules.xmas.BooksAt(mContext.now)) throw ImpossibleChange("a Christmas change while the event is off");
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

Earned Replayer::Change(const economy::Change& change, std::int64_t number) {
  const std::string& v = change.value;
  Earned earned;
  switch (change.letter) {
    case '1':
    case '4':
      Use(Credit::Hits, 1, "a block hit");
      earned = Hit(Index(v[0]));
      break;
    case '5':
    case '6':
      Use(Credit::Hits, 1, "a block blast");
      earned = Kill(Index(v[0]));
      break;
    case '2':
      Place(Index(v[0]), v[1] - '0');
      break;
    case 'b':
      Use(Credit::Conversions, 1, "a cell turned into a token block");
      mState.board[static_cast<std::size_t>(Index(v[0]))] = StateCodec::FrontToken;
      break;
    case 'c': {
      Use(Credit::Conversions, 1, "a cell turned into a money block");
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
      throw ImpossibleChange(std::string("change '") + change.letter + "' is recorded by nothing in this game",
                             api::kBadCommand);
  }
  return earned;
}

void Replayer::Use(Credit credit, std::int64_t n, const char* what) { mGuard.Spend(credit, n, what, mNumber); }

Earned Replayer::Apply(const economy::Change& change, std::int64_t number) {
  mNumber = number;
  const Earned earned = Change(change, number);
  mGuard.Book(earned, "it");
  mPrevious = change;
  return earned;
}

}  // namespace pegfall::server
