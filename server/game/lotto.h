#pragma once
// The daily lotto on the server: one draw per game day at the configured
// minute, made once when its time has come and stored (every node and every
// restart reads the same numbers), one ticket per player and draw, taken
// until the close time, the prize by matches, the two second chances, and
// the record the client's lotto section reads.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/game/change_result.h"
#include "server/game/game_rules.h"
#include "server/game/outcome_generator.h"
#include "server/game/player_state.h"
#include "server/store/store.h"

namespace pegfall::server {

/// Past draws as (YYYYMMDD, draw), newest first.
using LottoHistory = std::vector<std::pair<std::int64_t, LottoTicket>>;

/// The lotto record as sent (game_info "lotto", and "lotto/info").
struct LottoView {
  std::int64_t currentDrawTime = 0;
  std::int64_t currentDate = 0;  ///< YYYYMMDD
  LottoTicket currentChoose;
  std::vector<LottoTicket> randoms;
  LottoTicket resultChoose;
  LottoTicket resultResult;
  int rewardType = 2;
  std::int64_t rewardAmount = 0;
  int matchNumber = 0;
  std::int64_t resultDate = 0;  ///< YYYYMMDD; 0 when there is no result
  bool official = false;         ///< a drawn result is in the record
  std::vector<LottoTicket> lastDayRandoms;
  std::shared_ptr<const LottoHistory> history;
};

/// What one replayed "l" change did.
struct LottoApplied {
  Earned earned;
  std::string note;  ///< why the change was taken without effect (a late ticket, a foreign group); empty when none
};

class Lotto {
 public:
  /// A server down this many days or more makes only the latest draws when it returns.
  static constexpr std::int64_t kCatchUpDays = 366;

  Lotto(const GameRules& rules, const OutcomeGenerator& outcomes) : mRules(rules), mOutcomes(outcomes) {}

  std::int64_t DrawTime(std::int64_t day) const;
  /// The game day whose draw comes next after `now`.
  std::int64_t OpenDrawDay(std::int64_t now) const;
  /// A ticket arriving at `now` still takes part in the open draw (the close time is not reached).
  bool TakesTickets(std::int64_t now) const;
  /// Main numbers found among the drawn main numbers, plus one for the lucky number.
  static int Matches(const LottoTicket& ticket, const LottoTicket& draw);

  /// Makes and stores the draw of every day whose draw time has passed by
  /// `now` and has none yet, and learns every stored draw. Writes in a
  /// transaction of its own, so call it before the request's transaction;
  /// once the draws are known it returns at once. Throws StoreError.
  void MakeDueDraws(Store& store, std::int64_t now) const;
  /// The stored draw of `day`; nothing before it was made (or learnt).
  std::optional<LottoTicket> Draw(std::int64_t day) const;
  /// Learns a draw as if read from the store (tests without a store).
  void LearnDraw(std::int64_t day, LottoTicket draw) const;

  /// Replays one "l" change (its value, e.g. "a1.2.3.4.5.6") of player
  /// `userId`. Throws ImpossibleChange.
  LottoApplied Apply(LottoRecord& record, std::string_view value, std::int64_t now, std::int64_t userId) const;

  LottoView View(const LottoRecord& record, std::int64_t userId, std::int64_t now) const;

  /// "3.17.25.40.58.12": the five main numbers and the lucky number, as stored.
  static std::string Text(const LottoTicket& ticket);
  /// Reads Text's form back; nothing for any other text.
  static std::optional<LottoTicket> ReadText(std::string_view text);

 private:
  /// The stored draws before `openDay`, newest first.
  std::shared_ptr<const LottoHistory> History(std::int64_t openDay) const;
  /// The day of the oldest drawn ticket not yet settled.
  std::optional<std::int64_t> UnsettledDay(const LottoRecord& record) const;
  /// The second-chance groups of `day` the player has not played yet.
  std::vector<LottoTicket> UnusedGroups(const LottoEntry& entry, std::int64_t userId, std::int64_t day) const;
  Earned Prize(int matches) const;

  const GameRules& mRules;
  const OutcomeGenerator& mOutcomes;
  mutable std::mutex mDrawMutex;
  mutable std::map<std::int64_t, LottoTicket> mDraws;
  mutable std::int64_t mKnownThrough = INT64_MIN;  ///< every draw up to this day is in mDraws
};

}  // namespace pegfall::server
