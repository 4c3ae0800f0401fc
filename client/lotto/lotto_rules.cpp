/*
 * Works out the lotto without touching the interface: editing a ticket, drawing groups, building
 * second-chance pools and turning matches into prizes. Ticket edits go into one six-place array
 * where -1 means empty, and the next step is derived from that array, not stored beside it. Main
 * numbers are drawn through TakeFromPool, which shrinks the pool it is given, so a number comes up
 * twice only if the pool lists it twice.
 */
#include "client/lotto/lotto_rules.h"

#include <algorithm>

#include "engine/app/random.h"

namespace {

bool Has(const std::vector<int>& v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); }

}  // namespace

// Searches all five places for `n` before filling one, so a number cannot enter twice. Removal
// leaves a hole and shifts nothing: 8 clicked on {3, 8, 12, -1, -1} gives {3, -1, 12, -1, -1}, and
// a following 20 lands between 3 and 12.
void LottoTicket::ClickMain(int n) {
  for (int i = 0; i < kMains; ++i) {
    if (nums[static_cast<std::size_t>(i)] == n) {
      nums[static_cast<std::size_t>(i)] = -1;
      return;
    }
  }
  for (int i = 0; i < kMains; ++i) {
    if (nums[static_cast<std::size_t>(i)] == -1) {
      nums[static_cast<std::size_t>(i)] = n;
      return;
    }
  }
}

void LottoTicket::ClickLucky(int n) { nums[kLuckyPlace] = nums[kLuckyPlace] == n ? -1 : n; }

void LottoTicket::ClearPlace(int k) {
  if (k >= 0 && k <= kLuckyPlace) nums[static_cast<std::size_t>(k)] = -1;
}

int LottoTicket::MainCount() const {
  return static_cast<int>(std::count_if(nums.begin(), nums.begin() + kMains, [](int n) { return n >= 0; }));
}

bool LottoTicket::HasMain(int n) const { return std::find(nums.begin(), nums.begin() + kMains, n) != nums.begin() + kMains; }

// Main numbers are tested first, so emptying a main place leads back to SelectS1 even while the
// lucky number is set.
LottoStatus LottoTicket::Step() const {
  if (MainCount() < kMains) return LottoStatus::SelectS1;
  if (nums[kLuckyPlace] < 0) return LottoStatus::SelectS2;
  return LottoStatus::WaitSubmit;
}

LottoNumData LottoTicket::ToNumData() const {
  LottoNumData data;
  for (int i = 0; i < kMains; ++i) data.commons.push_back(nums[static_cast<std::size_t>(i)]);
  data.lucky = nums[kLuckyPlace];
  return data;
}

// Clearing first leaves -1 in main places that a short list does not reach; entries past the fifth
// are dropped.
void LottoTicket::Set(const LottoNumData& data) {
  Clear();
  for (std::size_t i = 0; i < data.commons.size() && i < kMains; ++i) nums[i] = data.commons[i];
  nums[kLuckyPlace] = data.lucky;
}

namespace lotto_rules {

int TakeFromPool(std::vector<int>& pool, engine::Random& random) {
  if (pool.empty()) return -1;
  const auto at = static_cast<std::size_t>(random.Range(0, static_cast<int>(pool.size())));
  const int n = pool[at];
  pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  return n;
}

LottoNumData RandomGroup(engine::Random& random) {
  LottoNumData group;
  group.lucky = random.Range(0, LottoTicket::kLuckyNumbers);
  std::vector<int> pool(LottoTicket::kMainNumbers);
  for (int i = 0; i < LottoTicket::kMainNumbers; ++i) pool[static_cast<std::size_t>(i)] = i;
  for (int i = 0; i < LottoTicket::kMains; ++i) group.commons.push_back(TakeFromPool(pool, random));
  return group;
}

LottoNumData TakeQuickPick(std::vector<LottoNumData>& randoms, engine::Random& random) {
  if (randoms.empty()) return RandomGroup(random);
  const auto at = static_cast<std::size_t>(random.Range(0, static_cast<int>(randoms.size())));
  LottoNumData group = randoms[at];
  randoms.erase(randoms.begin() + static_cast<std::ptrdiff_t>(at));
  return group;
}

// The comparison is strict: with 300 seconds left the draw is closed, with 301 it is open.
bool DrawOpen(LottoStatus state, std::int64_t endTimestamp, std::int64_t now) {
  return state != LottoStatus::Opening && state != LottoStatus::Opened && endTimestamp - now > kCloseSeconds;
}

// The lucky number is compared with the drawn lucky number alone; equalling a drawn main number
// adds nothing.
int Matches(const LottoNumData& group, const LottoNumData& draw) {
  int matches = 0;
  for (int n : group.commons) matches += Has(draw.commons, n) ? 1 : 0;
  return matches + (group.lucky == draw.lucky ? 1 : 0);
}

// Two matches pay 250,000 and three pay 500,000; a single match is the exception to the formula,
// which would give 0 for it.
std::int64_t GroupPrize(int matches) {
  if (matches <= 0) return 0;
  return matches == 1 ? kExtraNumberPrize : 250000LL * (matches - 1);
}

std::vector<int> ExtraNumberPool(const LottoNumData& ticket) {
  std::vector<int> pool;
  for (int n = 0; n < LottoTicket::kMainNumbers; ++n)
    if (!Has(ticket.commons, n) && n != ticket.lucky) pool.push_back(n);
  return pool;
}

// With five different drawn main numbers, two enter the pool and the rest stay out, unless one of
// them is also the lucky number. That makes 57 numbers, or 58 when the lucky number equals a main
// number left out.
std::vector<int> NewGroupPool(const LottoNumData& draw, engine::Random& random) {
  std::vector<int> pool;
  if (draw.commons.size() >= 5) {
    pool.push_back(draw.commons[0]);
    pool.push_back(draw.commons[static_cast<std::size_t>(random.Range(1, 4))]);
  }
  // A lucky number equal to a drawn main number goes in once: a group never holds a number twice.
  if (!Has(pool, draw.lucky)) pool.push_back(draw.lucky);
  for (int n = 0; n < LottoTicket::kMainNumbers; ++n)
    if (!Has(draw.commons, n) && n != draw.lucky) pool.push_back(n);
  return pool;
}

// `pool` is a copy, so the caller's list stays whole. Lucky and main numbers share it and
// therefore differ from one another; once it runs dry, the remaining places get -1.
LottoNumData GroupFromPool(std::vector<int> pool, engine::Random& random) {
  LottoNumData group;
  group.lucky = TakeFromPool(pool, random);
  for (int i = 0; i < LottoTicket::kMains; ++i) group.commons.push_back(TakeFromPool(pool, random));
  return group;
}

std::string Thousands(std::int64_t amount) {
  const std::string digits = std::to_string(amount < 0 ? -amount : amount);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: "1234567" gets one
    // before the 2 (six left) and one before the 5 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return amount < 0 ? "-" + text : text;
}

std::string ReplaceMark(std::string text, std::string_view value) {
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace lotto_rules
