#pragma once
// The one rule every booking follows: a change the server replays is booked
// only with a cause the server can check from its own state. The replay names
// what each cause makes possible (Grant, BallsInPlay), the cause each change
// spends (Spend) and what each change earned or cost (Book). A batch is
// checked as a whole: a change may use what a later change of the same batch
// grants (a reward's balls are added just before the change that pays them),
// but a batch that ends owing a cause is refused at the change that first ran
// short, and a balance never goes below zero. The bounds and how they were
// derived are in docs/booking.md. Only balls owed and conversions may run
// ahead of their cause like that; what a ball in play makes possible (hits,
// gate passes, pass rewards, the spins they ask for) is spent only after it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/game/cause_credits.h"
#include "server/game/change_result.h"
#include "server/game/game_rules.h"

namespace pegfall::server {

/// Most block hits and blasts one ball can make on its way down (docs/booking.md).
inline constexpr std::int64_t kHitsPerBall = 100;
/// Most pass rewards one ball collects, and most spins it asks for at the slot
/// gate: it crosses their level once, but may touch two neighbouring triggers
/// or leave the moving hole's volume twice.
inline constexpr std::int64_t kTriggersPerBall = 2;
/// Most balls on the board at once: a full regenerating supply dropped in a
/// burst, a multi-ball, a ball stream and the balls of broken split blocks.
inline constexpr std::int64_t kBallsOnBoard = 80;
/// Free balls that fall when a split block breaks.
inline constexpr std::int64_t kSplitBalls = 3;

/// How much of each credit may carry over to later batches: what the board can
/// still use of its causes, so that no amount of waiting banks more.
struct CreditBounds {
  std::array<std::int64_t, kCreditCount> carry{};

  static CreditBounds For(const GameRules& rules);
};

/// Whether a change may use `credit` before the change of the same batch that
/// grants it: the client adds a reward's balls, and turns the cells of a
/// reward or skill, just before it records the reward itself.
constexpr bool MayRunAhead(Credit credit) { return credit == Credit::BallsOwed || credit == Credit::Conversions; }

/// The change at which a credit ran short and was never made good in the batch.
struct UnpaidSpend {
  std::int64_t change = 0;
  std::string reason;
};

class BookingGuard {
 public:
  /// `funds`: the player's booked balance before the batch.
  BookingGuard(const GameRules& rules, CauseCredits& credits, Earned funds);

  /// `n` more of `credit` became possible.
  void Grant(Credit credit, std::int64_t n);
  /// Change number `change` uses `n` of `credit`. Throws ImpossibleChange
  /// (api::kNoCause) when a credit that may not run ahead is short.
  void Spend(Credit credit, std::int64_t n, std::string_view what, std::int64_t change);
  /// `balls` balls came into play: each may hit blocks, pass the gate and collect pass rewards.
  void BallsInPlay(std::int64_t balls);
  /// Books what one change earned (negative: cost); throws api::kNoFunds when a balance would go below zero.
  void Book(const Earned& earned, std::string_view what);

  /// What the batch booked so far.
  const Earned& Booked() const { return mBooked; }
  /// After the batch's last change: the first spend its causes did not cover, if any.
  std::optional<UnpaidSpend> Unpaid() const;

 private:
  CreditBounds mBounds;
  CauseCredits& mCredits;
  std::array<std::optional<UnpaidSpend>, kCreditCount> mShort;  ///< since when each credit is below zero
  Earned mFunds;
  Earned mBooked;
};

}  // namespace pegfall::server
