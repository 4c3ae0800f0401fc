/*
 * Books a batch by the server's own figures. Change numbers steer the flow: last is the newest
 * change already applied, begin to end is the range sent, and the replay starts at first, which is
 * last + 1. Replayer and booking guard work directly on the loaded state, so the order of replay,
 * comparison, refill and save matters. The client's money and chips totals are only compared with
 * what was booked; a difference becomes a Discrepancy and does not stop the batch.
 */
#include "server/game/sync_service.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "rules/ad_record.h"
#include "rules/change_grammar.h"
#include "rules/state_codec.h"
#include "server/game/api_protocol.h"
#include "server/game/booking_guard.h"
#include "server/game/refusal.h"
#include "server/game/replay.h"

namespace pegfall::server {
namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void BadParameter(const std::string& name, const std::string& problem) {
  throw Refusal(api::kBadParameters, "\"" + name + "\" " + problem);
}

const std::string& Required(const ParamMap& params, const std::string& name) {
  const auto found = params.find(name);
  if (found == params.end()) BadParameter(name, "is missing");
  return found->second;
}

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12a" is refused. Zero passes here; Apply asks for a begin of at least 1.
int ChangeNumber(const ParamMap& params, const std::string& name) {
  const std::string& text = Required(params, name);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) BadParameter(name, "is not a change number");
  return value;
}

// "money_change" / "chips_change": {"<section end>": total since the batch began, …}.
std::map<std::int64_t, double> ReadClaims(const ParamMap& params, const std::string& name) {
  Json document;
  try {
    const std::string& text = Required(params, name);
    document = Json::parse(text);
  } catch (const Json::exception&) {
    BadParameter(name, "is not JSON");
  }
  if (!document.is_object()) BadParameter(name, "is not a JSON object");
  std::map<std::int64_t, double> claims;
  for (const auto& [key, value] : document.items()) {
    std::int64_t change = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), change);
    if (ec != std::errc() || end != key.data() + key.size()) BadParameter(name, "names a section that is no change number");
    // Totals beyond a trillion are no game's; refusing them keeps the arithmetic below exact.
    if (!value.is_number() || !(std::fabs(value.get<double>()) <= 1e12)) {
      BadParameter(name, "holds a total that is no number or out of range");
    }
    // Keyed by number, the claims run in change order whatever order the JSON had; "5" and "05"
    // are one section, and the later one stands.
    claims[change] = value.get<double>();
  }
  return claims;
}

// Splits the absolute value, so the sign also shows on amounts under one unit: -5 becomes "-0.05"
// and 1230 becomes "12.30".
std::string Money(std::int64_t cents) {
  const char* sign = cents < 0 ? "-" : "";
  const std::int64_t a = cents < 0 ? -cents : cents;
  const std::string fraction = std::to_string(a % 100);
  return sign + std::to_string(a / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction;
}

// Claims a gift or a cash-out return from the messages, each once, and marks
// them paid only when the sync is stored.
class MessageClaims final : public ClaimBook {
 public:
  MessageClaims(StoreTx& tx, std::int64_t userId) : mTx(tx), mUserId(userId) {}

  Earned ClaimGift() override { return Claim("upload_pic", std::nullopt); }
  Earned ClaimCashReturn(std::string_view cashId) override { return Claim("cash_failed_return", cashId); }

  void MarkPaid(std::int64_t now) {
    for (std::int64_t id : mClaimed) mTx.MarkMessagePaid(id, now);
  }

 private:
  // Takes the first unpaid message of the type that this batch has not taken yet and whose ref
  // matches, if one is given. The store is not told before MarkPaid, so mClaimed is what keeps a
  // second claim in the same batch from earning the message again.
  Earned Claim(std::string_view type, std::optional<std::string_view> ref) {
    for (const Message& m : mTx.UnpaidMessages(mUserId, type)) {
      if (mClaimed.count(m.id) > 0 || (ref && m.ref != *ref)) continue;
      mClaimed.insert(m.id);
      return AmountOf(m);
    }
    return {};
  }

  // Chips win when a message holds both figures. Money is in whole units and becomes cents, so 5
  // earns 500; figures that are not integers are not read.
  static Earned AmountOf(const Message& m) {
    const Json data = Json::parse(m.data, nullptr, /*allow_exceptions=*/false);
    if (!data.is_object()) return {};
    if (data.contains("chips") && data["chips"].is_number_integer()) return {0, data["chips"].get<std::int64_t>()};
    if (data.contains("money") && data["money"].is_number_integer()) return {data["money"].get<std::int64_t>() * 100, 0};
    return {};
  }

  StoreTx& mTx;
  std::int64_t mUserId;
  std::set<std::int64_t> mClaimed;
};

// The operator's copy of the tickets the batch changed.
void SaveLottoTickets(StoreTx& tx, std::int64_t userId, const LottoRecord& before, const LottoRecord& after,
                      std::int64_t now) {
  for (const auto& [day, entry] : after.entries) {
    const auto old = before.entries.find(day);
    if (old != before.entries.end() && old->second == entry) continue;
    tx.SaveLottoTicket({day, userId, Lotto::Text(entry.ticket), entry.closed, entry.secondChance, entry.paidTokens,
                        entry.paidCents, now});
  }
}

// Discrepancy records keep at most this much of each figure (a queue can be long).
constexpr std::size_t kMaxFigure = 512;

}  // namespace

// A change number of 0 marks a refusal of the range as a whole, as for a gap or a command that
// does not parse; Apply numbers changes from 1, so 0 names no real one.
RefusalRecord RecordOf(std::int64_t userId, const BatchRefusal& refusal, std::int64_t now) {
  const RefusedChanges& c = refusal.Changes();
  return {0, userId, c.begin, c.end, c.change, refusal.Code(), refusal.what(), now};
}

// Whatever can refuse the batch runs before the ledger, the sync log and the paid marks are
// written. With last at 10, a batch 8-14 replays 11-14, a batch 8-10 is answered as a repeat, and
// a batch 12-14 is refused as a gap.
SyncResult SyncService::Apply(StoreTx& tx, Account& account, const ParamMap& params) const {
  const GameRules& rules = mContext.Rules();
  const std::int64_t now = mContext.clock.NowSeconds();
  const int begin = ChangeNumber(params, "change_begin");
  const int end = ChangeNumber(params, "change_end");
  if (begin < 1 || end < begin) throw Refusal(api::kBadParameters, "the change range is empty or reversed");
  const std::string& command = Required(params, "command");
  const auto moneyClaims = ReadClaims(params, "money_change");
  const auto chipsClaims = ReadClaims(params, "chips_change");

  auto [state, last] = mContext.LoadPlayer(tx, account.userId);
  StartDay(tx, rules, account, state, now);

  if (begin > last + 1) {
    spdlog::warn("sync gap: player {} has change {}, batch {}-{} refused", account.userId, last, begin, end);
    throw BatchRefusal(api::kSyncGap,
                       "changes " + std::to_string(last + 1) + "-" + std::to_string(begin - 1) + " are missing",
                       {begin, end, 0});
  }
  if (end <= last) {  // all applied before: the same confirmation again
    // Nothing is replayed, but StartDay may have changed the state, so it is saved with last
    // unchanged.
    mContext.SavePlayer(tx, account.userId, last, state);
    return {last, std::move(state), tx.GetBalance(account.userId), 0};
  }

  // The full range is parsed, changes applied before included, because parse.changes is indexed
  // from begin.
  const economy::CommandParse parse = economy::ParseShotCommand(command, begin, end);
  if (!parse) {
    throw BatchRefusal(api::kBadCommand,
                       "command at " + std::to_string(parse.error->position) + ": " + parse.error->reason,
                       {begin, end, 0});
  }
  if (const auto adInfo = params.find("ad_info"); adInfo != params.end()) {
    const economy::AdInfoParse ads = economy::ParseAdInfo(adInfo->second);
    if (!ads) BadParameter("ad_info", *ads.error);
    if (auto misfit = economy::CheckAdRecord(ads.record, parse.changes, begin)) {
      throw BatchRefusal(api::kBadCommand, *misfit, {begin, end, 0});
    }
  }

  MessageClaims claims(tx, account.userId);
  // The replay changes state.lotto in place; this copy lets SaveLottoTickets tell which tickets
  // the batch touched.
  const LottoRecord lottoBefore = state.lotto;
  const Balance funds = tx.GetBalance(account.userId);
  BookingGuard guard(rules, state.credits, {funds.cents, funds.chips});
  Replayer replayer(rules, mContext.lotto, state, claims, guard, {now, AccountDay(account, now), account.userId});
  const std::int64_t first = last + 1;
  std::map<std::int64_t, Earned> totals;  // the server's running total at each change
  for (std::int64_t number = first; number <= end; ++number) {
    // The index counts from begin, not first: with begin 8 and first 11, the first change replayed
    // is element 3.
    const economy::Change& change = parse.changes[static_cast<std::size_t>(number - begin)];
    try {
      replayer.Apply(change, number);
    } catch (const ImpossibleChange& e) {
      throw BatchRefusal(e.Code(), "change " + std::to_string(number) + " (" + change.letter + change.value + "): " + e.what(),
                         {first, end, number});
    }
    // These are running totals, so a section's figure is the difference of two entries. Each
    // number from first to end gets one, which the lookup by section end relies on.
    totals[number] = guard.Booked();
  }
  // Asked after the last change: a spend still unpaid then refuses the whole batch, and the
  // refusal names the change it belongs to.
  if (const std::optional<UnpaidSpend> unpaid = guard.Unpaid()) {
    const economy::Change& change = parse.changes[static_cast<std::size_t>(unpaid->change - begin)];
    throw BatchRefusal(api::kNoCause,
                       "change " + std::to_string(unpaid->change) + " (" + change.letter + change.value + "): " +
                           unpaid->reason,
                       {first, end, unpaid->change});
  }
  const Earned booked = guard.Booked();

  // The claims are totals since `begin`; those ending at or before `last` were booked
  // by an earlier sync. Compare section by section from the last confirmed boundary.
  std::vector<Discrepancy> found;
  const auto note = [&](std::int64_t from, std::int64_t to, std::string kind, std::string claimed, std::string computed) {
    found.push_back({0, account.userId, from, to, std::move(kind), claimed.substr(0, kMaxFigure),
                     computed.substr(0, kMaxFigure), now});
  };
  // The server's totals start from zero after last, the claims from zero before begin. When begin
  // is last + 1 the two agree; in an overlapping batch the claims at last must be taken off first,
  // and without both of them no section is compared. With last 10 and money claims of 2.50 at 10
  // and 4.00 at 14, changes 11-14 claim 150 cents.
  const bool baseKnown = last < begin || (moneyClaims.count(last) > 0 && chipsClaims.count(last) > 0);
  if (baseKnown) {
    double prevMoney = last < begin ? 0 : moneyClaims.at(last);
    double prevChips = last < begin ? 0 : chipsClaims.at(last);
    Earned prevServer;
    std::int64_t sectionStart = first;
    for (const auto& [sectionEnd, money] : moneyClaims) {
      // Passing over a section leaves the previous figures and sectionStart as they were, so the
      // earnings of a section without a chips total are counted in the next one compared.
      if (sectionEnd <= last || sectionEnd > end || chipsClaims.count(sectionEnd) == 0) continue;
      const double chips = chipsClaims.at(sectionEnd);
      const Earned server = totals.at(sectionEnd);
      // Each total is rounded to cents before subtracting, so floating-point noise in a sum such
      // as 0.30000000000000004 does not reach the difference.
      const std::int64_t claimedCents = std::llround(money * 100) - std::llround(prevMoney * 100);
      const std::int64_t claimedChips = std::llround(chips) - std::llround(prevChips);
      const std::int64_t serverCents = server.cents - prevServer.cents;
      const std::int64_t serverChips = server.chips - prevServer.chips;
      if (std::llabs(claimedCents - serverCents) > rules.tolerance.moneyCents) {
        note(sectionStart, sectionEnd, "money", Money(claimedCents), Money(serverCents));
      }
      if (std::llabs(claimedChips - serverChips) > rules.tolerance.chips) {
        note(sectionStart, sectionEnd, "chips", std::to_string(claimedChips), std::to_string(serverChips));
      }
      prevMoney = money;
      prevChips = chips;
      prevServer = server;
      sectionStart = sectionEnd + 1;
    }
  }
  for (const ReplayNote& n : replayer.Notes()) note(n.change, n.change, n.kind, n.claimed, n.computed);

  // The client's end state should agree with the server's before the refill: the
  // stages and fruit counts exactly; each queue the client sent must begin the
  // server's (the server's may be longer by refills the client has not seen yet).
  const auto compare = [&](const std::string& key, const std::string& server, bool prefix) {
    const auto sent = params.find(key);
    if (sent == params.end()) return;
    // As a prefix, "ABC" agrees with a server queue "ABCDE"; "ABD", or a text longer than the
    // server's queue, does not.
    const bool agrees = prefix ? server.compare(0, sent->second.size(), sent->second) == 0 &&
                                     sent->second.size() <= server.size()
                               : sent->second == server;
    if (!agrees) note(first, end, key, sent->second, server);
  };
  for (std::size_t i = 0; i < kReserveCount; ++i) {
    if (static_cast<Reserve>(i) != Reserve::Float) compare(std::string(kReserveKeys[i]), state.reserves[i], true);
  }
  compare("jar_stage", state.jarStage, false);
  compare("jar_fruit_stage", state.jarFruitStage, false);
  compare("users_fruit", economy::StateCodec::FruitToString(state.fruits), false);

  // Must come before SavePlayer, so that the stored and the returned queues are both the refilled
  // ones.
  mContext.outcomes.Refill(state, account.userId);

  // Rebuilt from the parsed changes so that the log entry holds just first to end, without the
  // part of an overlapping command that was applied earlier.
  std::string applied;
  for (std::int64_t number = first; number <= end; ++number) {
    const economy::Change& change = parse.changes[static_cast<std::size_t>(number - begin)];
    if (!applied.empty()) applied.push_back(',');
    applied.append(1, change.letter).append(change.value);
  }
  tx.AppendSync({account.userId, first, end, applied, Required(params, "money_change"), Required(params, "chips_change"),
                 booked.cents, booked.chips, now});
  tx.AppendLedger({0, account.userId, first, end, booked.cents, booked.chips, "sync", now});
  for (const Discrepancy& d : found) {
    tx.AddDiscrepancy(d);
    spdlog::info("discrepancy: player {} changes {}-{} {}: claimed {}, server {}", d.userId, d.changeBegin,
                 d.changeEnd, d.kind, d.claimed, d.computed);
  }
  SaveLottoTickets(tx, account.userId, lottoBefore, state.lotto, now);
  // Left until after the replay, so a batch refused there leaves its messages unpaid.
  claims.MarkPaid(now);
  // Storing end as the last change is what makes a repeat of this batch take the early return
  // above.
  mContext.SavePlayer(tx, account.userId, end, state);
  // The last field counts new changes only: end 14 and last 10 give 4.
  return {end, std::move(state), tx.GetBalance(account.userId), end - last};
}

}  // namespace pegfall::server
