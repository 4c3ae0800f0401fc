#pragma once
// The economy tables the server plays by, read from the configuration file:
// what each queue draws and how long it is kept, the reward tables the client
// also receives through "configs", the daily allowances and when a day begins,
// the first board, the lotto draw and the Christmas event.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/economy_rules.h"
#include "server/game/player_state.h"

namespace pegfall::server {

/// Server reward types: the client's REDWARD_ID values.
namespace reward_type {
inline constexpr int kCoin = static_cast<int>(REDWARD_ID::COIN);  ///< money, in dollars
inline constexpr int kToken = static_cast<int>(REDWARD_ID::TOKEN);
inline constexpr int kBall = static_cast<int>(REDWARD_ID::BALL);
inline constexpr int kFruit = static_cast<int>(REDWARD_ID::FRUIT);
inline constexpr int kCoinBlock = static_cast<int>(REDWARD_ID::COIN_BLOCK);
inline constexpr int kTokenBlock = static_cast<int>(REDWARD_ID::TOKEN_BLOCK);
inline constexpr int kBallFallFollow = static_cast<int>(REDWARD_ID::BALL_FALL_FOLLOW);
inline constexpr int kTokenDouble = static_cast<int>(REDWARD_ID::TOKEN_DOUBLE);
inline constexpr int kStoneVoidFill = static_cast<int>(REDWARD_ID::STONE_VOID_FILL);
inline constexpr int kSlotsSlow = static_cast<int>(REDWARD_ID::SLOTS_SLOW);
inline constexpr int kBallJump = static_cast<int>(REDWARD_ID::BALL_JUMP);
inline constexpr int kNoneStone = static_cast<int>(REDWARD_ID::NONE_STONE);
}  // namespace reward_type

/// Wheel prize types: the client's ItemType values.
namespace item_type {
inline constexpr int kDollar = static_cast<int>(ItemType::Dollar);
inline constexpr int kToken = static_cast<int>(ItemType::Token);
inline constexpr int kBall = static_cast<int>(ItemType::Ball);
}  // namespace item_type

/// One entry of `reward_configs#jar_reward`, `#skill_reward` or `#span_reward`.
struct RewardEntry {
  int order = 0;
  int type = 0;
  double amount = 0;
};

/// One reserve queue: refilled to `length` characters after every sync, drawn
/// `group` characters at a time by weight.
struct ReserveTable {
  int length = 0;
  int group = 1;
  std::vector<std::string> outcomes;  ///< each exactly `group` characters
  std::vector<double> weights;        ///< one per outcome, all positive
};

/// When a game day begins: `startMinute` minutes after midnight at UTC offset
/// `utcOffsetMinutes`. Days are numbered from the Unix epoch.
struct DayRule {
  int utcOffsetMinutes = 0;
  int startMinute = 0;

  std::int64_t DayNumber(std::int64_t now) const;
  /// The server second at which day `day` begins.
  std::int64_t DayStart(std::int64_t day) const;
  /// The day written as YYYYMMDD (the calendar date at the configured offset at the day's start).
  std::int64_t DayDate(std::int64_t day) const;
};

struct DailyAllowances {
  std::array<int, kDailyCount> values{};  ///< what each counter holds when a day begins
  /// `daily_output` by login day (first entry: day 1); later days take `dailyOutputLater`.
  std::vector<int> dailyOutputByLoginDay;
  int dailyOutputLater = 0;

  int DailyOutputFor(int loginDays) const;
};

struct BoardRule {
  std::string firstLayout;  ///< 49 cell characters; empty to draw from `composition`
  std::vector<std::pair<int, double>> composition;  ///< cell value, weight
};

struct LottoPrize {
  int match = 0;  ///< numbers matched (main numbers plus the lucky number)
  int type = 2;   ///< 2 tokens, anything else dollars
  std::int64_t amount = 0;
};

struct LottoRule {
  int drawMinute = 0;  ///< minutes after the day's start at which its draw takes place
  std::vector<LottoPrize> prizes;
  int quickPickGroups = 3;  ///< server-chosen groups offered for quick pick
  int historyDraws = 30;
  std::int64_t secondChanceFirstTokens = 50000;   ///< one match on a second chance
  std::int64_t secondChanceStepTokens = 250000;   ///< each further match of a new group
  /// Closing: submissions stop this many seconds before the draw.
  int closeSeconds = 300;

  const LottoPrize* PrizeFor(int matches) const;
};

struct XmasRule {
  bool enabled = false;
  std::int64_t startTime = 0;  ///< server seconds
  std::int64_t endTime = 0;
  int blocksPerDay = 0;
  std::vector<int> thresholds;  ///< socks needed for tree levels 1–6
  std::vector<int> rewards;     ///< tokens paid by tree levels 1–5

  /// Seconds after the end in which changes made before it are still booked:
  /// an honest client's last sync of the event comes within this.
  static constexpr std::int64_t kLateSyncSeconds = 600;

  bool RunsAt(std::int64_t now) const { return enabled && now >= startTime && now < endTime; }
  /// Christmas changes of a sync at `now` may be booked.
  bool BooksAt(std::int64_t now) const { return enabled && now >= startTime && now < endTime + kLateSyncSeconds; }
};

/// Claims within this of the server's figure are float rounding on the device, not discrepancies.
struct DiscrepancyTolerance {
  std::int64_t moneyCents = 1;
  std::int64_t chips = 0;
};

struct GameRules {
  std::array<ReserveTable, kReserveCount> reserves;
  int passSlots = 4;
  std::vector<RewardEntry> jarRewards;
  std::vector<RewardEntry> skillRewards;
  std::vector<RewardEntry> spanRewards;
  DailyAllowances daily;
  DayRule day;
  BoardRule board;
  int videoBallsMax = 50;        ///< most balls one ball video grants
  std::int64_t buyBallsCents = 50;  ///< price of the 30-ball offer
  std::int64_t spinTokens = 4000;   ///< price of a token wheel spin
  std::int64_t jackpotFirstDayCents = 500;
  std::int64_t jackpotTokens = 50000;
  LottoRule lotto;
  XmasRule xmas;
  DiscrepancyTolerance tolerance;

  const ReserveTable& Table(Reserve r) const { return reserves[static_cast<std::size_t>(r)]; }
  const RewardEntry* JarReward(int order) const;
  const RewardEntry* SkillReward(int order) const;
  const RewardEntry* SpanReward(int order) const;
};

/// Whole cents of a dollar amount.
std::int64_t ToCents(double dollars);

}  // namespace pegfall::server
