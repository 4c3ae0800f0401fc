/*
 * Carries out the store's reads and writes for accounts, tokens, game states, money, messages, ads
 * and lotto inside a transaction that is already open. Record fields go out through Bind in
 * placeholder order, and rows come back by column position. The connection is shared with the
 * cash-out part, so both work in the same transaction. Money is booked through AppendLedger, which
 * writes an entry and moves the running balance with it; CreateAccount has to come first, because
 * it makes the balance row that is moved. For messages, a time of 0 means "not yet".
 */
#pragma once
// The store's operations in the SQL both backends speak: "?" placeholders,
// upserts through ON CONFLICT, new ids through RETURNING. `Db` is a
// backend's connection: Prepare(sql) gives a query with Bind (integers and
// texts, in order), Step (true while a row is ready), Run, Int and Text.
// Every value from outside is bound; no statement text is built from one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/sql/sql_cash_tx.h"
#include "server/store/store.h"

namespace pegfall::server::sql {

// Reads PEGFALL_ACCOUNT_COLUMNS by position, from user_id at 0 to abtest_tags at 14, so the two
// must change together. CreateAccount also writes upgrade_info, which isn't in that list and so
// isn't loaded.
template <class Q>
Account ReadAccount(const Q& q) {
  Account a;
  a.userId = q.Int(0);
  a.udid = q.Text(1);
  a.createdAt = q.Int(2);
  a.country = q.Text(3);
  a.countryCode = q.Text(4);
  a.loginDays = static_cast<int>(q.Int(5));
  a.lastLoginDay = q.Int(6);
  a.isOrganic = q.Int(7) != 0;
  a.mediaSource = q.Text(8);
  a.idfa = q.Text(9);
  a.appsflyerId = q.Text(10);
  a.timezone = q.Text(11);
  a.language = q.Text(12);
  a.deviceInfo = q.Text(13);
  a.abtestTags = q.Text(14);
  return a;
}

// Unlike the other readers this one does the Step itself, so callers only bind. Both of them must
// select the same five columns in the same order.
template <class Q>
std::optional<FacebookBinding> ReadFacebook(Q& q) {
  if (!q.Step()) return std::nullopt;
  return FacebookBinding{q.Text(0), q.Int(1), q.Text(2), q.Text(3), q.Int(4)};
}

#define PEGFALL_ACCOUNT_COLUMNS                                                                                     \
  "user_id, udid, created_at, country, country_code, login_days, last_login_day, is_organic, media_source, idfa, " \
  "appsflyer_id, timezone, language, device_info, abtest_tags"

template <class Q>
Message ReadMessage(const Q& q) {
  Message m;
  m.id = q.Int(0);
  m.userId = q.Int(1);
  m.type = q.Text(2);
  m.data = q.Text(3);
  m.ref = q.Text(4);
  m.createdAt = q.Int(5);
  m.markedAt = q.Int(6);
  m.paidAt = q.Int(7);
  return m;
}

// Read by position in ReadMessage; keep the order of both the same.
#define PEGFALL_MESSAGE_COLUMNS "id, user_id, type, data, ref, created_at, marked_at, paid_at"

template <class Db>
class SqlStoreTx final : public StoreTx {
 public:
  // The cash part gets the same connection, so a cash-out and the ledger entry booked with it
  // commit or roll back together.
  explicit SqlStoreTx(Db& db) : mDb(db), mCash(db) {}

  CashTx& Cash() override { return mCash; }

  std::optional<Account> FindAccount(std::int64_t userId) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_ACCOUNT_COLUMNS " FROM accounts WHERE user_id = ?");
    q.Bind(userId);
    if (!q.Step()) return std::nullopt;
    return ReadAccount(q);
  }

  std::optional<Account> FindAccountByUdid(std::string_view udid) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_ACCOUNT_COLUMNS " FROM accounts WHERE udid = ?");
    q.Bind(udid);
    if (!q.Step()) return std::nullopt;
    return ReadAccount(q);
  }

  std::optional<FacebookBinding> FindFacebook(std::string_view businessId) override {
    auto q = mDb.Prepare(
        "SELECT business_id, user_id, name, picture, bound_at FROM facebook_bindings WHERE business_id = ?");
    q.Bind(businessId);
    return ReadFacebook(q);
  }

  std::optional<FacebookBinding> FacebookOf(std::int64_t userId) override {
    auto q =
        mDb.Prepare("SELECT business_id, user_id, name, picture, bound_at FROM facebook_bindings WHERE user_id = ?");
    q.Bind(userId);
    return ReadFacebook(q);
  }

  // A plain insert without an upsert: an existing binding isn't replaced, and a key the schema
  // holds unique makes the statement fail.
  void BindFacebook(const FacebookBinding& b) override {
    mDb.Prepare("INSERT INTO facebook_bindings (business_id, user_id, name, picture, bound_at) VALUES (?, ?, ?, ?, ?)")
        .Bind(b.businessId)
        .Bind(b.userId)
        .Bind(b.name)
        .Bind(b.picture)
        .Bind(b.boundAt)
        .Run();
  }

  // Gives the account this device id and, if another account holds it, hands that one the old id
  // in exchange. Say account 7 has A and account 9 has B: moving B to 7 sets 9 to '#moving', then
  // 7 to B, then 9 to A. With no holder only the middle update runs. An unknown user id throws
  // before anything is written.
  void MoveUdid(std::int64_t userId, std::string_view udid) override {
    std::optional<Account> to = FindAccount(userId);
    if (!to) throw StoreError("no account " + std::to_string(userId));
    std::optional<Account> holder = FindAccountByUdid(udid);
    // The account already has this id, so there is nothing to swap.
    if (holder && holder->userId == userId) return;
    // Device ids are unique: the holder steps aside under a text no device id can be.
    if (holder) mDb.Prepare("UPDATE accounts SET udid = '#moving' WHERE user_id = ?").Bind(holder->userId).Run();
    mDb.Prepare("UPDATE accounts SET udid = ? WHERE user_id = ?").Bind(udid).Bind(userId).Run();
    // The old id comes from the copy read before the updates; the row itself holds the new one by
    // now.
    if (holder) mDb.Prepare("UPDATE accounts SET udid = ? WHERE user_id = ?").Bind(to->udid).Bind(holder->userId).Run();
  }

  // Creates the account together with its balance row at zero. That row is needed later:
  // AppendLedger only updates it, and Players joins on it, so an account without one would be
  // missing from the list.
  std::int64_t CreateAccount(const NewAccount& a) override {
    auto q = mDb.Prepare(
        "INSERT INTO accounts (udid, created_at, country, country_code, abtest_tags, upgrade_info) "
        "VALUES (?, ?, ?, ?, ?, ?) RETURNING user_id");
    q.Bind(a.udid).Bind(a.createdAt).Bind(a.country).Bind(a.countryCode).Bind(a.abtestTags).Bind(a.upgradeInfo);
    // InsertedId reads column 0 whatever its name, so RETURNING user_id works as well as id.
    const std::int64_t userId = InsertedId(q);
    mDb.Prepare("INSERT INTO balances (user_id, cents, chips) VALUES (?, 0, 0)").Bind(userId).Run();
    return userId;
  }

  // Stores the values as given; working out the new number of login days is left to the caller.
  void UpdateLogin(std::int64_t userId, int loginDays, std::int64_t lastLoginDay, std::string_view timezone,
                   std::string_view language, std::string_view deviceInfo) override {
    mDb.Prepare(
           "UPDATE accounts SET login_days = ?, last_login_day = ?, timezone = ?, language = ?, device_info = ? "
           "WHERE user_id = ?")
        .Bind(loginDays)
        .Bind(lastLoginDay)
        .Bind(timezone)
        .Bind(language)
        .Bind(deviceInfo)
        .Bind(userId)
        .Run();
  }

  void UpdateAttribution(std::int64_t userId, std::string_view idfa, std::string_view appsflyerId) override {
    mDb.Prepare("UPDATE accounts SET idfa = ?, appsflyer_id = ? WHERE user_id = ?")
        .Bind(idfa)
        .Bind(appsflyerId)
        .Bind(userId)
        .Run();
  }

  void UpdateOrganic(std::int64_t userId, bool isOrganic, std::string_view mediaSource) override {
    mDb.Prepare("UPDATE accounts SET is_organic = ?, media_source = ? WHERE user_id = ?")
        .Bind(isOrganic ? 1 : 0)
        .Bind(mediaSource)
        .Bind(userId)
        .Run();
  }

  void InsertToken(std::string_view tokenHash, const TokenRecord& token) override {
    mDb.Prepare("INSERT INTO tokens (token_hash, user_id, udid, expires_at) VALUES (?, ?, ?, ?)")
        .Bind(tokenHash)
        .Bind(token.userId)
        .Bind(token.udid)
        .Bind(token.expiresAt)
        .Run();
  }

  // Expiry isn't tested here: a token past its time is still returned until it is deleted, and
  // expiresAt lets the caller decide.
  std::optional<TokenRecord> FindToken(std::string_view tokenHash) override {
    auto q = mDb.Prepare("SELECT user_id, udid, expires_at FROM tokens WHERE token_hash = ?");
    q.Bind(tokenHash);
    if (!q.Step()) return std::nullopt;
    return TokenRecord{q.Int(0), q.Text(1), q.Int(2)};
  }

  void ExtendToken(std::string_view tokenHash, std::int64_t expiresAt) override {
    mDb.Prepare("UPDATE tokens SET expires_at = ? WHERE token_hash = ?").Bind(expiresAt).Bind(tokenHash).Run();
  }

  // The bound is inclusive: a token with expires_at = 1000 is deleted when now is 1000. Only this
  // user's tokens are touched.
  void DeleteExpiredTokens(std::int64_t userId, std::int64_t now) override {
    mDb.Prepare("DELETE FROM tokens WHERE user_id = ? AND expires_at <= ?").Bind(userId).Bind(now).Run();
  }

  // Removes the user's tokens for one device; those for other devices stay valid.
  void DeleteDeviceTokens(std::int64_t userId, std::string_view udid) override {
    mDb.Prepare("DELETE FROM tokens WHERE user_id = ? AND udid = ?").Bind(userId).Bind(udid).Run();
  }

  // Records an event and first drops those of the same kind and key that are older than since, so
  // the rows for a key that keeps coming don't pile up. With since = 100, an event at 99 goes and
  // one at 100 stays, which matches the >= in CountLoginEvents. Passing a later since than the
  // counting uses would delete events that should still count.
  void NoteLoginEvent(std::string_view kind, std::string_view key, std::int64_t at, std::int64_t since) override {
    mDb.Prepare("DELETE FROM login_events WHERE kind = ? AND key = ? AND at < ?").Bind(kind).Bind(key).Bind(since).Run();
    mDb.Prepare("INSERT INTO login_events (kind, key, at) VALUES (?, ?, ?)").Bind(kind).Bind(key).Bind(at).Run();
  }

  std::int64_t CountLoginEvents(std::string_view kind, std::string_view key, std::int64_t since) override {
    auto q = mDb.Prepare("SELECT COUNT(*) FROM login_events WHERE kind = ? AND key = ? AND at >= ?");
    q.Bind(kind).Bind(key).Bind(since);
    q.Step();
    return q.Int(0);
  }

  // An empty optional means that no state was ever saved, which differs from a saved state with
  // empty text.
  std::optional<StoredState> LoadState(std::int64_t userId) override {
    auto q = mDb.Prepare("SELECT last_change, state FROM game_states WHERE user_id = ?");
    q.Bind(userId);
    if (!q.Step()) return std::nullopt;
    return StoredState{q.Int(0), q.Text(1)};
  }

  // Inserts the first state and overwrites it from then on. last_change and state are set in one
  // statement, so the stored change number belongs to the stored state.
  void SaveState(std::int64_t userId, const StoredState& state) override {
    mDb.Prepare(
           "INSERT INTO game_states (user_id, last_change, state) VALUES (?, ?, ?) "
           "ON CONFLICT (user_id) DO UPDATE SET last_change = excluded.last_change, state = excluded.state")
        .Bind(userId)
        .Bind(state.lastChange)
        .Bind(state.state)
        .Run();
  }

  // Logs what a sync claimed next to what was booked for it. This moves no money; the balance
  // changes through AppendLedger.
  void AppendSync(const SyncRecord& r) override {
    mDb.Prepare(
           "INSERT INTO sync_log (user_id, change_begin, change_end, command, money_claim, chips_claim, booked_cents, "
           "booked_chips, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(r.userId)
        .Bind(r.changeBegin)
        .Bind(r.changeEnd)
        .Bind(r.command)
        .Bind(r.moneyClaim)
        .Bind(r.chipsClaim)
        .Bind(r.bookedCents)
        .Bind(r.bookedChips)
        .Bind(r.receivedAt)
        .Run();
  }

  // Ordered by change number, not by arrival, so the player's changes can be followed in sequence
  // even if received_at is out of step.
  std::vector<SyncRecord> SyncLog(std::int64_t userId) override {
    auto q = mDb.Prepare(
        "SELECT user_id, change_begin, change_end, command, money_claim, chips_claim, booked_cents, booked_chips, "
        "received_at FROM sync_log WHERE user_id = ? ORDER BY change_begin");
    q.Bind(userId);
    std::vector<SyncRecord> records;
    while (q.Step()) {
      records.push_back({q.Int(0), q.Int(1), q.Int(2), q.Text(3), q.Text(4), q.Text(5), q.Int(6), q.Int(7), q.Int(8)});
    }
    return records;
  }

  // Writes the entry and adds the same amounts to the running balance, so that GetBalance and
  // LedgerSum agree. Amounts are signed: a balance of 500 cents and an entry of -200 leave 300.
  // Both statements must stay in one transaction, or a failure between them would part the balance
  // from the ledger.
  void AppendLedger(const LedgerEntry& e) override {
    mDb.Prepare(
           "INSERT INTO ledger (user_id, change_begin, change_end, cents, chips, reason, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(e.userId)
        .Bind(e.changeBegin)
        .Bind(e.changeEnd)
        .Bind(e.cents)
        .Bind(e.chips)
        .Bind(e.reason)
        .Bind(e.createdAt)
        .Run();
    // The database does the addition, so no balance read earlier can be written back over it.
    // Nothing here stops a balance from going below zero; a caller that minds has to check first.
    mDb.Prepare("UPDATE balances SET cents = cents + ?, chips = chips + ? WHERE user_id = ?")
        .Bind(e.cents)
        .Bind(e.chips)
        .Bind(e.userId)
        .Run();
  }

  std::vector<LedgerEntry> Ledger(std::int64_t userId) override {
    auto q = mDb.Prepare(
        "SELECT entry_id, user_id, change_begin, change_end, cents, chips, reason, created_at FROM ledger "
        "WHERE user_id = ? ORDER BY entry_id");
    q.Bind(userId);
    std::vector<LedgerEntry> entries;
    while (q.Step()) entries.push_back({q.Int(0), q.Int(1), q.Int(2), q.Int(3), q.Int(4), q.Int(5), q.Text(6), q.Int(7)});
    return entries;
  }

  // Reads the running balance, one row, instead of adding up the ledger. A user without a balance
  // row gets a default Balance, not an error.
  Balance GetBalance(std::int64_t userId) override {
    auto q = mDb.Prepare("SELECT cents, chips FROM balances WHERE user_id = ?");
    q.Bind(userId);
    if (!q.Step()) return {};
    return {q.Int(0), q.Int(1)};
  }

  // Works the balance out afresh from the entries, as a cross-check on GetBalance.
  Balance LedgerSum(std::int64_t userId) override {
    // SUM over no rows is NULL, so COALESCE turns it into 0 for a user without entries.
    auto q = mDb.Prepare("SELECT COALESCE(SUM(cents), 0), COALESCE(SUM(chips), 0) FROM ledger WHERE user_id = ?");
    q.Bind(userId);
    q.Step();
    return {q.Int(0), q.Int(1)};
  }

  void AddDiscrepancy(const Discrepancy& d) override {
    mDb.Prepare(
           "INSERT INTO discrepancies (user_id, change_begin, change_end, kind, claimed, computed, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(d.userId)
        .Bind(d.changeBegin)
        .Bind(d.changeEnd)
        .Bind(d.kind)
        .Bind(d.claimed)
        .Bind(d.computed)
        .Bind(d.createdAt)
        .Run();
  }

  // Newest first, for one user or, without a user id, for all.
  std::vector<Discrepancy> Discrepancies(std::optional<std::int64_t> userId, int limit) override {
    auto q = mDb.Prepare(
        "SELECT id, user_id, change_begin, change_end, kind, claimed, computed, created_at FROM discrepancies "
        "WHERE (? = 0 OR user_id = ?) ORDER BY id DESC LIMIT ?");
    // The first value is a switch, not an id: no user binds 0, 0 and the first half of the OR lets
    // every row through, while user 42 binds 1, 42 and only that user's rows match. Keeping the
    // switch apart means a given id of 0 still filters.
    q.Bind(userId ? 1 : 0).Bind(userId.value_or(0)).Bind(limit);
    std::vector<Discrepancy> found;
    while (q.Step()) found.push_back({q.Int(0), q.Int(1), q.Int(2), q.Int(3), q.Text(4), q.Text(5), q.Text(6), q.Int(7)});
    return found;
  }

  // ON CONFLICT DO NOTHING drops a row that would repeat a unique key, so a refusal reported again
  // keeps its first record and raises no error.
  void AddRefusal(const RefusalRecord& r) override {
    mDb.Prepare(
           "INSERT INTO refusals (user_id, change_begin, change_end, change, code, reason, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING")
        .Bind(r.userId)
        .Bind(r.changeBegin)
        .Bind(r.changeEnd)
        .Bind(r.change)
        .Bind(r.code)
        .Bind(r.reason)
        .Bind(r.createdAt)
        .Run();
  }

  // Uses the same switch and filter as Discrepancies, so the order of the three bound values
  // matters here too.
  std::vector<RefusalRecord> Refusals(std::optional<std::int64_t> userId, int limit) override {
    auto q = mDb.Prepare(
        "SELECT id, user_id, change_begin, change_end, change, code, reason, created_at FROM refusals "
        "WHERE (? = 0 OR user_id = ?) ORDER BY id DESC LIMIT ?");
    q.Bind(userId ? 1 : 0).Bind(userId.value_or(0)).Bind(limit);
    std::vector<RefusalRecord> found;
    while (q.Step()) {
      // Braces refuse narrowing, so the code needs the cast to int; the values follow the order of
      // the SELECT list and of the fields.
      found.push_back({q.Int(0), q.Int(1), q.Int(2), q.Int(3), q.Int(4), static_cast<int>(q.Int(5)), q.Text(6), q.Int(7)});
    }
    return found;
  }

  std::int64_t AddMessage(const Message& m) override {
    auto q = mDb.Prepare("INSERT INTO messages (user_id, type, data, ref, created_at) VALUES (?, ?, ?, ?, ?) RETURNING id");
    q.Bind(m.userId).Bind(m.type).Bind(m.data).Bind(m.ref).Bind(m.createdAt);
    return InsertedId(q);
  }

  // Oldest id first. Being paid plays no part here: marked_at and paid_at are set separately.
  std::vector<Message> UnreadMessages(std::int64_t userId) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_MESSAGE_COLUMNS
                          " FROM messages WHERE user_id = ? AND marked_at = 0 ORDER BY id");
    q.Bind(userId);
    std::vector<Message> messages;
    while (q.Step()) messages.push_back(ReadMessage(q));
    return messages;
  }

  // Answers whether the message exists and belongs to this user, not whether this call marked it.
  // Marking at 100 and again at 200 returns true both times and keeps 100, so a repeated request
  // does no harm.
  bool MarkMessage(std::int64_t userId, std::int64_t messageId, std::int64_t at) override {
    auto q = mDb.Prepare("SELECT marked_at FROM messages WHERE id = ? AND user_id = ?");
    q.Bind(messageId).Bind(userId);
    if (!q.Step()) return false;
    if (q.Int(0) == 0) {
      mDb.Prepare("UPDATE messages SET marked_at = ? WHERE id = ?").Bind(at).Bind(messageId).Run();
    }
    return true;
  }

  // Lists messages of one type that still wait for payment, read or unread.
  std::vector<Message> UnpaidMessages(std::int64_t userId, std::string_view type) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_MESSAGE_COLUMNS
                          " FROM messages WHERE user_id = ? AND type = ? AND paid_at = 0 ORDER BY id");
    q.Bind(userId).Bind(type);
    std::vector<Message> messages;
    while (q.Step()) messages.push_back(ReadMessage(q));
    return messages;
  }

  // A nonzero time takes the message out of UnpaidMessages. To keep a payment from being made
  // twice, this belongs in the same transaction as the booking.
  void MarkMessagePaid(std::int64_t messageId, std::int64_t at) override {
    mDb.Prepare("UPDATE messages SET paid_at = ? WHERE id = ?").Bind(at).Bind(messageId).Run();
  }

  void AddAdReport(const AdReport& r) override {
    mDb.Prepare("INSERT INTO ad_reports (user_id, type, network_id, network_name, reported_at) VALUES (?, ?, ?, ?, ?)")
        .Bind(r.userId)
        .Bind(r.type)
        .Bind(r.networkId)
        .Bind(r.networkName)
        .Bind(r.reportedAt)
        .Run();
  }

  void AddAdRevenue(const AdRevenue& r) override {
    mDb.Prepare(
           "INSERT INTO ad_revenue (af_id, bundle_id, network_id, ad_source, type, revenue, reported_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(r.afId)
        .Bind(r.bundleId)
        .Bind(r.networkId)
        .Bind(r.adSource)
        .Bind(r.type)
        .Bind(r.revenue)
        .Bind(r.reportedAt)
        .Run();
  }

  std::int64_t CountAdRevenue() override {
    auto q = mDb.Prepare("SELECT COUNT(*) FROM ad_revenue");
    q.Step();
    return q.Int(0);
  }

  // One page of accounts by ascending user id; limit 50 with offset 100 skips the first 100
  // accounts. The LEFT JOIN keeps players who have no saved state yet, and COALESCE gives them a
  // last change of 0. The subquery counts each player's discrepancies without multiplying rows, as
  // a further join would.
  std::vector<PlayerSummary> Players(int limit, int offset) override {
    auto q = mDb.Prepare(
        "SELECT a.user_id, a.udid, a.created_at, a.login_days, COALESCE(g.last_change, 0), b.cents, b.chips, "
        "(SELECT COUNT(*) FROM discrepancies d WHERE d.user_id = a.user_id) "
        "FROM accounts a JOIN balances b ON b.user_id = a.user_id "
        "LEFT JOIN game_states g ON g.user_id = a.user_id ORDER BY a.user_id LIMIT ? OFFSET ?");
    q.Bind(limit).Bind(offset);
    std::vector<PlayerSummary> players;
    while (q.Step()) {
      players.push_back({q.Int(0), q.Text(1), q.Int(2), static_cast<int>(q.Int(3)), q.Int(4), {q.Int(5), q.Int(6)}, q.Int(7)});
    }
    return players;
  }

  // Adds up the running balances, not the ledger; the first number is the count of balance rows,
  // one for each created account.
  LedgerTotals Totals() override {
    auto q = mDb.Prepare("SELECT COUNT(*), COALESCE(SUM(cents), 0), COALESCE(SUM(chips), 0) FROM balances");
    q.Step();
    return {q.Int(0), q.Int(1), q.Int(2)};
  }

  // Proves more than a live connection: the version table must exist and hold a row, or this
  // throws.
  void Ping() override {
    auto q = mDb.Prepare("SELECT version FROM schema_version");
    if (!q.Step()) throw StoreError("the database has no schema version");
  }

  // Lets several nodes agree on one seed. The first offer is stored under id 1, later ones run
  // into that row and are dropped, and each caller gets the stored value. If one node offers 5 and
  // another then offers 9, both end up with 5.
  std::uint64_t SharedSeed(std::uint64_t offered) override {
    // The databases' integers are signed 64-bit: the seed is kept as its bit pattern.
    mDb.Prepare("INSERT INTO shared_seed (id, seed) VALUES (1, ?) ON CONFLICT DO NOTHING")
        .Bind(static_cast<std::int64_t>(offered))
        .Run();
    // Read back even after a successful insert, because the caller can't tell whether its own
    // offer was the one kept.
    auto q = mDb.Prepare("SELECT seed FROM shared_seed WHERE id = 1");
    q.Step();
    return static_cast<std::uint64_t>(q.Int(0));
  }

  // A draw that runs into a unique key is dropped silently, so the numbers stored first stand. Use
  // LottoDraws to learn which numbers count.
  void InsertLottoDraw(const LottoDrawRecord& d) override {
    mDb.Prepare("INSERT INTO lotto_draws (day, numbers, made_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING")
        .Bind(d.day)
        .Bind(d.numbers)
        .Bind(d.madeAt)
        .Run();
  }

  // fromDay itself is included, and days come in ascending order.
  std::vector<LottoDrawRecord> LottoDraws(std::int64_t fromDay) override {
    auto q = mDb.Prepare("SELECT day, numbers, made_at FROM lotto_draws WHERE day >= ? ORDER BY day");
    q.Bind(fromDay);
    std::vector<LottoDrawRecord> draws;
    while (q.Step()) draws.push_back({q.Int(0), q.Text(1), q.Int(2)});
    return draws;
  }

  // Keeps one ticket per user and day. Saving again replaces the numbers, both flags and the paid
  // amounts, so to settle a ticket pass the whole record, not just what changed. The paid amounts
  // are only noted here; crediting them is a separate ledger entry.
  void SaveLottoTicket(const LottoTicketRecord& t) override {
    mDb.Prepare(
           "INSERT INTO lotto_tickets (day, user_id, numbers, settled, second_chance, paid_chips, paid_cents, "
           "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (day, user_id) DO UPDATE SET "
           "numbers = excluded.numbers, settled = excluded.settled, second_chance = excluded.second_chance, "
           "paid_chips = excluded.paid_chips, paid_cents = excluded.paid_cents, updated_at = excluded.updated_at")
        .Bind(t.day)
        .Bind(t.userId)
        .Bind(t.numbers)
        .Bind(t.settled ? 1 : 0)
        .Bind(t.secondChance ? 1 : 0)
        .Bind(t.paidChips)
        .Bind(t.paidCents)
        .Bind(t.updatedAt)
        .Run();
  }

  // All tickets of one day, settled or not, in order of user id, so repeated runs go through them
  // in the same order.
  std::vector<LottoTicketRecord> LottoTickets(std::int64_t day) override {
    auto q = mDb.Prepare(
        "SELECT day, user_id, numbers, settled, second_chance, paid_chips, paid_cents, updated_at "
        "FROM lotto_tickets WHERE day = ? ORDER BY user_id");
    q.Bind(day);
    std::vector<LottoTicketRecord> tickets;
    while (q.Step()) {
      tickets.push_back({q.Int(0), q.Int(1), q.Text(2), q.Int(3) != 0, q.Int(4) != 0, q.Int(5), q.Int(6), q.Int(7)});
    }
    return tickets;
  }

 private:
  // Borrowed, not owned: the connection must outlive this object, and mCash holds a reference to
  // the same one.
  Db& mDb;
  SqlCashTx<Db> mCash;
};

}  // namespace pegfall::server::sql
