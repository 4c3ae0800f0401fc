/*
 * Prints the database's players, balances, ledgers, discrepancies, refusals and lotto draws as
 * fixed-width tables, and queues gifts. Each command collects its rows inside one store call and
 * formats them after it, so slow output does not keep the store busy. Amounts in cents go through
 * one formatter, and a calendar date is turned into the game's day number before the lotto tables
 * are asked. GrantGift is the only command here that writes.
 */
#include "server/ops/ops_commands.h"

#include <chrono>
#include <iomanip>
#include <string>

#include "server/game/lotto.h"

namespace pegfall::server::ops {
namespace {

// Formats the absolute value and puts the sign in front, since both / and % keep the sign: -5
// cents would lose its minus in the whole part. So -5 gives "-0.05" and 1234 gives "12.34".
std::string Money(std::int64_t cents) {
  const std::int64_t a = cents < 0 ? -cents : cents;
  std::string fraction = std::to_string(a % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return (cents < 0 ? "-" : "") + std::to_string(a / 100) + "." + fraction;
}

// The game day whose date is `date`, or nothing for a date that is none.
std::optional<std::int64_t> DayOfDate(const GameRules& rules, std::int64_t date) {
  using namespace std::chrono;
  // Splits YYYYMMDD by division: / 10000 leaves the year, / 100 % 100 the month and % 100 the day.
  // ok() then refuses days the calendar lacks, such as the thirtieth of February.
  const year_month_day ymd{year(static_cast<int>(date / 10000)), month(static_cast<unsigned>(date / 100 % 100)),
                           day(static_cast<unsigned>(date % 100))};
  if (!ymd.ok()) return std::nullopt;
  // Noon is 12 * 3600 = 43200 seconds after midnight UTC, the middle of the calendar day.
  const std::int64_t noon = duration_cast<seconds>(sys_days(ymd).time_since_epoch()).count() + 12 * 3600;
  // The game day may start off midnight: look beside the day that holds noon UTC.
  const std::int64_t guess = rules.day.DayNumber(noon);
  // DayDate has the last word: of the guess and its two neighbours, the one carrying the wanted
  // date is taken.
  for (std::int64_t d = guess - 1; d <= guess + 1; ++d)
    if (rules.day.DayDate(d) == date) return d;
  return std::nullopt;
}

// Common numbers first, the lucky one after a bar, as in "3 8 21 | 5".
std::string Spaced(const LottoTicket& ticket) {
  std::string text;
  for (int n : ticket.commons) text += std::to_string(n) + " ";
  return text + "| " + std::to_string(ticket.lucky);
}

}  // namespace

void ListPlayers(Store& store, std::ostream& out, int limit, int offset) {
  std::vector<PlayerSummary> players;
  store.Read([&](StoreTx& tx) { players = tx.Players(limit, offset); });
  // A width holds for the next field only, while left and right stay in force until changed. That
  // is why setw is repeated for each column and the alignment is not.
  out << std::left << std::setw(8) << "user" << std::setw(26) << "device" << std::setw(12) << "created"
      << std::setw(6) << "days" << std::setw(10) << "change" << std::right << std::setw(12) << "money"
      << std::setw(14) << "chips" << std::setw(8) << "diffs" << "\n";
  for (const PlayerSummary& p : players) {
    // The device id is cut to 25 characters in a column of 26, so the columns stay apart.
    out << std::left << std::setw(8) << p.userId << std::setw(26) << p.udid.substr(0, 25) << std::setw(12)
        << p.createdAt << std::setw(6) << p.loginDays << std::setw(10) << p.lastChange << std::right
        << std::setw(12) << Money(p.balance.cents) << std::setw(14) << p.balance.chips << std::setw(8)
        << p.discrepancies << "\n";
  }
}

// True only for a known player whose balance equals the ledger sum in both money and chips.
bool ShowBalance(Store& store, std::ostream& out, std::int64_t userId) {
  bool known = false;
  Balance balance;
  Balance sum;
  // All three answers come from one Read, as a booking between separate reads could show up as a
  // false difference.
  store.Read([&](StoreTx& tx) {
    known = tx.FindAccount(userId).has_value();
    balance = tx.GetBalance(userId);
    sum = tx.LedgerSum(userId);
  });
  if (!known) {
    out << "no player " << userId << "\n";
    return false;
  }
  const bool whole = balance.cents == sum.cents && balance.chips == sum.chips;
  out << "player " << userId << ": money " << Money(balance.cents) << ", chips " << balance.chips << "\n"
      << "ledger sum: money " << Money(sum.cents) << ", chips " << sum.chips << (whole ? " (matches)" : " (DIFFERS)")
      << "\n";
  return whole;
}

// Does not look up the account: an id without entries gives just the heading line.
void ShowLedger(Store& store, std::ostream& out, std::int64_t userId) {
  std::vector<LedgerEntry> entries;
  store.Read([&](StoreTx& tx) { entries = tx.Ledger(userId); });
  out << std::left << std::setw(8) << "entry" << std::setw(20) << "changes" << std::right << std::setw(12) << "money"
      << std::setw(12) << "chips" << "  " << std::left << std::setw(8) << "reason" << "at\n";
  for (const LedgerEntry& e : entries) {
    // The range is joined into one string first, because setw would otherwise pad only its first
    // number.
    out << std::left << std::setw(8) << e.entryId << std::setw(20)
        << (std::to_string(e.changeBegin) + "-" + std::to_string(e.changeEnd)) << std::right << std::setw(12)
        << Money(e.cents) << std::setw(12) << e.chips << "  " << std::left << std::setw(8) << e.reason << e.createdAt
        << "\n";
  }
}

void ListDiscrepancies(Store& store, std::ostream& out, std::optional<std::int64_t> userId, int limit) {
  std::vector<Discrepancy> found;
  store.Read([&](StoreTx& tx) { found = tx.Discrepancies(userId, limit); });
  out << std::left << std::setw(8) << "user" << std::setw(20) << "changes" << std::setw(22) << "kind" << std::setw(24)
      << "claimed" << std::setw(24) << "server" << "at\n";
  for (const Discrepancy& d : found) {
    // Both figures are cut to 23 characters for the table, so two long ones may look alike here
    // and still differ further on.
    out << std::left << std::setw(8) << d.userId << std::setw(20)
        << (std::to_string(d.changeBegin) + "-" + std::to_string(d.changeEnd)) << std::setw(22) << d.kind
        << std::setw(24) << d.claimed.substr(0, 23) << std::setw(24) << d.computed.substr(0, 23) << d.createdAt
        << "\n";
  }
}

void ListRefusals(Store& store, std::ostream& out, std::optional<std::int64_t> userId, int limit) {
  std::vector<RefusalRecord> found;
  store.Read([&](StoreTx& tx) { found = tx.Refusals(userId, limit); });
  out << std::left << std::setw(8) << "user" << std::setw(20) << "changes" << std::setw(10) << "change" << std::setw(6)
      << "code" << std::setw(12) << "at" << "reason\n";
  // The reason comes last, unpadded and uncut, as its length is open.
  for (const RefusalRecord& r : found) {
    out << std::left << std::setw(8) << r.userId << std::setw(20)
        << (std::to_string(r.changeBegin) + "-" + std::to_string(r.changeEnd)) << std::setw(10) << r.change
        << std::setw(6) << r.code << std::setw(12) << r.createdAt << r.reason << "\n";
  }
}

// Queues a message and leaves the balance untouched. A positive `chips` wins over `money`, so
// callers should give one of them; `money` is in whole dollars, not cents.
bool GrantGift(Store& store, std::ostream& out, const Clock& clock, std::int64_t userId, std::int64_t chips,
               std::int64_t money) {
  bool known = false;
  std::int64_t id = 0;
  // 500 chips become {"chips":500}; with chips at 0 and 20 dollars it is {"money":20}.
  const std::string data = chips > 0 ? "{\"chips\":" + std::to_string(chips) + "}"
                                     : "{\"money\":" + std::to_string(money) + "}";
  store.Write([&](StoreTx& tx) {
    // The account is checked in the same Write that adds the message, so an unknown id leaves no
    // message behind.
    known = tx.FindAccount(userId).has_value();
    if (known) id = tx.AddMessage({0, userId, "upload_pic", data, "", clock.NowSeconds(), 0, 0});
  });
  if (!known) {
    out << "no player " << userId << "\n";
    return false;
  }
  out << "gift " << id << " for player " << userId << ": " << data << "\n";
  return true;
}

}  // namespace pegfall::server::ops

namespace pegfall::server::ops {

// Prints one day's draw and its tickets. An impossible date, a day without a draw and a draw whose
// numbers cannot be read all end in the same "no lotto draw" answer and false.
bool ShowLottoDraw(Store& store, const GameRules& rules, std::ostream& out, std::int64_t date) {
  const std::optional<std::int64_t> day = DayOfDate(rules, date);
  std::vector<LottoDrawRecord> draws;
  std::vector<LottoTicketRecord> tickets;
  if (day) {
    store.Read([&](StoreTx& tx) {
      draws = tx.LottoDraws(*day);
      tickets = tx.LottoTickets(*day);
    });
  }
  // The order of the tests matters. Without a day the draws are empty, so the first test stops
  // before *day or front() is touched. The day is then compared, so a draw of another day is not
  // shown as this one.
  const std::optional<LottoTicket> draw =
      draws.empty() || draws.front().day != *day ? std::nullopt : Lotto::ReadText(draws.front().numbers);
  if (!draw) {
    out << "no lotto draw on " << date << "\n";
    return false;
  }
  // The ticket count covers the whole day, including those the table below leaves out.
  out << "draw of " << date << " (made at " << draws.front().madeAt << "): " << Spaced(*draw) << "\n"
      << tickets.size() << " tickets\n";
  out << std::left << std::setw(8) << "user" << std::setw(24) << "ticket" << std::setw(9) << "matches"
      << std::setw(9) << "settled" << std::setw(8) << "second" << std::right << std::setw(12) << "chips"
      << std::setw(12) << "money" << "\n";
  for (const LottoTicketRecord& t : tickets) {
    const std::optional<LottoTicket> ticket = Lotto::ReadText(t.numbers);
    // A ticket whose numbers cannot be read counts as 0 matches, and if it is listed its stored
    // text is printed as it is.
    const int matches = ticket ? Lotto::Matches(*ticket, *draw) : 0;
    // Skips a ticket only when it matched nothing and was paid nothing; one with 0 matches and a
    // payout is still listed.
    if (matches == 0 && t.paidChips == 0 && t.paidCents == 0) continue;
    out << std::left << std::setw(8) << t.userId << std::setw(24) << (ticket ? Spaced(*ticket) : t.numbers)
        << std::setw(9) << matches << std::setw(9) << (t.settled ? "yes" : "no") << std::setw(8)
        << (t.secondChance ? "yes" : "no") << std::right << std::setw(12) << t.paidChips << std::setw(12)
        << Money(t.paidCents) << "\n";
  }
  return true;
}

}  // namespace pegfall::server::ops
