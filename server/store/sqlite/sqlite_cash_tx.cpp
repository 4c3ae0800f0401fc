/*
 * Reads and writes the rows of cash-outs, verification codes, wallets and outbox messages over one
 * SqliteDb connection. Each table has a column list and a reader function that belong together:
 * the SELECTs splice in the list, and the reader turns the current row into a struct by position.
 * Lookups give nullopt when no row matches, while SQL failures surface as StoreError thrown from
 * Query. No method opens or commits a transaction, so a change made of several calls is atomic
 * only inside one that is already open on the connection.
 */
#include "server/store/sqlite/sqlite_cash_tx.h"

#include "server/store/sqlite/sqlite_db.h"

namespace pegfall::server {


namespace {

// The order is a contract with ReadCashOut, which reads by index: status is column 10 and
// closed_at is 13. A column put in the middle shifts each later index, so change both together.
#define PEGFALL_CASH_COLUMNS                                                                                   \
  "id, user_id, cash_id, name, out_amount, currency, held, phone, address, request_key, status, reference, " \
  "created_at, closed_at"

// Needs a query whose Step has just returned true. Enums are stored as their integer values, so
// renumbering CashCurrency or CashStatus would change what existing rows mean.
CashOut ReadCashOut(const Query& q) {
  CashOut c;
  c.id = q.Int(0);
  c.userId = q.Int(1);
  c.cashId = q.Int(2);
  c.name = q.Text(3);
  c.outAmount = q.Text(4);
  c.currency = static_cast<CashCurrency>(q.Int(5));
  c.held = q.Int(6);
  c.phone = q.Text(7);
  c.address = q.Text(8);
  c.requestKey = q.Text(9);
  c.status = static_cast<CashStatus>(q.Int(10));
  c.reference = q.Text(11);
  c.createdAt = q.Int(12);
  c.closedAt = q.Int(13);
  return c;
}

#define PEGFALL_CODE_COLUMNS "id, user_id, channel, target, code_hash, created_at, expires_at, checks, used_at"

// The braces fill VerificationCode in its declared field order, so that order, the column list and
// these indexes must all agree.
VerificationCode ReadCode(const Query& q) {
  return {q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Text(4), q.Int(5), q.Int(6), static_cast<int>(q.Int(7)),
          q.Int(8)};
}

#define PEGFALL_WALLET_COLUMNS "user_id, email, validated, ready, details, updated_at"

Wallet ReadWallet(const Query& q) { return {q.Int(0), q.Text(1), q.Int(2) != 0, q.Int(3) != 0, q.Text(4), q.Int(5)}; }

#define PEGFALL_OUTBOX_COLUMNS "id, channel, recipient, subject, body, created_at, sent_at, attempts, last_error"

OutboxEntry ReadOutbox(const Query& q) {
  return {q.Int(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4), q.Int(5), q.Int(6), static_cast<int>(q.Int(7)),
          q.Text(8)};
}

// Collects the rows of a bound query in the order its SQL gives; no rows yields an empty vector.
// The reader must copy what it needs, as SQLite's column data lasts only until the next Step.
template <class T, class Reader>
std::vector<T> All(Query& q, Reader read) {
  std::vector<T> rows;
  while (q.Step()) rows.push_back(read(q));
  return rows;
}

}  // namespace

// reference and closed_at are left out and take their defaults, '' and 0. A second row with the
// same user_id and request_key breaks the table's UNIQUE rule, so Run throws and no id is
// returned.
std::int64_t SqliteCashTx::AddCashOut(const CashOut& c) {
  mDb.Prepare(
         "INSERT INTO cash_outs (user_id, cash_id, name, out_amount, currency, held, phone, address, request_key, "
         "status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(c.userId)
      .Bind(c.cashId)
      .Bind(c.name)
      .Bind(c.outAmount)
      .Bind(static_cast<int>(c.currency))
      .Bind(c.held)
      .Bind(c.phone)
      .Bind(c.address)
      .Bind(c.requestKey)
      .Bind(static_cast<int>(c.status))
      .Bind(c.createdAt)
      .Run();
  // Must directly follow the INSERT: another insert on this connection in between would change the
  // answer.
  return mDb.LastInsertId();
}

std::optional<CashOut> SqliteCashTx::FindCashOut(std::int64_t id) {
  Query q = mDb.Prepare("SELECT " PEGFALL_CASH_COLUMNS " FROM cash_outs WHERE id = ?");
  q.Bind(id);
  if (!q.Step()) return std::nullopt;
  return ReadCashOut(q);
}

// The UNIQUE pair in the table means at most one row can match, so a repeated request can be
// recognised before AddCashOut would throw.
std::optional<CashOut> SqliteCashTx::FindCashOutByKey(std::int64_t userId, std::string_view requestKey) {
  Query q = mDb.Prepare("SELECT " PEGFALL_CASH_COLUMNS " FROM cash_outs WHERE user_id = ? AND request_key = ?");
  q.Bind(userId).Bind(requestKey);
  if (!q.Step()) return std::nullopt;
  return ReadCashOut(q);
}

std::vector<CashOut> SqliteCashTx::CashOuts(std::int64_t userId) {
  Query q = mDb.Prepare("SELECT " PEGFALL_CASH_COLUMNS " FROM cash_outs WHERE user_id = ? ORDER BY id");
  q.Bind(userId);
  return All<CashOut>(q, ReadCashOut);
}

// Oldest id first, so a limited batch takes the earliest rows; the index on (status, id) serves
// both the filter and the order. SQLite treats a negative limit as no limit.
std::vector<CashOut> SqliteCashTx::CashOutsIn(CashStatus status, int limit) {
  Query q = mDb.Prepare("SELECT " PEGFALL_CASH_COLUMNS " FROM cash_outs WHERE status = ? ORDER BY id LIMIT ?");
  q.Bind(static_cast<int>(status)).Bind(limit);
  return All<CashOut>(q, ReadCashOut);
}

// Lets a cash-out leave Pending once. With id 7 pending, a call with Failed stores the status,
// reference and time; a second call for 7 finds Failed, returns false and leaves the first result
// as it was.
bool SqliteCashTx::CloseCashOut(std::int64_t id, CashStatus status, std::string_view reference, std::int64_t at) {
  Query check = mDb.Prepare("SELECT status FROM cash_outs WHERE id = ?");
  check.Bind(id);
  // The column may be read only when Step found a row, so the test for an unknown id has to come
  // first.
  if (!check.Step() || check.Int(0) != static_cast<int>(CashStatus::Pending)) return false;
  mDb.Prepare("UPDATE cash_outs SET status = ?, reference = ?, closed_at = ? WHERE id = ?")
      .Bind(static_cast<int>(status))
      .Bind(reference)
      .Bind(at)
      .Bind(id)
      .Run();
  return true;
}

// Everything but Failed counts, so pending cash-outs take part too: rows that are Pending, Failed
// and Pending give 2.
std::int64_t SqliteCashTx::CountLiveCashOuts(std::int64_t cashId) {
  Query q = mDb.Prepare("SELECT COUNT(*) FROM cash_outs WHERE cash_id = ? AND status != ?");
  q.Bind(cashId).Bind(static_cast<int>(CashStatus::Failed));
  // COUNT(*) without GROUP BY yields exactly one row, even for a count of 0, so the result of Step
  // needs no test.
  q.Step();
  return q.Int(0);
}

std::int64_t SqliteCashTx::AddCode(const VerificationCode& c) {
  mDb.Prepare(
         "INSERT INTO verification_codes (user_id, channel, target, code_hash, created_at, expires_at) "
         "VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(c.userId)
      .Bind(c.channel)
      .Bind(c.target)
      .Bind(c.codeHash)
      .Bind(c.createdAt)
      .Bind(c.expiresAt)
      .Run();
  return mDb.LastInsertId();
}

// The highest id wins, even if that code has expired or been used; expires_at, checks and used_at
// come back for the caller to judge.
std::optional<VerificationCode> SqliteCashTx::LatestCode(std::int64_t userId, std::string_view channel,
                                                         std::string_view target) {
  Query q = mDb.Prepare("SELECT " PEGFALL_CODE_COLUMNS
                        " FROM verification_codes WHERE user_id = ? AND channel = ? AND target = ? "
                        "ORDER BY id DESC LIMIT 1");
  q.Bind(userId).Bind(channel).Bind(target);
  if (!q.Step()) return std::nullopt;
  return ReadCode(q);
}

// Matches without a user id, so the returned row is what tells whose code it is.
std::optional<VerificationCode> SqliteCashTx::FindCodeByHash(std::string_view channel, std::string_view codeHash) {
  Query q = mDb.Prepare("SELECT " PEGFALL_CODE_COLUMNS
                        " FROM verification_codes WHERE channel = ? AND code_hash = ? ORDER BY id DESC LIMIT 1");
  q.Bind(channel).Bind(codeHash);
  if (!q.Step()) return std::nullopt;
  return ReadCode(q);
}

// The bound is strict: codes created at 100 and 160 with since = 100 count as 1. Used and expired
// codes count too.
int SqliteCashTx::CountCodesSince(std::string_view channel, std::string_view target, std::int64_t since) {
  Query q = mDb.Prepare(
      "SELECT COUNT(*) FROM verification_codes WHERE channel = ? AND target = ? AND created_at > ?");
  q.Bind(channel).Bind(target).Bind(since);
  q.Step();
  return static_cast<int>(q.Int(0));
}

// The addition happens inside the UPDATE, so a count read earlier cannot overwrite a newer one.
void SqliteCashTx::CountCheck(std::int64_t codeId) {
  mDb.Prepare("UPDATE verification_codes SET checks = checks + 1 WHERE id = ?").Bind(codeId).Run();
}

// The row stays after use, so it still counts in CountCodesSince.
void SqliteCashTx::UseCode(std::int64_t codeId, std::int64_t at) {
  mDb.Prepare("UPDATE verification_codes SET used_at = ? WHERE id = ?").Bind(at).Bind(codeId).Run();
}

std::optional<Wallet> SqliteCashTx::FindWallet(std::int64_t userId) {
  Query q = mDb.Prepare("SELECT " PEGFALL_WALLET_COLUMNS " FROM wallets WHERE user_id = ?");
  q.Bind(userId);
  if (!q.Step()) return std::nullopt;
  return ReadWallet(q);
}

// Comparing with 1 is enough because SaveWallet stores the flag as exactly 1 or 0.
std::optional<Wallet> SqliteCashTx::FindValidatedWallet(std::string_view email) {
  Query q = mDb.Prepare("SELECT " PEGFALL_WALLET_COLUMNS " FROM wallets WHERE email = ? AND validated = 1 LIMIT 1");
  q.Bind(email);
  if (!q.Step()) return std::nullopt;
  return ReadWallet(q);
}

// Inserts the user's first wallet or replaces every other field of the existing one, since user_id
// is the primary key. A caller changing one field must pass the rest with their current values, or
// they are overwritten.
void SqliteCashTx::SaveWallet(const Wallet& w) {
  mDb.Prepare(
         "INSERT INTO wallets (user_id, email, validated, ready, details, updated_at) VALUES (?, ?, ?, ?, ?, ?) "
         "ON CONFLICT (user_id) DO UPDATE SET email = excluded.email, validated = excluded.validated, "
         "ready = excluded.ready, details = excluded.details, updated_at = excluded.updated_at")
      .Bind(w.userId)
      .Bind(w.email)
      .Bind(w.validated ? 1 : 0)
      .Bind(w.ready ? 1 : 0)
      .Bind(w.details)
      .Bind(w.updatedAt)
      .Run();
}

// sent_at is left at its default of 0, which is what puts the entry in PendingOutbox.
std::int64_t SqliteCashTx::AddOutbox(const OutboxEntry& e) {
  mDb.Prepare("INSERT INTO outbox (channel, recipient, subject, body, created_at) VALUES (?, ?, ?, ?, ?)")
      .Bind(e.channel)
      .Bind(e.recipient)
      .Bind(e.subject)
      .Bind(e.body)
      .Bind(e.createdAt)
      .Run();
  return mDb.LastInsertId();
}

// Entries whose earlier attempts failed are included, since MarkAttempt leaves sent_at at 0.
std::vector<OutboxEntry> SqliteCashTx::PendingOutbox(int limit) {
  Query q = mDb.Prepare("SELECT " PEGFALL_OUTBOX_COLUMNS " FROM outbox WHERE sent_at = 0 ORDER BY id LIMIT ?");
  q.Bind(limit);
  return All<OutboxEntry>(q, ReadOutbox);
}

std::vector<OutboxEntry> SqliteCashTx::Outbox(int limit) {
  Query q = mDb.Prepare("SELECT " PEGFALL_OUTBOX_COLUMNS " FROM outbox ORDER BY id DESC LIMIT ?");
  q.Bind(limit);
  return All<OutboxEntry>(q, ReadOutbox);
}

// A nonzero time is what takes the entry out of PendingOutbox, so `at` must not be 0. The body is
// emptied in the same statement, so the text of a sent message is not kept in its row.
void SqliteCashTx::MarkSent(std::int64_t id, std::int64_t at) {
  mDb.Prepare("UPDATE outbox SET sent_at = ?, body = '', last_error = '' WHERE id = ?").Bind(at).Bind(id).Run();
}

// The body and sent_at stay untouched so the entry can be tried again; only the newest error is
// kept.
void SqliteCashTx::MarkAttempt(std::int64_t id, std::string_view error) {
  mDb.Prepare("UPDATE outbox SET attempts = attempts + 1, last_error = ? WHERE id = ?").Bind(error).Bind(id).Run();
}

}  // namespace pegfall::server
