/*
 * Works out game days, calendar dates and rule lookups from the configured values. DayNumber and
 * DayStart are inverses at a day's first second, so their offsets must change together.
 */
#include "server/game/game_rules.h"

#include <algorithm>
#include <cmath>

namespace pegfall::server {
namespace {

constexpr std::int64_t kDay = 86400;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // Division truncates toward zero, so negative inexact quotients need one less: -1 / 86400 gives
  // 0, corrected to -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

const RewardEntry* FindOrder(const std::vector<RewardEntry>& entries, int order) {
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const RewardEntry& e) { return e.order == order; });
  return found == entries.end() ? nullptr : &*found;
}

}  // namespace

std::int64_t DayRule::DayNumber(std::int64_t now) const {
  // With utcOffsetMinutes 60 and startMinute 240, second 10800 is the start of day 0 and 10799
  // still belongs to day -1.
  return FloorDiv(now + utcOffsetMinutes * 60LL - startMinute * 60LL, kDay);
}

std::int64_t DayRule::DayStart(std::int64_t day) const {
  return day * kDay - utcOffsetMinutes * 60LL + startMinute * 60LL;
}

std::int64_t DayRule::DayDate(std::int64_t day) const {
  // Days since 1970-01-01 to a civil date (H. Hinnant's algorithm).
  const std::int64_t z = day + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return y * 10000 + m * 100 + d;
}

int DailyAllowances::DailyOutputFor(int loginDays) const {
  // Login day 1 reads index 0; zero, negative or later days get dailyOutputLater.
  if (loginDays >= 1 && loginDays <= static_cast<int>(dailyOutputByLoginDay.size())) {
    return dailyOutputByLoginDay[static_cast<std::size_t>(loginDays - 1)];
  }
  return dailyOutputLater;
}

const LottoPrize* LottoRule::PrizeFor(int matches) const {
  const auto found = std::find_if(prizes.begin(), prizes.end(), [&](const LottoPrize& p) { return p.match == matches; });
  return found == prizes.end() ? nullptr : &*found;
}

const RewardEntry* GameRules::JarReward(int order) const { return FindOrder(jarRewards, order); }
const RewardEntry* GameRules::SkillReward(int order) const { return FindOrder(skillRewards, order); }
const RewardEntry* GameRules::SpanReward(int order) const { return FindOrder(spanRewards, order); }

// Rounding matters: 0.29 * 100.0 falls just below 29, and truncation would lose a cent.
std::int64_t ToCents(double dollars) { return std::llround(dollars * 100.0); }

}  // namespace pegfall::server
