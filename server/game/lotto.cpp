#include "server/game/lotto.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>

namespace pegfall::server {
namespace {

std::vector<int> ReadNumbers(std::string_view text) {
  std::vector<int> numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::string_view piece = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    int value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || end != piece.data() + piece.size() || piece.empty()) {
      throw ImpossibleChange("lotto numbers are decimals joined by '.'");
    }
    numbers.push_back(value);
    if (dot == std::string_view::npos) return numbers;
    start = dot + 1;
  }
}

// Five distinct main numbers 0–59, then the lucky number up to `luckyMax`.
LottoTicket ReadTicket(std::string_view text, int luckyMax) {
  const std::vector<int> numbers = ReadNumbers(text);
  if (numbers.size() != 6) throw ImpossibleChange("a lotto ticket has five main numbers and a lucky number");
  LottoTicket ticket;
  ticket.commons.assign(numbers.begin(), numbers.begin() + 5);
  ticket.lucky = numbers[5];
  const std::set<int> distinct(ticket.commons.begin(), ticket.commons.end());
  const bool inRange = std::all_of(ticket.commons.begin(), ticket.commons.end(), [](int n) { return n >= 0 && n <= 59; });
  if (distinct.size() != 5 || !inRange) throw ImpossibleChange("main lotto numbers are five different numbers 0-59");
  if (ticket.lucky < 0 || ticket.lucky > luckyMax) {
    throw ImpossibleChange("the lucky number lies outside 0-" + std::to_string(luckyMax));
  }
  return ticket;
}

int ReadOne(std::string_view text) {
  const std::vector<int> numbers = ReadNumbers(text);
  if (numbers.size() != 1) throw ImpossibleChange("expected one lotto number");
  return numbers[0];
}

bool Contains(const std::vector<int>& v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); }

}  // namespace

std::int64_t Lotto::DrawTime(std::int64_t day) const {
  return mRules.day.DayStart(day) + mRules.lotto.drawMinute * 60LL;
}

std::int64_t Lotto::OpenDrawDay(std::int64_t now) const {
  const std::int64_t today = mRules.day.DayNumber(now);
  return now < DrawTime(today) ? today : today + 1;
}

int Lotto::Matches(const LottoTicket& ticket, const LottoTicket& draw) {
  int matches = 0;
  for (int n : ticket.commons) matches += Contains(draw.commons, n) ? 1 : 0;
  return matches + (ticket.lucky == draw.lucky ? 1 : 0);
}

Earned Lotto::Prize(int matches) const {
  Earned earned;
  const LottoPrize* prize = matches > 0 ? mRules.lotto.PrizeFor(matches) : nullptr;
  if (prize == nullptr) return earned;
  if (prize->type == 2) {
    earned.chips = prize->amount;
  } else {
    earned.cents = prize->amount * 100;
  }
  return earned;
}

std::optional<std::int64_t> Lotto::UnsettledDay(const LottoRecord& record, std::int64_t now) const {
  for (const auto& [day, entry] : record.entries) {
    if (!entry.closed && !entry.ticket.Empty() && DrawTime(day) <= now) return day;
  }
  return std::nullopt;
}

Earned Lotto::Apply(LottoRecord& record, std::string_view value, std::int64_t now) const {
  if (value.empty()) throw ImpossibleChange("a lotto change names what happened");
  const char what = value[0];
  const std::string_view rest = value.substr(1);
  Earned earned;
  switch (what) {
    case 'a':    // a ticket submitted
    case 'b': {  // a ticket replaced after a video
      LottoTicket ticket = ReadTicket(rest, 29);
      record.entries[OpenDrawDay(now)].ticket = std::move(ticket);
      return earned;
    }
    case 'c':    // one extra number after a ticket that won nothing
    case 'f': {  // a whole new group
      const std::optional<std::int64_t> day = UnsettledDay(record, now);
      if (!day) throw ImpossibleChange("no drawn lotto ticket waits for a second chance");
      LottoEntry& entry = record.entries[*day];
      const LottoTicket draw = mOutcomes.LottoDraw(*day);
      if (!entry.secondChance && Matches(entry.ticket, draw) > 0) {
        throw ImpossibleChange("a second chance follows only a ticket that won nothing");
      }
      if (entry.paidTokens > 0 || entry.paidCents > 0) throw ImpossibleChange("the second chance was already won");
      entry.secondChance = true;
      int matches = 0;
      if (what == 'c') {
        const int extra = ReadOne(rest);
        if (extra < 0 || extra > 59) throw ImpossibleChange("an extra lotto number lies in 0-59");
        if (Contains(entry.ticket.commons, extra) || extra == entry.ticket.lucky) {
          throw ImpossibleChange("the extra number is one of the ticket's own");
        }
        entry.ticket.commons[0] = extra;
        matches = Contains(draw.commons, extra) ? 1 : 0;
      } else {
        matches = Matches(ReadTicket(rest, 59), draw);
      }
      if (matches == 1) earned.chips = mRules.lotto.secondChanceFirstTokens;
      if (matches >= 2) earned.chips = mRules.lotto.secondChanceStepTokens * (matches - 1);
      entry.paidTokens += earned.chips;
      return earned;
    }
    case 'd': {  // the draw settled: prize, second chance won, or declined
      std::int64_t date = 0;
      const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), date);
      if (ec != std::errc() || end != rest.data() + rest.size()) throw ImpossibleChange("a lotto date is YYYYMMDD");
      const auto found = std::find_if(record.entries.begin(), record.entries.end(),
                                      [&](const auto& item) { return mRules.day.DayDate(item.first) == date; });
      if (found == record.entries.end() || DrawTime(found->first) > now) {
        throw ImpossibleChange("no drawn lotto ticket for " + std::to_string(date));
      }
      LottoEntry& entry = found->second;
      if (entry.closed) return earned;  // a retry: settled once
      entry.closed = true;
      if (!entry.secondChance) earned = Prize(Matches(entry.ticket, mOutcomes.LottoDraw(found->first)));
      entry.paidTokens += earned.chips;
      entry.paidCents += earned.cents;
      return earned;
    }
    case 'e':  // thirty more history entries, bought with a video
      if (!rest.empty()) throw ImpossibleChange("'le' carries nothing");
      return earned;
    default:
      throw ImpossibleChange(std::string("unknown lotto change '") + what + "'");
  }
}

LottoView Lotto::View(const LottoRecord& record, std::int64_t userId, std::int64_t now) const {
  LottoView view;
  const std::int64_t open = OpenDrawDay(now);
  view.currentDrawTime = DrawTime(open);
  view.currentDate = mRules.day.DayDate(open);
  view.randoms = mOutcomes.LottoQuickPicks(userId, open, mRules.lotto.quickPickGroups);
  if (const auto found = record.entries.find(open); found != record.entries.end()) {
    view.currentChoose = found->second.ticket;
  }
  if (const std::optional<std::int64_t> day = UnsettledDay(record, now)) {
    const LottoEntry& entry = record.entries.at(*day);
    const LottoTicket draw = mOutcomes.LottoDraw(*day);
    view.resultChoose = entry.ticket;
    view.resultResult = draw;
    view.resultDate = mRules.day.DayDate(*day);
    view.official = true;
    view.matchNumber = entry.secondChance ? 0 : Matches(entry.ticket, draw);
    const LottoPrize* prize = view.matchNumber > 0 ? mRules.lotto.PrizeFor(view.matchNumber) : nullptr;
    if (prize != nullptr) {
      view.rewardType = prize->type;
      view.rewardAmount = prize->amount;
    }
    view.lastDayRandoms = mOutcomes.LottoQuickPicks(userId, *day, mRules.lotto.quickPickGroups);
  } else if (!view.currentChoose.Empty()) {
    view.resultChoose = view.currentChoose;  // waiting for the draw
  }
  view.history = History(open);
  return view;
}

std::shared_ptr<const LottoHistory> Lotto::History(std::int64_t openDay) const {
  std::lock_guard lock(mHistoryMutex);
  if (mHistoryDay != openDay) {
    auto history = std::make_shared<LottoHistory>();
    for (std::int64_t day = openDay - 1, n = 0; n < mRules.lotto.historyDraws; --day, ++n) {
      history->emplace_back(mRules.day.DayDate(day), mOutcomes.LottoDraw(day));
    }
    mHistory = std::move(history);
    mHistoryDay = openDay;
  }
  return mHistory;
}

}  // namespace pegfall::server
