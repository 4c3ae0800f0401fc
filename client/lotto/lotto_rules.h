#pragma once
// The lotto's client-side rules, apart from the panel that shows them: the
// ticket being edited and the step it leads to, quick pick, when the draw
// takes tickets, and the two second chances with their fixed payouts.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/lotto/lotto_data.h"

namespace engine {
class Random;
}

/// The lotto panel's states.
enum class LottoStatus {
  SelectS1 = 0,      ///< choosing main numbers
  SelectS2 = 1,      ///< choosing the lucky number
  WaitOpen = 2,      ///< ticket submitted, draw pending
  Opening = 3,       ///< the draw is being shown
  Opened = 4,        ///< shown, a prize was won
  OpenRepick = 5,    ///< shown, nothing won, second chance offered
  WaitSubmit = 6,    ///< ticket complete
  RepickOneEnd = 7,  ///< second chance won
};

/// The ticket being edited: places 0–4 the main numbers, place 5 the lucky
/// number, -1 an empty place. Main numbers 0–59 are pairwise different; the
/// lucky number 0–29 may equal one of them.
class LottoTicket {
 public:
  static constexpr int kMains = 5;
  static constexpr int kLuckyPlace = 5;
  static constexpr int kMainNumbers = 60;
  static constexpr int kLuckyNumbers = 30;

  LottoTicket() { Clear(); }
  void Clear() { nums.fill(-1); }
  /// A main grid number: removed when on the ticket, else put into the first
  /// empty main place; nothing with five main numbers.
  void ClickMain(int n);
  /// A lucky grid number: removed when it is the lucky number, else it becomes it.
  void ClickLucky(int n);
  /// Empties place `k` (0–5).
  void ClearPlace(int k);
  int MainCount() const;
  bool HasMain(int n) const;
  /// SelectS1 with fewer than five main numbers, SelectS2 without the lucky
  /// number, else WaitSubmit.
  LottoStatus Step() const;
  /// The ticket as numbers in the order the change log writes them.
  LottoNumData ToNumData() const;
  void Set(const LottoNumData& data);

  std::array<int, 6> nums{};
};

namespace lotto_rules {

/// Tokens for one extra number that hits.
inline constexpr std::int64_t kExtraNumberPrize = 50000;
/// Seconds before the draw from which no ticket is taken.
inline constexpr std::int64_t kCloseSeconds = 300;

/// Five different main numbers 0–59 and a lucky number 0–29, uniformly.
LottoNumData RandomGroup(engine::Random& random);
/// A random group taken out of `randoms`, or RandomGroup when it is empty.
LottoNumData TakeQuickPick(std::vector<LottoNumData>& randoms, engine::Random& random);
/// Tickets are taken: the state is neither Opening nor Opened and the draw is more than kCloseSeconds away.
bool DrawOpen(LottoStatus state, std::int64_t endTimestamp, std::int64_t now);

/// Main numbers of `group` among the drawn main numbers, plus one for the lucky number.
int Matches(const LottoNumData& group, const LottoNumData& draw);
/// Tokens a new group pays: 0, 50,000 for one match, 250,000 × (matches − 1) above.
std::int64_t GroupPrize(int matches);
/// The extra-number pool: every number 0–59 that is not on `ticket`.
std::vector<int> ExtraNumberPool(const LottoNumData& ticket);
/// The new-group pool: drawn main number 1, one of drawn main numbers 2–4,
/// the drawn lucky number, then every number 0–59 that was not drawn.
std::vector<int> NewGroupPool(const LottoNumData& draw, engine::Random& random);
/// A group made from `pool`: a lucky number, then five main numbers, each taken out uniformly.
LottoNumData GroupFromPool(std::vector<int> pool, engine::Random& random);
/// One number taken out of `pool` uniformly; -1 when it is empty.
int TakeFromPool(std::vector<int>& pool, engine::Random& random);

/// "1,234,567".
std::string Thousands(std::int64_t amount);
/// `text` with its first "%s" (the mark of the lotto's token texts) replaced by `value`.
std::string ReplaceMark(std::string text, std::string_view value);

}  // namespace lotto_rules
