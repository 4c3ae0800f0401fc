#pragma once
// The server's authoritative copy of one player's economy: the board, the
// pass slots, the reserve queues, the daily allowances, the ball supply and
// the event records. Sync replays the client's changes against it; login and
// sync replies are written from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rules/economy_rules.h"
#include "rules/state_codec.h"
#include "server/game/cause_credits.h"

namespace pegfall::server {

/// The queues the server refills, in the order of their `game_info` keys.
enum class Reserve : std::size_t {
  Jar,
  JarFruit,
  Skill,
  SlotsCommon,
  SuperSlots1,  ///< level-2 spins, two characters each
  SuperSlots2,  ///< level-3 spins, three characters each
  SlotsAd,
  Fruit1,
  Fruit2,
  Float,  ///< never consumed by the client; kept at its configured length (0 by default)
  SpanFree,
  SpanAd,
};
inline constexpr std::size_t kReserveCount = 12;
inline constexpr std::array<std::string_view, kReserveCount> kReserveKeys{
    "jar_reserve",          "jar_fruit_reserve", "skill_reserve",   "slots_common_reserve",
    "super_slots1_reserve", "super_slots2_reserve", "slots_ad_reserve", "fruit_1_reserve",
    "fruit_2_reserve",      "float_reserve",     "span_free_reserve", "span_ad_reserve"};

/// The counters that reset when a day begins, by their `game_info` keys.
enum class Daily : std::size_t {
  DailyOutput,  ///< money blocks that may still be placed today
  DailyBoom,
  DailySplitBall,
  DailyBigDollar,
  DailyBigCoin,
  DailySuperSlotsAd,  ///< ad-paid level-2/3 spins left
  DailyMultipleStageReward,
  OpportunityAdBall,  ///< ball videos left
  FixSlots,           ///< ad spins that still read the level-1 queue
  DailySpanMax,
  DailySpan,        ///< video wheel spins left
  DailySpanFreeAd,  ///< free wheel spins left
  FixSpan,          ///< ad wheel spins that still read the free queue
};
inline constexpr std::size_t kDailyCount = 13;
inline constexpr std::array<std::string_view, kDailyCount> kDailyKeys{
    "daily_output",     "daily_boom",          "daily_split_ball",
    "daily_big_dollar", "daily_big_coin",      "daily_super_slots_ad",
    "daily_multiple_stage_reward", "opportunity_ad_ball", "fix_slots",
    "daily_span_max",   "daily_span",          "daily_span_free_ad",
    "fix_span"};

inline constexpr int kBoardPositions = economy::StateCodec::kBoardPositions;
inline constexpr int kFruitKinds = economy::StateCodec::kFruitKinds;
inline constexpr int kBallMax = economy::kBallMax;
inline constexpr std::int64_t kBallSeconds = economy::kBallSeconds;  ///< one regenerated ball per 600 s

/// Five main numbers (0–59, distinct) and a lucky number (0–29).
struct LottoTicket {
  std::vector<int> commons;
  int lucky = -1;
  bool Empty() const { return commons.empty(); }
  bool operator==(const LottoTicket&) const = default;
};

/// A player's ticket for one draw and what became of it.
struct LottoEntry {
  LottoTicket ticket;  ///< main number 1 is replaced by an extra number of a second chance
  bool closed = false;        ///< the draw was settled ("l" "d"): prize paid, or declined
  bool secondChance = false;  ///< a second chance was played, so the main prize is out
  std::int64_t paidTokens = 0;  ///< booked for this draw so far
  std::int64_t paidCents = 0;
  std::vector<int> groupsUsed;  ///< second-chance groups of the day already played, by their place in the list
  bool operator==(const LottoEntry&) const = default;
};

struct LottoRecord {
  std::map<std::int64_t, LottoEntry> entries;  ///< by game day of the draw
  bool operator==(const LottoRecord&) const = default;
};

/// The Christmas event as one player sees it.
struct XmasRecord {
  std::int64_t day = -1;  ///< game day the record was last rolled to
  int login = 0;          ///< 1 while today's login socks wait to be collected
  int loginReward = 0;
  int today = 0;  ///< Christmas blocks still available today
  int sock = 0;
  int activityDays = 0;
  std::vector<int> rewardStatus = std::vector<int>(6, 0);
  bool operator==(const XmasRecord&) const = default;
};

struct PlayerState {
  std::array<int, kBoardPositions> board{};  ///< cell values by server position
  std::string jarStage;                      ///< reward character per pass slot
  std::string jarFruitStage;                 ///< fruit character per pass slot, "0" when none
  std::array<std::string, kReserveCount> reserves;
  std::array<int, kDailyCount> daily{};
  std::array<int, kFruitKinds> fruits{};
  std::int64_t ballLifeStamp = 0;  ///< server second at which the regenerating supply was 0
  int ballExtra = 0;               ///< balls held above the regenerating 30
  char currentSkill = 0;           ///< order character of the running skill; 0 when none
  bool tokenDouble = false;        ///< the token-doubling skill runs
  int slotLadder = 0;              ///< spin requests the slot ladder has counted, at most 3 (slot_ladder_rule.h)
  std::int64_t day = INT64_MIN;    ///< game day of the last daily reset; INT64_MIN before the first
  std::uint64_t draws = 0;         ///< refills so far; with the server seed it seeds the next one
  int jackpotDay = 0;              ///< account day whose jackpot was paid; 0 when none
  LottoRecord lotto;
  XmasRecord xmas;
  CauseCredits credits;  ///< what earlier changes still allow (BookingGuard)

  std::string& Queue(Reserve r) { return reserves[static_cast<std::size_t>(r)]; }
  const std::string& Queue(Reserve r) const { return reserves[static_cast<std::size_t>(r)]; }
  int& Counter(Daily d) { return daily[static_cast<std::size_t>(d)]; }
  int Counter(Daily d) const { return daily[static_cast<std::size_t>(d)]; }

  /// Balls available at `now`: 30 + extra while extra balls are held, else the regenerated count.
  int BallCount(std::int64_t now) const;

  bool operator==(const PlayerState&) const = default;
};

/// The stored form: one JSON text, read back exactly.
std::string WritePlayerState(const PlayerState& state);
/// Throws std::runtime_error on a text that is not a stored state.
PlayerState ReadPlayerState(std::string_view text);

}  // namespace pegfall::server
