#pragma once
// Every outcome the server decides in advance: the first board, the pass
// slots, the reserve queues and the daily lotto draw. Draws come from the
// configured weight tables through a generator seeded from the server seed
// and what is being drawn (player and refill count, or draw day), so the same
// seed gives the same game whatever order requests arrive in.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/game/game_rules.h"
#include "server/game/player_state.h"

namespace pegfall::server {

/// The generator behind every draw: SplitMix64, tiny to seed (draws are seeded per
/// request) and the same sequence on every platform.
class DrawSource {
 public:
  explicit DrawSource(std::uint64_t seed) : mState(seed) {}
  std::uint64_t Next();
  /// Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  /// Uniform in [0, count).
  int Below(int count) { return static_cast<int>(Unit() * count); }

 private:
  std::uint64_t mState;
};

/// An A/B test: its tag name and its groups with their weights.
struct AbTestTable {
  std::string name;
  std::vector<std::pair<std::string, double>> groups;
};

class OutcomeGenerator {
 public:
  /// `drawSalt` goes into the lotto draws alone: a seed shared through the
  /// database would otherwise foretell every future draw to whoever reads it.
  OutcomeGenerator(const GameRules& rules, std::uint64_t seed, std::uint64_t drawSalt = 0)
      : mRules(rules), mSeed(seed), mDrawSalt(drawSalt) {}

  /// A new account's state at `now`: first board, pass slots, a full ball
  /// supply, today's allowances for login day 1, and every queue filled.
  PlayerState NewPlayer(std::int64_t userId, std::int64_t now) const;

  /// Appends draws until every queue holds its configured length.
  void Refill(PlayerState& state, std::int64_t userId) const;

  /// The A/B groups of a new account on device `udid`, one per configured test.
  std::vector<std::pair<std::string, std::string>> AbGroups(const std::vector<AbTestTable>& tests,
                                                            std::string_view udid) const;

  /// The numbers drawn on game day `day`: five distinct main numbers 0–59 and a lucky number 0–29.
  LottoTicket LottoDraw(std::int64_t day) const;
  /// Server-chosen groups for the quick pick of `userId` on day `day`.
  std::vector<LottoTicket> LottoQuickPicks(std::int64_t userId, std::int64_t day, int count) const;

 private:
  DrawSource Generator(std::uint64_t purpose, std::uint64_t a, std::uint64_t b) const;

  const GameRules& mRules;
  std::uint64_t mSeed;
  std::uint64_t mDrawSalt;
};

/// Starts a new game day when `now` lies past the state's day: the daily
/// allowances return to their configured values (the money block allowance by
/// `loginDays`). The Christmas record rolls on to the day whenever the event
/// runs and the record is behind, even within a game day. True when a game day began.
bool RollDay(PlayerState& state, const GameRules& rules, std::int64_t now, int loginDays);

}  // namespace pegfall::server
