/*
 * Derives the game's random outcomes from one seed, so equal inputs give equal results without
 * storing them. Generator mixes the seed with a purpose and two values into a DrawSource, from
 * which boards, reserves, test groups, lotto draws and quick picks are taken. Refill differs in
 * that it counts state.draws up, so each refill of a player gets a stream of its own. RollDay
 * draws nothing: it resets the daily counters and the Christmas record when a new day begins.
 */
#include "server/game/outcome_generator.h"

#include <algorithm>
#include <numeric>

namespace pegfall::server {
namespace {

// These numbers go into the seed, keeping the streams of one player apart; changing one changes
// the results of its purpose, including quick picks already offered.
enum Purpose : std::uint64_t { kRefill = 1, kBoard = 2, kLottoDraw = 3, kQuickPick = 4, kAbTest = 5 };

// FNV-1a: a stable number for a device id.
std::uint64_t HashText(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  // Read as unsigned char so that bytes above 127 hash alike whether or not plain char is signed.
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Walks the weights until the target falls inside one. With weights 1 and 3 and a Unit of 0.5 the
// target is 2: past the first, 1 is left, which lies within 3, so index 1 is picked. The list must
// not be empty.
std::size_t Pick(DrawSource& rng, const std::vector<double>& weights) {
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  double target = rng.Unit() * total;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (target < weights[i]) return i;
    target -= weights[i];
  }
  // Reached only if rounding leaves the target at or beyond the last weight.
  return weights.size() - 1;
}

std::string DrawOutcome(DrawSource& rng, const ReserveTable& table) {
  return table.outcomes[Pick(rng, table.weights)];
}

// `count` distinct numbers below `limit`.
std::vector<int> Distinct(DrawSource& rng, int count, int limit) {
  // Each picked number leaves the pool, so no repeats can occur and no retry is needed; `limit`
  // must be at least `count`. The numbers stay in the order drawn, unsorted.
  std::vector<int> pool(static_cast<std::size_t>(limit));
  std::iota(pool.begin(), pool.end(), 0);
  std::vector<int> picked;
  for (int i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(rng.Below(static_cast<int>(pool.size())));
    picked.push_back(pool[at]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return picked;
}

}  // namespace

std::uint64_t DrawSource::Next() {
  mState += 0x9e3779b97f4a7c15ULL;
  return SplitMix(mState);
}

DrawSource OutcomeGenerator::Generator(std::uint64_t purpose, std::uint64_t a, std::uint64_t b) const {
  // Mixing after each value keeps `a` and `b` from being interchangeable: user 5 on day 7 gets
  // another stream than user 7 on day 5.
  return DrawSource(SplitMix(SplitMix(SplitMix(mSeed ^ purpose) ^ a) ^ b));
}

PlayerState OutcomeGenerator::NewPlayer(std::int64_t userId, std::int64_t now) const {
  PlayerState state;
  DrawSource rng = Generator(kBoard, static_cast<std::uint64_t>(userId), 0);
  const BoardRule& board = mRules.board;
  if (!board.firstLayout.empty()) {
    // Each character is a digit offset, '3' giving 3, and the layout must cover every board
    // position.
    for (int i = 0; i < kBoardPositions; ++i) state.board[i] = board.firstLayout[static_cast<std::size_t>(i)] - '0';
  } else {
    std::vector<double> weights;
    for (const auto& [value, weight] : board.composition) weights.push_back(weight);
    for (int& cell : state.board) cell = board.composition[Pick(rng, weights)].first;
  }
  const ReserveTable& jar = mRules.Table(Reserve::Jar);
  // Continues the stream the board was drawn from, so a change to how the board is drawn also
  // changes the first jars.
  for (int slot = 0; slot < mRules.passSlots; ++slot) state.jarStage += jar.outcomes.empty() ? "a" : DrawOutcome(rng, jar);
  state.jarFruitStage.assign(static_cast<std::size_t>(mRules.passSlots), '0');
  state.ballLifeStamp = now - kBallMax * kBallSeconds;
  RollDay(state, mRules, now, 1);
  Refill(state, userId);
  return state;
}

void OutcomeGenerator::Refill(PlayerState& state, std::int64_t userId) const {
  bool short_ = false;
  for (std::size_t i = 0; i < kReserveCount; ++i) {
    // Checked before anything is drawn, so a call with full queues leaves state.draws and the
    // state untouched.
    short_ = short_ || static_cast<int>(state.reserves[i].size()) < mRules.reserves[i].length;
  }
  if (!short_) return;
  // The raised counter must be saved together with the queues; if it were lost, the next refill
  // would repeat this stream.
  DrawSource rng = Generator(kRefill, static_cast<std::uint64_t>(userId), state.draws++);
  for (std::size_t i = 0; i < kReserveCount; ++i) {
    const ReserveTable& table = mRules.reserves[i];
    // Whole outcomes are appended, so a queue may end up longer than its length: 8 characters with
    // length 10 and group 3 become 11.
    std::string& queue = state.reserves[i];
    while (static_cast<int>(queue.size()) < table.length) queue += DrawOutcome(rng, table);
  }
}

std::vector<std::pair<std::string, std::string>> OutcomeGenerator::AbGroups(const std::vector<AbTestTable>& tests,
                                                                            std::string_view udid) const {
  // One stream serves the tests in their configured order, so a test added at the end leaves a
  // device's earlier groups as they were, while reordering may move it.
  DrawSource rng = Generator(kAbTest, HashText(udid), 0);
  std::vector<std::pair<std::string, std::string>> groups;
  for (const AbTestTable& test : tests) {
    std::vector<double> weights;
    for (const auto& [group, weight] : test.groups) weights.push_back(weight);
    groups.emplace_back(test.name, test.groups[Pick(rng, weights)].first);
  }
  return groups;
}

LottoTicket OutcomeGenerator::LottoDraw(std::int64_t day) const {
  // No player goes into the seed: the draw of a day is the same for all of them.
  DrawSource rng = Generator(kLottoDraw, static_cast<std::uint64_t>(day), mDrawSalt);
  LottoTicket draw;
  draw.commons = Distinct(rng, 5, 60);
  draw.lucky = rng.Below(30);
  return draw;
}

std::vector<LottoTicket> OutcomeGenerator::LottoQuickPicks(std::int64_t userId, std::int64_t day, int count) const {
  DrawSource rng = Generator(kQuickPick, static_cast<std::uint64_t>(userId), static_cast<std::uint64_t>(day));
  std::vector<LottoTicket> picks;
  // Groups are drawn one after another, so a larger `count` adds to the end and keeps the earlier
  // positions.
  for (int i = 0; i < count; ++i) {
    LottoTicket pick;
    pick.commons = Distinct(rng, 5, 60);
    pick.lucky = rng.Below(30);
    picks.push_back(std::move(pick));
  }
  return picks;
}

// Returns true only when a new game day began; a change to the Christmas record alone still
// returns false.
bool RollDay(PlayerState& state, const GameRules& rules, std::int64_t now, int loginDays) {
  const std::int64_t today = rules.day.DayNumber(now);
  // The event keeps its own day: one that starts in the middle of a game day
  // gives that day's blocks and login socks at once.
  XmasRecord& xmas = state.xmas;
  if (rules.xmas.RunsAt(now) && xmas.day != today) {
    xmas.day = today;
    // The starting day counts as day 1: an event begun on day 100 is in its third day on day 102,
    // and loginReward is then 6.
    xmas.activityDays = static_cast<int>(today - rules.day.DayNumber(rules.xmas.startTime)) + 1;
    xmas.today = rules.xmas.blocksPerDay;
    xmas.login = 1;
    xmas.loginReward = xmas.activityDays * 2;
  }
  // A repeated call on the same day, or a clock that has gone back, leaves the counters as they
  // are.
  if (state.day >= today) return false;
  state.day = today;
  state.daily = rules.daily.values;
  // Must follow the line above, which overwrites all counters, this one included.
  state.Counter(Daily::DailyOutput) = rules.daily.DailyOutputFor(loginDays);
  return true;
}

}  // namespace pegfall::server
