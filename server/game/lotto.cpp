/*
 * Runs the daily lotto from ticket to payout. MakeDueDraws stores the draws whose time has come
 * and copies them into mDraws; Apply and View look draws up only there, so it has to run before
 * them. A ticket lives in the player's record under its draw's game day: Apply enters it, lets a
 * losing one try second chances, and closes it when the client settles. View shows the open draw,
 * the unsettled result and the history. mDrawMutex guards mDraws and mKnownThrough, which requests
 * share.
 */
#include "server/game/lotto.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>

#include <spdlog/spdlog.h>

namespace pegfall::server {
namespace {

// Each piece between dots must be a whole int: "3.17" gives 3 and 17, while "3..17", a dot at the
// end and a number too big for int throw. A minus sign is accepted here, so callers have to check
// the range.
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
  // The set drops duplicates, so fewer than five members means a repeated number. The lucky number
  // is not compared with the main ones and may equal one of them.
  const std::set<int> distinct(ticket.commons.begin(), ticket.commons.end());
  const bool inRange = std::all_of(ticket.commons.begin(), ticket.commons.end(), [](int n) { return n >= 0 && n <= 59; });
  if (distinct.size() != 5 || !inRange) throw ImpossibleChange("main lotto numbers are five different numbers 0-59");
  if (ticket.lucky < 0 || ticket.lucky > luckyMax) {
    throw ImpossibleChange("the lucky number lies outside 0-" + std::to_string(luckyMax));
  }
  return ticket;
}

// Leaves the range check to the caller.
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

// The draw second itself already belongs to the next draw: at exactly DrawTime(today) the open day
// is tomorrow.
std::int64_t Lotto::OpenDrawDay(std::int64_t now) const {
  const std::int64_t today = mRules.day.DayNumber(now);
  return now < DrawTime(today) ? today : today + 1;
}

// The comparison is strict: with closeSeconds at 300, a ticket 301 seconds before the draw is
// taken and one at 300 is not. Once the draw time is reached the next day's draw is open, so
// tickets are taken again.
bool Lotto::TakesTickets(std::int64_t now) const {
  return DrawTime(OpenDrawDay(now)) - now > mRules.lotto.closeSeconds;
}

// Order does not matter among the main numbers, and the lucky number counts only against the drawn
// lucky number. A ticket with 1, 2, 3, 4, 5 and lucky 6 against 5, 9, 1, 20, 30 and lucky 6 has
// three matches.
int Lotto::Matches(const LottoTicket& ticket, const LottoTicket& draw) {
  int matches = 0;
  for (int n : ticket.commons) matches += Contains(draw.commons, n) ? 1 : 0;
  return matches + (ticket.lucky == draw.lucky ? 1 : 0);
}

std::string Lotto::Text(const LottoTicket& ticket) {
  std::string text;
  for (int n : ticket.commons) text += std::to_string(n) + ".";
  return text + std::to_string(ticket.lucky);
}

// Takes lucky numbers up to 59, wider than the 0-29 a submitted ticket may carry, and turns a
// parse failure into an empty result.
std::optional<LottoTicket> Lotto::ReadText(std::string_view text) {
  try {
    return ReadTicket(text, 59);
  } catch (const ImpossibleChange&) {
    return std::nullopt;
  }
}

void Lotto::MakeDueDraws(Store& store, std::int64_t now) const {
  const std::int64_t due = OpenDrawDay(now) - 1;  // the latest day whose draw time has passed
  std::int64_t from = INT64_MIN;
  {
    // The lock covers only this look at mKnownThrough and is released before the transaction, so
    // requests reading draws do not wait for the store. Two threads may therefore both go on; the
    // merge below allows for that.
    std::lock_guard lock(mDrawMutex);
    if (mKnownThrough >= due) return;
    // Until something is known, `from` keeps its minimum and the whole stored history is read.
    if (mKnownThrough != INT64_MIN) from = mKnownThrough + 1;
  }
  std::vector<LottoDrawRecord> stored;
  store.Write([&](StoreTx& tx) {
    // The last record is taken as the latest day, which relies on the store returning draws in
    // ascending order of day.
    stored = tx.LottoDraws(from);
    const std::int64_t latest = stored.empty() ? INT64_MIN : stored.back().day;
    const std::int64_t first = std::max(latest == INT64_MIN ? due : latest + 1, due - kCatchUpDays + 1);
    for (std::int64_t day = first; day <= due; ++day) {
      tx.InsertLottoDraw({day, Text(mOutcomes.LottoDraw(day)), now});
    }
    // Another node may have stored some of them first: what the store holds is the draw.
    stored = tx.LottoDraws(from);
  });
  std::lock_guard lock(mDrawMutex);
  // emplace leaves a draw that another thread has already learnt as it is. A record that cannot be
  // read is logged and left out, so Draw has nothing for that day.
  for (const LottoDrawRecord& record : stored) {
    if (std::optional<LottoTicket> draw = ReadText(record.numbers)) {
      mDraws.emplace(record.day, std::move(*draw));
    } else {
      spdlog::error("lotto draw of day {} is stored unreadably: {}", record.day, record.numbers);
    }
  }
  // Another thread may have got further since the first lock, so the mark must not move back.
  mKnownThrough = std::max(mKnownThrough, due);
}

// Returns a copy, which stays valid after the lock is released. The mutex is not recursive: code
// that already holds it must not call this.
std::optional<LottoTicket> Lotto::Draw(std::int64_t day) const {
  std::lock_guard lock(mDrawMutex);
  const auto found = mDraws.find(day);
  if (found == mDraws.end()) return std::nullopt;
  return found->second;
}

// Replaces a draw already known for the day, unlike the merge in MakeDueDraws, and leaves
// mKnownThrough alone.
void Lotto::LearnDraw(std::int64_t day, LottoTicket draw) const {
  std::lock_guard lock(mDrawMutex);
  mDraws[day] = std::move(draw);
}

// Zero matches, or a count without a table entry, earns nothing. Dollar prizes are whole dollars
// in the table and become cents: an amount of 5 earns 500.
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

// An entry whose draw has not been made is passed over, so a ticket for the open draw is never
// reported as a result.
std::optional<std::int64_t> Lotto::UnsettledDay(const LottoRecord& record) const {
  for (const auto& [day, entry] : record.entries) {
    if (!entry.closed && !entry.ticket.Empty() && Draw(day)) return day;
  }
  return std::nullopt;
}

// groupsUsed holds positions in the generated list, not numbers. That works because the same
// player and day always give the same groups in the same order.
std::vector<LottoTicket> Lotto::UnusedGroups(const LottoEntry& entry, std::int64_t userId, std::int64_t day) const {
  std::vector<LottoTicket> groups = mOutcomes.LottoQuickPicks(userId, day, mRules.lotto.quickPickGroups);
  std::vector<LottoTicket> unused;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (!Contains(entry.groupsUsed, static_cast<int>(i))) unused.push_back(std::move(groups[i]));
  }
  return unused;
}

// Changes the record in place and returns the earnings for the caller to book. A throw can come
// after secondChance has been set, so a record must not be saved after one.
LottoApplied Lotto::Apply(LottoRecord& record, std::string_view value, std::int64_t now, std::int64_t userId) const {
  if (value.empty()) throw ImpossibleChange("a lotto change names what happened");
  const char what = value[0];
  const std::string_view rest = value.substr(1);
  LottoApplied applied;
  Earned& earned = applied.earned;
  switch (what) {
    case 'a':    // a ticket submitted
    case 'b': {  // a ticket replaced after a video
      // The lucky number ends at 29 because draws pick it below 30.
      LottoTicket ticket = ReadTicket(rest, 29);
      // A ticket that comes in after the close time takes no part: it books
      // nothing either way, so the batch goes on without it.
      if (!TakesTickets(now)) {
        applied.note = "the draw had closed; the ticket takes no part";
        return applied;
      }
      // Filed under the open draw's day, so a second ticket for the same draw replaces the first,
      // whichever letter it came with.
      record.entries[OpenDrawDay(now)].ticket = std::move(ticket);
      return applied;
    }
    case 'c':    // one extra number after a ticket that won nothing
    case 'f': {  // a whole new group
      const std::optional<std::int64_t> day = UnsettledDay(record);
      if (!day) throw ImpossibleChange("no drawn lotto ticket waits for a second chance");
      LottoEntry& entry = record.entries[*day];
      // UnsettledDay returns only days whose draw is known, and draws are never removed from
      // mDraws, so this has a value.
      const LottoTicket draw = *Draw(*day);
      // The no-win condition is checked only on the first try; after that secondChance is set and
      // the tries that follow skip it.
      if (!entry.secondChance && Matches(entry.ticket, draw) > 0) {
        throw ImpossibleChange("a second chance follows only a ticket that won nothing");
      }
      // Any payout ends the second chances, which is why the winnings are added to paidTokens
      // below.
      if (entry.paidTokens > 0 || entry.paidCents > 0) throw ImpossibleChange("the second chance was already won");
      entry.secondChance = true;
      int matches = 0;
      if (what == 'c') {
        const int extra = ReadOne(rest);
        if (extra < 0 || extra > 59) throw ImpossibleChange("an extra lotto number lies in 0-59");
        if (Contains(entry.ticket.commons, extra) || extra == entry.ticket.lucky) {
          throw ImpossibleChange("the extra number is one of the ticket's own");
        }
        // The extra number takes the place of the first main number, so the ticket keeps five and
        // the same extra is refused next time. Only the extra itself is matched, giving 0 or 1.
        entry.ticket.commons[0] = extra;
        matches = Contains(draw.commons, extra) ? 1 : 0;
      } else {
        // Only a group the server chose can win: one the device made up pays nothing.
        const LottoTicket group = ReadTicket(rest, 59);
        const std::vector<LottoTicket> groups =
            mOutcomes.LottoQuickPicks(userId, *day, mRules.lotto.quickPickGroups);
        // Looks for the first group that equals the sent one and is not yet played; reaching the
        // end means there is none.
        std::size_t at = 0;
        while (at < groups.size() && (groups[at] != group || Contains(entry.groupsUsed, static_cast<int>(at)))) ++at;
        if (at == groups.size()) {
          applied.note = "the group is none of the server's unplayed groups; it wins nothing";
          return applied;
        }
        // Marks the group as played, so it cannot count twice and UnusedGroups stops offering it.
        entry.groupsUsed.push_back(static_cast<int>(at));
        matches = Matches(group, draw);
      }
      if (matches == 1) earned.chips = mRules.lotto.secondChanceFirstTokens;
      // With the default steps, two matches pay 250000 tokens, three pay 500000 and all six
      // 1250000. An extra number can reach only the single-match amount above.
      if (matches >= 2) earned.chips = mRules.lotto.secondChanceStepTokens * (matches - 1);
      entry.paidTokens += earned.chips;
      return applied;
    }
    case 'd': {  // the draw settled: prize, second chance won, or declined
      std::int64_t date = 0;
      const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), date);
      if (ec != std::errc() || end != rest.data() + rest.size()) throw ImpossibleChange("a lotto date is YYYYMMDD");
      // The client names the draw by date while entries are keyed by day number, so each key is
      // converted until one fits.
      const auto found = std::find_if(record.entries.begin(), record.entries.end(),
                                      [&](const auto& item) { return mRules.day.DayDate(item.first) == date; });
      const std::optional<LottoTicket> draw = found == record.entries.end() ? std::nullopt : Draw(found->first);
      if (!draw) throw ImpossibleChange("no drawn lotto ticket for " + std::to_string(date));
      LottoEntry& entry = found->second;
      if (entry.closed) return applied;  // a retry: settled once
      entry.closed = true;
      // After a second chance this only closes the entry: its winnings were earned when the extra
      // number or group was played, and the original ticket had no match.
      if (!entry.secondChance) earned = Prize(Matches(entry.ticket, *draw));
      entry.paidTokens += earned.chips;
      entry.paidCents += earned.cents;
      return applied;
    }
    case 'e':  // thirty more history entries, bought with a video
      if (!rest.empty()) throw ImpossibleChange("'le' carries nothing");
      // Nothing is booked or kept for this change; it is only checked for form.
      return applied;
    default:
      throw ImpossibleChange(std::string("unknown lotto change '") + what + "'");
  }
}

// Reads the record without changing it, so asking again gives the same answer until a change, a
// new draw or a new day comes in.
LottoView Lotto::View(const LottoRecord& record, std::int64_t userId, std::int64_t now) const {
  LottoView view;
  const std::int64_t open = OpenDrawDay(now);
  view.currentDrawTime = DrawTime(open);
  view.currentDate = mRules.day.DayDate(open);
  view.randoms = mOutcomes.LottoQuickPicks(userId, open, mRules.lotto.quickPickGroups);
  if (const auto found = record.entries.find(open); found != record.entries.end()) {
    view.currentChoose = found->second.ticket;
  }
  if (const std::optional<std::int64_t> day = UnsettledDay(record)) {
    const LottoEntry& entry = record.entries.at(*day);
    const LottoTicket draw = *Draw(*day);
    view.resultChoose = entry.ticket;
    view.resultResult = draw;
    view.resultDate = mRules.day.DayDate(*day);
    view.official = true;
    // Shown as 0 once a second chance has been played, so no prize for the ticket is announced
    // that Apply would not pay.
    view.matchNumber = entry.secondChance ? 0 : Matches(entry.ticket, draw);
    const LottoPrize* prize = view.matchNumber > 0 ? mRules.lotto.PrizeFor(view.matchNumber) : nullptr;
    if (prize != nullptr) {
      view.rewardType = prize->type;
      view.rewardAmount = prize->amount;
    }
    view.lastDayRandoms = UnusedGroups(entry, userId, *day);
  } else if (!view.currentChoose.Empty()) {
    // Here `official` stays false and resultDate 0, which tells this ticket from a drawn result.
    view.resultChoose = view.currentChoose;  // waiting for the draw
  }
  view.history = History(open);
  return view;
}

std::shared_ptr<const LottoHistory> Lotto::History(std::int64_t openDay) const {
  auto history = std::make_shared<LottoHistory>();
  std::lock_guard lock(mDrawMutex);
  // Starts at the first draw not before the open day and steps back before each read. With draws
  // for days 5, 6 and 7 and day 8 open, the list is 7, 6, 5, cut at historyDraws.
  for (auto it = mDraws.lower_bound(openDay); it != mDraws.begin() && std::ssize(*history) < mRules.lotto.historyDraws;) {
    --it;
    history->emplace_back(mRules.day.DayDate(it->first), it->second);
  }
  return history;
}

}  // namespace pegfall::server
