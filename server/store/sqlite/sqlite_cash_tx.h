/*
 * Declares the storage of cash-outs, one-time codes, wallets and outgoing messages, together with
 * SQL that makes their four tables. The class borrows a connection and runs its statements there,
 * so its changes commit or roll back with whatever transaction is open on it. The tables share a
 * convention: closed_at, used_at and sent_at stay at 0 until the row is closed, used or sent.
 * Later calls name a cash-out, code or message by the id its Add method returned.
 */
#pragma once
// CashTx on the SQLite connection of a store transaction, and the schema step
// that adds its tables.
#include "server/store/cash_store.h"

namespace pegfall::server {

// A forward declaration is enough here because the header needs only a reference;
// sqlite_cash_tx.cpp includes the full class.
class SqliteDb;

/// The migration that creates the cash-out, code, wallet and outbox tables.
inline constexpr const char* kCashSchemaMigration = R"sql(
CREATE TABLE cash_outs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  cash_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  out_amount TEXT NOT NULL,
  currency INTEGER NOT NULL,
  held INTEGER NOT NULL,
  phone TEXT NOT NULL,
  address TEXT NOT NULL,
  request_key TEXT NOT NULL,
  status INTEGER NOT NULL,
  reference TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  closed_at INTEGER NOT NULL DEFAULT 0,
  UNIQUE (user_id, request_key)
);
CREATE INDEX cash_outs_by_status ON cash_outs(status, id);
CREATE INDEX cash_outs_by_item ON cash_outs(cash_id, status);
CREATE TABLE verification_codes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  channel TEXT NOT NULL,
  target TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  checks INTEGER NOT NULL DEFAULT 0,
  used_at INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX codes_by_target ON verification_codes(channel, target, created_at);
CREATE INDEX codes_by_hash ON verification_codes(channel, code_hash);
CREATE TABLE wallets (
  user_id INTEGER PRIMARY KEY REFERENCES accounts(user_id),
  email TEXT NOT NULL,
  validated INTEGER NOT NULL,
  ready INTEGER NOT NULL,
  details TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX wallets_by_email ON wallets(email, validated);
CREATE TABLE outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  channel TEXT NOT NULL,
  recipient TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  sent_at INTEGER NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0,
  last_error TEXT NOT NULL DEFAULT ''
);
CREATE INDEX outbox_waiting ON outbox(sent_at, id);
)sql";

// Holds nothing but the connection reference. Rows are not cached between calls, so each lookup
// sees what earlier calls on the same connection wrote.
class SqliteCashTx final : public CashTx {
 public:
  // db must outlive this object and must not be in use by another thread meanwhile, as SqliteDb
  // opens its connection without SQLite's own locking.
  explicit SqliteCashTx(SqliteDb& db) : mDb(db) {}

  std::int64_t AddCashOut(const CashOut& cashOut) override;
  std::optional<CashOut> FindCashOut(std::int64_t id) override;
  // A request key is unique per user, not overall: users 1 and 2 may both use the same key, so
  // both arguments are needed to pick one row.
  std::optional<CashOut> FindCashOutByKey(std::int64_t userId, std::string_view requestKey) override;
  std::vector<CashOut> CashOuts(std::int64_t userId) override;
  std::vector<CashOut> CashOutsIn(CashStatus status, int limit) override;
  bool CloseCashOut(std::int64_t id, CashStatus status, std::string_view reference, std::int64_t at) override;
  std::int64_t CountLiveCashOuts(std::int64_t cashId) override;

  std::int64_t AddCode(const VerificationCode& code) override;
  std::optional<VerificationCode> LatestCode(std::int64_t userId, std::string_view channel,
                                             std::string_view target) override;
  std::optional<VerificationCode> FindCodeByHash(std::string_view channel, std::string_view codeHash) override;
  int CountCodesSince(std::string_view channel, std::string_view target, std::int64_t since) override;
  void CountCheck(std::int64_t codeId) override;
  void UseCode(std::int64_t codeId, std::int64_t at) override;

  std::optional<Wallet> FindWallet(std::int64_t userId) override;
  std::optional<Wallet> FindValidatedWallet(std::string_view email) override;
  void SaveWallet(const Wallet& wallet) override;

  std::int64_t AddOutbox(const OutboxEntry& entry) override;
  // Reading does not mark the entries, so the same ones come back until MarkSent is called for
  // them.
  std::vector<OutboxEntry> PendingOutbox(int limit) override;
  std::vector<OutboxEntry> Outbox(int limit) override;
  void MarkSent(std::int64_t id, std::int64_t at) override;
  void MarkAttempt(std::int64_t id, std::string_view error) override;

 private:
  SqliteDb& mDb;
};

}  // namespace pegfall::server
