#pragma once
// The daily lotto on the server: one draw per game day at the configured
// minute, one ticket per player and draw, the prize by matches, the two
// second chances, and the record the client's lotto section reads.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "server/game/change_result.h"
#include "server/game/game_rules.h"
#include "server/game/outcome_generator.h"
#include "server/game/player_state.h"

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

class Lotto {
 public:
  Lotto(const GameRules& rules, const OutcomeGenerator& outcomes) : mRules(rules), mOutcomes(outcomes) {}

  std::int64_t DrawTime(std::int64_t day) const;
  /// The game day whose draw comes next after `now`.
  std::int64_t OpenDrawDay(std::int64_t now) const;
  /// Main numbers found among the drawn main numbers, plus one for the lucky number.
  static int Matches(const LottoTicket& ticket, const LottoTicket& draw);

  /// Replays one "l" change (its value, e.g. "a1.2.3.4.5.6"). Throws ImpossibleChange.
  Earned Apply(LottoRecord& record, std::string_view value, std::int64_t now) const;

  LottoView View(const LottoRecord& record, std::int64_t userId, std::int64_t now) const;

 private:
  /// The draws before `openDay`; the same for every player, so made once per open day.
  std::shared_ptr<const LottoHistory> History(std::int64_t openDay) const;
  /// The day of the oldest drawn ticket not yet settled at `now`.
  std::optional<std::int64_t> UnsettledDay(const LottoRecord& record, std::int64_t now) const;
  Earned Prize(int matches) const;

  const GameRules& mRules;
  const OutcomeGenerator& mOutcomes;
  mutable std::mutex mHistoryMutex;
  mutable std::int64_t mHistoryDay = INT64_MIN;
  mutable std::shared_ptr<const LottoHistory> mHistory;
};

}  // namespace pegfall::server
