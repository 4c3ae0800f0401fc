#pragma once
// Replays the client's change log against the server's copy of a player's
// state with the client's own rules, and works out what each change earned
// in the server's figures. Every change spends a cause through the booking
// guard (a ball in play, a queued outcome, a daily allowance, funds); one
// without its cause throws ImpossibleChange and the batch is refused. A change
// that merely disagrees with the server (a refill character) is settled the
// server's way and noted.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/change_grammar.h"
#include "server/game/booking_guard.h"
#include "server/game/change_result.h"
#include "server/game/game_rules.h"
#include "server/game/lotto.h"
#include "server/game/player_state.h"

namespace pegfall::server {

/// A difference between the client's log and the server's state worth an operator's look.
struct ReplayNote {
  std::int64_t change = 0;  ///< change number it was found at
  std::string kind;
  std::string claimed;
  std::string computed;
};

/// Payments that live outside the player's state: gifts and cash-out returns
/// are messages in the store, each paid once.
class ClaimBook {
 public:
  virtual ~ClaimBook() = default;
  /// The oldest unpaid gift, now marked paid; nothing earned when none waits.
  virtual Earned ClaimGift() = 0;
  /// The return of cash-out `cashId`, now marked paid; nothing when there is none or it was paid.
  virtual Earned ClaimCashReturn(std::string_view cashId) = 0;
};

struct ReplayContext {
  std::int64_t now = 0;
  int accountDay = 1;  ///< days since the account was made, creation day = 1
  std::int64_t userId = 0;
};

class Replayer {
 public:
  /// `guard` holds the player's funds and carried causes; the state's credits are its store.
  Replayer(const GameRules& rules, const Lotto& lotto, PlayerState& state, ClaimBook& claims, BookingGuard& guard,
           ReplayContext context);

  /// Applies change number `number` and books what it earned with the guard. Throws ImpossibleChange.
  Earned Apply(const economy::Change& change, std::int64_t number);

  const std::vector<ReplayNote>& Notes() const { return mNotes; }

 private:
  Earned Hit(int position);
  Earned Kill(int position);
  void Place(int position, int value);
  Earned PassReward(int slot, char claimed, std::int64_t number);
  void AssignPassFruit(int slot);
  void SpendBall();
  void AddBallsWithin(int amount);
  void AddBallsAbove(std::int64_t amount);
  Earned BallOrSlotEvent(char what);
  /// Throws unless the requests seen could have lit `rows` rows.
  void CheckLadder(int rows) const;
  Earned Spin(Reserve queue, int rows);
  void SkillAccepted(char skill);
  Earned Change(const economy::Change& change, std::int64_t number);
  /// The change being replayed uses `n` of `credit`.
  void Use(Credit credit, std::int64_t n, const char* what);
  Earned Wheel(char what);
  Earned WheelPrize(char outcome);
  Earned Jackpot();
  Earned Christmas(std::string_view value);
  char TakeFirst(Reserve queue, const char* what);

  const GameRules& mRules;
  const Lotto& mLotto;
  PlayerState& mState;
  ClaimBook& mClaims;
  BookingGuard& mGuard;
  ReplayContext mContext;
  std::vector<ReplayNote> mNotes;
  economy::Change mPrevious;
  std::int64_t mNumber = 0;  ///< of the change being replayed
};

}  // namespace pegfall::server
