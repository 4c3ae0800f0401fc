/*
 * Keeps cash-outs, verification codes, wallets and an outbox in four tables on behalf of a store
 * transaction. A call prepares a statement on the shared connection, binds its values in
 * placeholder order, then either runs it or hands its rows to a reader that builds a struct.
 * Readers go by column position, so each column macro and its reader form a pair. Nothing is
 * cached: answers come from the tables as the current transaction sees them. An outbox entry goes
 * from AddOutbox through ClaimOutbox to MarkSent, or to MarkAttempt, which frees it for another
 * try.
 */
#pragma once
// CashTx in the SQL both backends speak, on the connection of a store
// transaction (see sql_store_tx.h for what `Db` offers).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "server/store/store.h"

namespace pegfall::server::sql {

// The order is a contract with ReadCashOut: id is position 0, closed_at is 13, and a column put in
// between shifts every index after it.
#define PEGFALL_CASH_COLUMNS                                                                                   \
  "id, user_id, cash_id, name, out_amount, currency, held, phone, address, request_key, status, reference, " \
  "created_at, closed_at"

template <class Q>
CashOut ReadCashOut(const Q& q) {
  CashOut c;
  c.id = q.Int(0);
  c.userId = q.Int(1);
  c.cashId = q.Int(2);
  c.name = q.Text(3);
  c.outAmount = q.Text(4);
  // Enums are stored as their integer values, so renumbering CashCurrency or CashStatus would
  // change what existing rows mean.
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

template <class Q>
VerificationCode ReadCode(const Q& q) {
  // Braces fill the fields in declaration order and refuse narrowing, hence the cast to int; the
  // fields of VerificationCode must stay in column order.
  return {q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Text(4), q.Int(5), q.Int(6), static_cast<int>(q.Int(7)),
          q.Int(8)};
}

#define PEGFALL_WALLET_COLUMNS "user_id, email, validated, ready, details, updated_at"

template <class Q>
Wallet ReadWallet(const Q& q) { return {q.Int(0), q.Text(1), q.Int(2) != 0, q.Int(3) != 0, q.Text(4), q.Int(5)}; }

#define PEGFALL_OUTBOX_COLUMNS "id, channel, recipient, subject, body, created_at, sent_at, attempts, last_error"

template <class Q>
OutboxEntry ReadOutbox(const Q& q) {
  return {q.Int(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4), q.Int(5), q.Int(6), static_cast<int>(q.Int(7)),
          q.Text(8)};
}

// Steps until no row is ready and calls read once per row, keeping the statement's order; no rows
// gives an empty vector. T can't be deduced from the arguments, so callers name it. Values must be
// bound beforehand.
template <class T, class Q, class Reader>
std::vector<T> All(Q& q, Reader read) {
  std::vector<T> rows;
  while (q.Step()) rows.push_back(read(q));
  return rows;
}


/// A new row's id, from a statement ending in "RETURNING id".
template <class Q>
std::int64_t InsertedId(Q& q) {
  // This Step carries out the insert, so everything must be bound by now.
  if (!q.Step()) throw StoreError("an insert returned no id");
  // Int reads the row that Step made ready, so the id is copied out before Run touches the query
  // again.
  const std::int64_t id = q.Int(0);
  q.Run();
  return id;
}

template <class Db>
class SqlCashTx final : public CashTx {
 public:
  explicit SqlCashTx(Db& db) : mDb(db) {}

  // reference and closed_at aren't given here and take their column defaults until CloseCashOut
  // sets them. Only a row stored as Pending can be closed later.
  std::int64_t AddCashOut(const CashOut& c) override {
    auto q = mDb.Prepare(
           "INSERT INTO cash_outs (user_id, cash_id, name, out_amount, currency, held, phone, address, request_key, "
           "status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
    q.Bind(c.userId)
        .Bind(c.cashId)
        .Bind(c.name)
        .Bind(c.outAmount)
        .Bind(static_cast<int>(c.currency))
        .Bind(c.held)
        .Bind(c.phone)
        .Bind(c.address)
        .Bind(c.requestKey)
        .Bind(static_cast<int>(c.status))
        .Bind(c.createdAt);
    return InsertedId(q);
  }

  std::optional<CashOut> FindCashOut(std::int64_t id) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_CASH_COLUMNS " FROM cash_outs WHERE id = ?");
    q.Bind(id);
    if (!q.Step()) return std::nullopt;
    return ReadCashOut(q);
  }

  // Finds the cash-out an earlier request with this key has stored. The user is part of the
  // search, so the same key under another user doesn't match.
  std::optional<CashOut> FindCashOutByKey(std::int64_t userId, std::string_view requestKey) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_CASH_COLUMNS " FROM cash_outs WHERE user_id = ? AND request_key = ?");
    q.Bind(userId).Bind(requestKey);
    if (!q.Step()) return std::nullopt;
    return ReadCashOut(q);
  }

  std::vector<CashOut> CashOuts(std::int64_t userId) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_CASH_COLUMNS " FROM cash_outs WHERE user_id = ? ORDER BY id");
    q.Bind(userId);
    return All<CashOut>(q, [](const auto& row) { return ReadCashOut(row); });
  }

  std::vector<CashOut> CashOutsIn(CashStatus status, int limit) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_CASH_COLUMNS " FROM cash_outs WHERE status = ? ORDER BY id LIMIT ?");
    q.Bind(static_cast<int>(status)).Bind(limit);
    return All<CashOut>(q, [](const auto& row) { return ReadCashOut(row); });
  }

  // Closes a cash-out that is still Pending; an unknown id or any other status gives false and
  // changes nothing, so the first close's reference and time stay. The check and the update are
  // two statements and count on a transaction that keeps other writers from coming between them,
  // as the PostgreSQL Write does.
  bool CloseCashOut(std::int64_t id, CashStatus status, std::string_view reference, std::int64_t at) override {
    auto check = mDb.Prepare("SELECT status FROM cash_outs WHERE id = ?");
    check.Bind(id);
    if (!check.Step() || check.Int(0) != static_cast<int>(CashStatus::Pending)) return false;
    mDb.Prepare("UPDATE cash_outs SET status = ?, reference = ?, closed_at = ? WHERE id = ?")
        .Bind(static_cast<int>(status))
        .Bind(reference)
        .Bind(at)
        .Bind(id)
        .Run();
    return true;
  }

  // Everything but Failed counts: one Pending, one Failed and one row in another status give 2.
  std::int64_t CountLiveCashOuts(std::int64_t cashId) override {
    auto q = mDb.Prepare("SELECT COUNT(*) FROM cash_outs WHERE cash_id = ? AND status != ?");
    q.Bind(cashId).Bind(static_cast<int>(CashStatus::Failed));
    // COUNT without GROUP BY yields exactly one row, 0 when nothing matches, so the result of Step
    // needs no test.
    q.Step();
    return q.Int(0);
  }

  std::int64_t AddCode(const VerificationCode& c) override {
    auto q = mDb.Prepare(
           "INSERT INTO verification_codes (user_id, channel, target, code_hash, created_at, expires_at) "
           "VALUES (?, ?, ?, ?, ?, ?) RETURNING id");
    q.Bind(c.userId)
        .Bind(c.channel)
        .Bind(c.target)
        .Bind(c.codeHash)
        .Bind(c.createdAt)
        .Bind(c.expiresAt);
    return InsertedId(q);
  }

  // Gives the newest row by id even if it is used or expired; the caller judges by the used_at,
  // expires_at and checks it carries.
  std::optional<VerificationCode> LatestCode(std::int64_t userId, std::string_view channel,
                                                           std::string_view target) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_CODE_COLUMNS
                          " FROM verification_codes WHERE user_id = ? AND channel = ? AND target = ? "
                          "ORDER BY id DESC LIMIT 1");
    q.Bind(userId).Bind(channel).Bind(target);
    if (!q.Step()) return std::nullopt;
    return ReadCode(q);
  }

  std::optional<VerificationCode> FindCodeByHash(std::string_view channel, std::string_view codeHash) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_CODE_COLUMNS
                          " FROM verification_codes WHERE channel = ? AND code_hash = ? ORDER BY id DESC LIMIT 1");
    q.Bind(channel).Bind(codeHash);
    if (!q.Step()) return std::nullopt;
    return ReadCode(q);
  }

  // The bound is exclusive: with since = 1000 a code created at 1000 is left out and one at 1001
  // counts. Used and expired codes count too.
  int CountCodesSince(std::string_view channel, std::string_view target, std::int64_t since) override {
    auto q = mDb.Prepare(
        "SELECT COUNT(*) FROM verification_codes WHERE channel = ? AND target = ? AND created_at > ?");
    q.Bind(channel).Bind(target).Bind(since);
    q.Step();
    return static_cast<int>(q.Int(0));
  }

  void CountCheck(std::int64_t codeId) override {
    mDb.Prepare("UPDATE verification_codes SET checks = checks + 1 WHERE id = ?").Bind(codeId).Run();
  }

  void UseCode(std::int64_t codeId, std::int64_t at) override {
    mDb.Prepare("UPDATE verification_codes SET used_at = ? WHERE id = ?").Bind(at).Bind(codeId).Run();
  }

  std::optional<Wallet> FindWallet(std::int64_t userId) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_WALLET_COLUMNS " FROM wallets WHERE user_id = ?");
    q.Bind(userId);
    if (!q.Step()) return std::nullopt;
    return ReadWallet(q);
  }

  std::optional<Wallet> FindValidatedWallet(std::string_view email) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_WALLET_COLUMNS " FROM wallets WHERE email = ? AND validated = 1 LIMIT 1");
    q.Bind(email);
    if (!q.Step()) return std::nullopt;
    return ReadWallet(q);
  }

  // Keeps one row per user: a later save replaces every field, with excluded standing for the new
  // values. To change one field, pass the others as they were.
  void SaveWallet(const Wallet& w) override {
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

  std::int64_t AddOutbox(const OutboxEntry& e) override {
    auto q = mDb.Prepare("INSERT INTO outbox (channel, recipient, subject, body, created_at) VALUES (?, ?, ?, ?, ?) RETURNING id");
    q.Bind(e.channel)
        .Bind(e.recipient)
        .Bind(e.subject)
        .Bind(e.body)
        .Bind(e.createdAt);
    return InsertedId(q);
  }

  // sent_at = 0 means not sent yet. Claims aren't looked at, so an entry held by another sender
  // can be listed; ClaimOutbox settles who gets it.
  std::vector<OutboxEntry> PendingOutbox(int limit) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_OUTBOX_COLUMNS " FROM outbox WHERE sent_at = 0 ORDER BY id LIMIT ?");
    q.Bind(limit);
    return All<OutboxEntry>(q, [](const auto& row) { return ReadOutbox(row); });
  }

  std::vector<OutboxEntry> Outbox(int limit) override {
    auto q = mDb.Prepare("SELECT " PEGFALL_OUTBOX_COLUMNS " FROM outbox ORDER BY id DESC LIMIT ?");
    q.Bind(limit);
    return All<OutboxEntry>(q, [](const auto& row) { return ReadOutbox(row); });
  }

  // Takes an unsent entry until the given time. Test and change are one UPDATE, and RETURNING
  // yields a row only if it matched, so true means the claim is held. A claim until 500 blocks a
  // call with now = 499 and gives way at now = 500, so an entry whose sender died becomes free
  // again.
  bool ClaimOutbox(std::int64_t id, std::int64_t now, std::int64_t until) override {
    auto q = mDb.Prepare(
        "UPDATE outbox SET claimed_until = ? WHERE id = ? AND sent_at = 0 AND claimed_until <= ? RETURNING id");
    q.Bind(until).Bind(id).Bind(now);
    return q.Step();
  }

  // Empties the body once it is no longer needed for sending; the row itself stays, so Outbox
  // still lists it.
  void MarkSent(std::int64_t id, std::int64_t at) override {
    mDb.Prepare("UPDATE outbox SET sent_at = ?, body = '', last_error = '' WHERE id = ?").Bind(at).Bind(id).Run();
  }

  // Setting claimed_until to 0 ends the claim early, so a retry needn't wait for it to run out.
  // attempts is only counted here; no limit is applied.
  void MarkAttempt(std::int64_t id, std::string_view error) override {
    mDb.Prepare("UPDATE outbox SET attempts = attempts + 1, last_error = ?, claimed_until = 0 WHERE id = ?")
        .Bind(error)
        .Bind(id)
        .Run();
  }

 private:
  Db& mDb;
};

}  // namespace pegfall::server::sql
