#include "server/game/booking_guard.h"

#include <algorithm>
#include <string>

namespace pegfall::server {
namespace {

std::size_t At(Credit c) { return static_cast<std::size_t>(c); }

// Cells one outcome can turn: every board position (a 777 board, a pass or skill that fills it).
constexpr std::int64_t kBoardCells = kBoardPositions;

}  // namespace

CreditBounds CreditBounds::For(const GameRules& rules) {
  CreditBounds b;
  b.carry[At(Credit::Hits)] = kHitsPerBall * kBallsOnBoard;
  b.carry[At(Credit::GatePasses)] = kTriggersPerBall * kBallsOnBoard;
  b.carry[At(Credit::PassTriggers)] = kTriggersPerBall * kBallsOnBoard;
  b.carry[At(Credit::Spins)] = kBallsOnBoard;
  b.carry[At(Credit::OnceMore)] = 1;
  // Balls granted and not added yet: a video offer may add fewer than the most it grants.
  b.carry[At(Credit::BallsOwed)] = std::max<std::int64_t>(rules.videoBallsMax, kBallMax);
  // A 777 board turns its rows after the spin's commit, one row a tenth of a second.
  b.carry[At(Credit::Conversions)] = 2 * kBoardCells;
  return b;
}

BookingGuard::BookingGuard(const GameRules& rules, CauseCredits& credits, Earned funds)
    : mBounds(CreditBounds::For(rules)), mCredits(credits), mFunds(funds) {}

void BookingGuard::Grant(Credit credit, std::int64_t n) {
  std::int64_t& left = mCredits[credit];
  left = std::min(left + n, std::max(left, mBounds.carry[At(credit)]));
  if (left >= 0) mShort[At(credit)].reset();
}

void BookingGuard::Spend(Credit credit, std::int64_t n, std::string_view what, std::int64_t change) {
  std::int64_t& left = mCredits[credit];
  left -= n;
  if (left >= 0 || mShort[At(credit)]) return;
  std::string reason = std::string(what) + " without its cause (no " + std::string(kCreditKeys[At(credit)]) + " left)";
  // A later change must not make good what a ball does before it came into play.
  if (!MayRunAhead(credit)) throw ImpossibleChange(reason, api::kNoCause);
  mShort[At(credit)] = UnpaidSpend{change, std::move(reason)};
}

void BookingGuard::BallsInPlay(std::int64_t balls) {
  Grant(Credit::Hits, balls * kHitsPerBall);
  Grant(Credit::GatePasses, balls * kTriggersPerBall);
  Grant(Credit::PassTriggers, balls * kTriggersPerBall);
}

std::optional<UnpaidSpend> BookingGuard::Unpaid() const {
  std::optional<UnpaidSpend> first;
  for (const auto& spend : mShort) {
    if (spend && (!first || spend->change < first->change)) first = spend;
  }
  return first;
}

void BookingGuard::Book(const Earned& earned, std::string_view what) {
  const Earned after{mBooked.cents + earned.cents, mBooked.chips + earned.chips};
  const bool money = earned.cents < 0 && mFunds.cents + after.cents < 0;
  const bool tokens = earned.chips < 0 && mFunds.chips + after.chips < 0;
  if (money || tokens) {
    throw ImpossibleChange(std::string(what) + " costs more " + (money ? "money" : "tokens") + " than the player holds",
                           api::kNoFunds);
  }
  mBooked = after;
}

}  // namespace pegfall::server
