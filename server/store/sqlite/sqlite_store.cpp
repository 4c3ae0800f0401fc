#include "server/store/sqlite/sqlite_store.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/sqlite/sqlite_cash_tx.h"
#include "server/store/sqlite/sqlite_db.h"

namespace pegfall::server {
namespace {

// Each entry moves the schema one version on; applied in order, each in its own transaction.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE accounts (
  user_id INTEGER PRIMARY KEY AUTOINCREMENT,
  udid TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL,
  country TEXT NOT NULL,
  country_code TEXT NOT NULL,
  login_days INTEGER NOT NULL DEFAULT 0,
  last_login_day INTEGER NOT NULL DEFAULT 0,
  is_organic INTEGER NOT NULL DEFAULT 1,
  media_source TEXT NOT NULL DEFAULT '',
  idfa TEXT NOT NULL DEFAULT '',
  appsflyer_id TEXT NOT NULL DEFAULT '',
  timezone TEXT NOT NULL DEFAULT '',
  language TEXT NOT NULL DEFAULT '',
  device_info TEXT NOT NULL DEFAULT '',
  abtest_tags TEXT NOT NULL,
  upgrade_info TEXT NOT NULL DEFAULT ''
);
CREATE TABLE tokens (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  udid TEXT NOT NULL,
  expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX tokens_by_user ON tokens(user_id);
CREATE TABLE game_states (
  user_id INTEGER PRIMARY KEY REFERENCES accounts(user_id),
  last_change INTEGER NOT NULL,
  state TEXT NOT NULL
);
CREATE TABLE sync_log (
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  change_begin INTEGER NOT NULL,
  change_end INTEGER NOT NULL,
  command TEXT NOT NULL,
  money_claim TEXT NOT NULL,
  chips_claim TEXT NOT NULL,
  booked_cents INTEGER NOT NULL,
  booked_chips INTEGER NOT NULL,
  received_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, change_begin)
) WITHOUT ROWID;
CREATE TABLE ledger (
  entry_id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  change_begin INTEGER NOT NULL,
  change_end INTEGER NOT NULL,
  cents INTEGER NOT NULL,
  chips INTEGER NOT NULL,
  reason TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX ledger_by_user ON ledger(user_id, entry_id);
CREATE TRIGGER ledger_no_update BEFORE UPDATE ON ledger BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
CREATE TRIGGER ledger_no_delete BEFORE DELETE ON ledger BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
CREATE TABLE balances (
  user_id INTEGER PRIMARY KEY REFERENCES accounts(user_id),
  cents INTEGER NOT NULL,
  chips INTEGER NOT NULL
);
CREATE TABLE discrepancies (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  change_begin INTEGER NOT NULL,
  change_end INTEGER NOT NULL,
  kind TEXT NOT NULL,
  claimed TEXT NOT NULL,
  computed TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX discrepancies_by_user ON discrepancies(user_id, id);
CREATE TABLE messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  type TEXT NOT NULL,
  data TEXT NOT NULL,
  ref TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  marked_at INTEGER NOT NULL DEFAULT 0,
  paid_at INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX messages_by_user ON messages(user_id, id);
CREATE TABLE ad_reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  type INTEGER NOT NULL,
  network_id TEXT NOT NULL,
  network_name TEXT NOT NULL,
  reported_at INTEGER NOT NULL
);
CREATE TABLE ad_revenue (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  af_id TEXT NOT NULL,
  bundle_id TEXT NOT NULL,
  network_id TEXT NOT NULL,
  ad_source TEXT NOT NULL,
  type TEXT NOT NULL,
  revenue TEXT NOT NULL,
  reported_at INTEGER NOT NULL
);
)sql",
    // 2: the lotto draws, made once each, and the tickets for the operator's view.
    R"sql(
CREATE TABLE lotto_draws (
  day INTEGER PRIMARY KEY,
  numbers TEXT NOT NULL,
  made_at INTEGER NOT NULL
);
CREATE TRIGGER lotto_draws_no_update BEFORE UPDATE ON lotto_draws BEGIN SELECT RAISE(ABORT, 'a lotto draw never changes'); END;
CREATE TABLE lotto_tickets (
  day INTEGER NOT NULL,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  numbers TEXT NOT NULL,
  settled INTEGER NOT NULL,
  second_chance INTEGER NOT NULL,
  paid_chips INTEGER NOT NULL,
  paid_cents INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (day, user_id)
);
)sql",
    // 3: cash-outs with their holds, one-time codes, wallets and the outbox.
    kCashSchemaMigration,
    // 4: Facebook accounts bound to game accounts.
    R"sql(
CREATE TABLE facebook_bindings (
  business_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL UNIQUE REFERENCES accounts(user_id),
  name TEXT NOT NULL,
  picture TEXT NOT NULL,
  bound_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql",
    // 5: refused sync batches for the operator, and the login events the login limits count.
    R"sql(
CREATE TABLE refusals (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES accounts(user_id),
  change_begin INTEGER NOT NULL,
  change_end INTEGER NOT NULL,
  change INTEGER NOT NULL,
  code INTEGER NOT NULL,
  reason TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (user_id, change_begin, change_end, code)
);
CREATE TABLE login_events (
  kind TEXT NOT NULL,
  key TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX login_events_by_key ON login_events(kind, key, at);
)sql",
    // 6: the outcome seed every node shares, made once by whichever node opened the database first.
    R"sql(
CREATE TABLE shared_seed (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  seed INTEGER NOT NULL
);
CREATE TRIGGER shared_seed_no_update BEFORE UPDATE ON shared_seed BEGIN SELECT RAISE(ABORT, 'the shared seed never changes'); END;
CREATE TRIGGER shared_seed_no_delete BEFORE DELETE ON shared_seed BEGIN SELECT RAISE(ABORT, 'the shared seed never changes'); END;
)sql",
};
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrations));

// Writes waiting when the writer wakes are committed together, up to this many.
constexpr std::size_t kMaxGroup = 64;

// The database holds every player's money and tokens: only its owner may read
// it, whatever the umask. SQLite gives its -wal and -shm files the database
// file's mode, so the file is made (or set) 0600 before SQLite opens it.
void MakePrivate(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw StoreError("I/O error creating the database " + path + ": " + std::strerror(errno));
  const int rc = ::fchmod(fd, 0600);
  const int error = errno;
  ::close(fd);
  if (rc != 0) throw StoreError("I/O error setting the mode of " + path + ": " + std::strerror(error));
  for (const char* suffix : {"-wal", "-shm"}) ::chmod((path + suffix).c_str(), 0600);  // left by an older start
}

void Configure(SqliteDb& db) {
  db.Exec("PRAGMA journal_mode=WAL");
  // Every write of this store can touch money, so every commit waits for the disk.
  db.Exec("PRAGMA synchronous=FULL");
  db.Exec("PRAGMA foreign_keys=ON");
  // Other processes (the operator command) may hold the file briefly.
  db.Exec("PRAGMA busy_timeout=5000");
}

void Migrate(SqliteDb& db) {
  db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  std::int64_t version = 0;
  {
    Query q = db.Prepare("SELECT version FROM schema_version");
    if (q.Step()) version = q.Int(0);
  }
  if (version > kSchemaVersion) {
    throw StoreError("the database has schema version " + std::to_string(version) + "; this build knows up to " +
                     std::to_string(kSchemaVersion));
  }
  for (std::int64_t next = version; next < kSchemaVersion; ++next) {
    db.Exec("BEGIN IMMEDIATE");
    try {
      db.Exec(kMigrations[next]);
      db.Exec("DELETE FROM schema_version");
      db.Prepare("INSERT INTO schema_version (version) VALUES (?)").Bind(next + 1).Run();
      db.Exec("COMMIT");
    } catch (...) {
      db.Exec("ROLLBACK");
      throw;
    }
  }
}

Account ReadAccount(const Query& q) {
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

std::optional<FacebookBinding> ReadFacebook(Query& q) {
  if (!q.Step()) return std::nullopt;
  return FacebookBinding{q.Text(0), q.Int(1), q.Text(2), q.Text(3), q.Int(4)};
}

#define PEGFALL_ACCOUNT_COLUMNS                                                                                     \
  "user_id, udid, created_at, country, country_code, login_days, last_login_day, is_organic, media_source, idfa, " \
  "appsflyer_id, timezone, language, device_info, abtest_tags"

Message ReadMessage(const Query& q) {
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

#define PEGFALL_MESSAGE_COLUMNS "id, user_id, type, data, ref, created_at, marked_at, paid_at"

class SqliteTx final : public StoreTx {
 public:
  explicit SqliteTx(SqliteDb& db) : mDb(db), mCash(db) {}

  CashTx& Cash() override { return mCash; }

  std::optional<Account> FindAccount(std::int64_t userId) override {
    Query q = mDb.Prepare("SELECT " PEGFALL_ACCOUNT_COLUMNS " FROM accounts WHERE user_id = ?");
    q.Bind(userId);
    if (!q.Step()) return std::nullopt;
    return ReadAccount(q);
  }

  std::optional<Account> FindAccountByUdid(std::string_view udid) override {
    Query q = mDb.Prepare("SELECT " PEGFALL_ACCOUNT_COLUMNS " FROM accounts WHERE udid = ?");
    q.Bind(udid);
    if (!q.Step()) return std::nullopt;
    return ReadAccount(q);
  }

  std::optional<FacebookBinding> FindFacebook(std::string_view businessId) override {
    Query q = mDb.Prepare(
        "SELECT business_id, user_id, name, picture, bound_at FROM facebook_bindings WHERE business_id = ?");
    q.Bind(businessId);
    return ReadFacebook(q);
  }

  std::optional<FacebookBinding> FacebookOf(std::int64_t userId) override {
    Query q =
        mDb.Prepare("SELECT business_id, user_id, name, picture, bound_at FROM facebook_bindings WHERE user_id = ?");
    q.Bind(userId);
    return ReadFacebook(q);
  }

  void BindFacebook(const FacebookBinding& b) override {
    mDb.Prepare("INSERT INTO facebook_bindings (business_id, user_id, name, picture, bound_at) VALUES (?, ?, ?, ?, ?)")
        .Bind(b.businessId)
        .Bind(b.userId)
        .Bind(b.name)
        .Bind(b.picture)
        .Bind(b.boundAt)
        .Run();
  }

  void MoveUdid(std::int64_t userId, std::string_view udid) override {
    std::optional<Account> to = FindAccount(userId);
    if (!to) throw StoreError("no account " + std::to_string(userId));
    std::optional<Account> holder = FindAccountByUdid(udid);
    if (holder && holder->userId == userId) return;
    // Device ids are unique: the holder steps aside under a text no device id can be.
    if (holder) mDb.Prepare("UPDATE accounts SET udid = '#moving' WHERE user_id = ?").Bind(holder->userId).Run();
    mDb.Prepare("UPDATE accounts SET udid = ? WHERE user_id = ?").Bind(udid).Bind(userId).Run();
    if (holder) mDb.Prepare("UPDATE accounts SET udid = ? WHERE user_id = ?").Bind(to->udid).Bind(holder->userId).Run();
  }

  std::int64_t CreateAccount(const NewAccount& a) override {
    mDb.Prepare(
           "INSERT INTO accounts (udid, created_at, country, country_code, abtest_tags, upgrade_info) "
           "VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(a.udid)
        .Bind(a.createdAt)
        .Bind(a.country)
        .Bind(a.countryCode)
        .Bind(a.abtestTags)
        .Bind(a.upgradeInfo)
        .Run();
    const std::int64_t userId = mDb.LastInsertId();
    mDb.Prepare("INSERT INTO balances (user_id, cents, chips) VALUES (?, 0, 0)").Bind(userId).Run();
    return userId;
  }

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

  std::optional<TokenRecord> FindToken(std::string_view tokenHash) override {
    Query q = mDb.Prepare("SELECT user_id, udid, expires_at FROM tokens WHERE token_hash = ?");
    q.Bind(tokenHash);
    if (!q.Step()) return std::nullopt;
    return TokenRecord{q.Int(0), q.Text(1), q.Int(2)};
  }

  void ExtendToken(std::string_view tokenHash, std::int64_t expiresAt) override {
    mDb.Prepare("UPDATE tokens SET expires_at = ? WHERE token_hash = ?").Bind(expiresAt).Bind(tokenHash).Run();
  }

  void DeleteExpiredTokens(std::int64_t userId, std::int64_t now) override {
    mDb.Prepare("DELETE FROM tokens WHERE user_id = ? AND expires_at <= ?").Bind(userId).Bind(now).Run();
  }

  void DeleteDeviceTokens(std::int64_t userId, std::string_view udid) override {
    mDb.Prepare("DELETE FROM tokens WHERE user_id = ? AND udid = ?").Bind(userId).Bind(udid).Run();
  }

  void NoteLoginEvent(std::string_view kind, std::string_view key, std::int64_t at, std::int64_t since) override {
    mDb.Prepare("DELETE FROM login_events WHERE kind = ? AND key = ? AND at < ?").Bind(kind).Bind(key).Bind(since).Run();
    mDb.Prepare("INSERT INTO login_events (kind, key, at) VALUES (?, ?, ?)").Bind(kind).Bind(key).Bind(at).Run();
  }

  std::int64_t CountLoginEvents(std::string_view kind, std::string_view key, std::int64_t since) override {
    Query q = mDb.Prepare("SELECT COUNT(*) FROM login_events WHERE kind = ? AND key = ? AND at >= ?");
    q.Bind(kind).Bind(key).Bind(since);
    q.Step();
    return q.Int(0);
  }

  std::optional<StoredState> LoadState(std::int64_t userId) override {
    Query q = mDb.Prepare("SELECT last_change, state FROM game_states WHERE user_id = ?");
    q.Bind(userId);
    if (!q.Step()) return std::nullopt;
    return StoredState{q.Int(0), q.Text(1)};
  }

  void SaveState(std::int64_t userId, const StoredState& state) override {
    mDb.Prepare(
           "INSERT INTO game_states (user_id, last_change, state) VALUES (?, ?, ?) "
           "ON CONFLICT (user_id) DO UPDATE SET last_change = excluded.last_change, state = excluded.state")
        .Bind(userId)
        .Bind(state.lastChange)
        .Bind(state.state)
        .Run();
  }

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

  std::vector<SyncRecord> SyncLog(std::int64_t userId) override {
    Query q = mDb.Prepare(
        "SELECT user_id, change_begin, change_end, command, money_claim, chips_claim, booked_cents, booked_chips, "
        "received_at FROM sync_log WHERE user_id = ? ORDER BY change_begin");
    q.Bind(userId);
    std::vector<SyncRecord> records;
    while (q.Step()) {
      records.push_back({q.Int(0), q.Int(1), q.Int(2), q.Text(3), q.Text(4), q.Text(5), q.Int(6), q.Int(7), q.Int(8)});
    }
    return records;
  }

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
    mDb.Prepare("UPDATE balances SET cents = cents + ?, chips = chips + ? WHERE user_id = ?")
        .Bind(e.cents)
        .Bind(e.chips)
        .Bind(e.userId)
        .Run();
  }

  std::vector<LedgerEntry> Ledger(std::int64_t userId) override {
    Query q = mDb.Prepare(
        "SELECT entry_id, user_id, change_begin, change_end, cents, chips, reason, created_at FROM ledger "
        "WHERE user_id = ? ORDER BY entry_id");
    q.Bind(userId);
    std::vector<LedgerEntry> entries;
    while (q.Step()) entries.push_back({q.Int(0), q.Int(1), q.Int(2), q.Int(3), q.Int(4), q.Int(5), q.Text(6), q.Int(7)});
    return entries;
  }

  Balance GetBalance(std::int64_t userId) override {
    Query q = mDb.Prepare("SELECT cents, chips FROM balances WHERE user_id = ?");
    q.Bind(userId);
    if (!q.Step()) return {};
    return {q.Int(0), q.Int(1)};
  }

  Balance LedgerSum(std::int64_t userId) override {
    Query q = mDb.Prepare("SELECT COALESCE(SUM(cents), 0), COALESCE(SUM(chips), 0) FROM ledger WHERE user_id = ?");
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

  std::vector<Discrepancy> Discrepancies(std::optional<std::int64_t> userId, int limit) override {
    Query q = mDb.Prepare(
        "SELECT id, user_id, change_begin, change_end, kind, claimed, computed, created_at FROM discrepancies "
        "WHERE (? = 0 OR user_id = ?) ORDER BY id DESC LIMIT ?");
    q.Bind(userId ? 1 : 0).Bind(userId.value_or(0)).Bind(limit);
    std::vector<Discrepancy> found;
    while (q.Step()) found.push_back({q.Int(0), q.Int(1), q.Int(2), q.Int(3), q.Text(4), q.Text(5), q.Text(6), q.Int(7)});
    return found;
  }

  void AddRefusal(const RefusalRecord& r) override {
    mDb.Prepare(
           "INSERT OR IGNORE INTO refusals (user_id, change_begin, change_end, change, code, reason, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(r.userId)
        .Bind(r.changeBegin)
        .Bind(r.changeEnd)
        .Bind(r.change)
        .Bind(r.code)
        .Bind(r.reason)
        .Bind(r.createdAt)
        .Run();
  }

  std::vector<RefusalRecord> Refusals(std::optional<std::int64_t> userId, int limit) override {
    Query q = mDb.Prepare(
        "SELECT id, user_id, change_begin, change_end, change, code, reason, created_at FROM refusals "
        "WHERE (? = 0 OR user_id = ?) ORDER BY id DESC LIMIT ?");
    q.Bind(userId ? 1 : 0).Bind(userId.value_or(0)).Bind(limit);
    std::vector<RefusalRecord> found;
    while (q.Step()) {
      found.push_back({q.Int(0), q.Int(1), q.Int(2), q.Int(3), q.Int(4), static_cast<int>(q.Int(5)), q.Text(6), q.Int(7)});
    }
    return found;
  }

  std::int64_t AddMessage(const Message& m) override {
    mDb.Prepare("INSERT INTO messages (user_id, type, data, ref, created_at) VALUES (?, ?, ?, ?, ?)")
        .Bind(m.userId)
        .Bind(m.type)
        .Bind(m.data)
        .Bind(m.ref)
        .Bind(m.createdAt)
        .Run();
    return mDb.LastInsertId();
  }

  std::vector<Message> UnreadMessages(std::int64_t userId) override {
    Query q = mDb.Prepare("SELECT " PEGFALL_MESSAGE_COLUMNS
                          " FROM messages WHERE user_id = ? AND marked_at = 0 ORDER BY id");
    q.Bind(userId);
    std::vector<Message> messages;
    while (q.Step()) messages.push_back(ReadMessage(q));
    return messages;
  }

  bool MarkMessage(std::int64_t userId, std::int64_t messageId, std::int64_t at) override {
    Query q = mDb.Prepare("SELECT marked_at FROM messages WHERE id = ? AND user_id = ?");
    q.Bind(messageId).Bind(userId);
    if (!q.Step()) return false;
    if (q.Int(0) == 0) {
      mDb.Prepare("UPDATE messages SET marked_at = ? WHERE id = ?").Bind(at).Bind(messageId).Run();
    }
    return true;
  }

  std::vector<Message> UnpaidMessages(std::int64_t userId, std::string_view type) override {
    Query q = mDb.Prepare("SELECT " PEGFALL_MESSAGE_COLUMNS
                          " FROM messages WHERE user_id = ? AND type = ? AND paid_at = 0 ORDER BY id");
    q.Bind(userId).Bind(type);
    std::vector<Message> messages;
    while (q.Step()) messages.push_back(ReadMessage(q));
    return messages;
  }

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
    Query q = mDb.Prepare("SELECT COUNT(*) FROM ad_revenue");
    q.Step();
    return q.Int(0);
  }

  std::vector<PlayerSummary> Players(int limit, int offset) override {
    Query q = mDb.Prepare(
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

  LedgerTotals Totals() override {
    Query q = mDb.Prepare("SELECT COUNT(*), COALESCE(SUM(cents), 0), COALESCE(SUM(chips), 0) FROM balances");
    q.Step();
    return {q.Int(0), q.Int(1), q.Int(2)};
  }

  void Ping() override {
    Query q = mDb.Prepare("SELECT version FROM schema_version");
    if (!q.Step()) throw StoreError("the database has no schema version");
  }

  std::uint64_t SharedSeed(std::uint64_t offered) override {
    // SQLite's integers are signed 64-bit: the seed is kept as its bit pattern.
    mDb.Prepare("INSERT OR IGNORE INTO shared_seed (id, seed) VALUES (1, ?)")
        .Bind(static_cast<std::int64_t>(offered))
        .Run();
    Query q = mDb.Prepare("SELECT seed FROM shared_seed WHERE id = 1");
    q.Step();
    return static_cast<std::uint64_t>(q.Int(0));
  }

  void InsertLottoDraw(const LottoDrawRecord& d) override {
    mDb.Prepare("INSERT OR IGNORE INTO lotto_draws (day, numbers, made_at) VALUES (?, ?, ?)")
        .Bind(d.day)
        .Bind(d.numbers)
        .Bind(d.madeAt)
        .Run();
  }

  std::vector<LottoDrawRecord> LottoDraws(std::int64_t fromDay) override {
    Query q = mDb.Prepare("SELECT day, numbers, made_at FROM lotto_draws WHERE day >= ? ORDER BY day");
    q.Bind(fromDay);
    std::vector<LottoDrawRecord> draws;
    while (q.Step()) draws.push_back({q.Int(0), q.Text(1), q.Int(2)});
    return draws;
  }

  void SaveLottoTicket(const LottoTicketRecord& t) override {
    mDb.Prepare(
           "INSERT OR REPLACE INTO lotto_tickets (day, user_id, numbers, settled, second_chance, paid_chips, "
           "paid_cents, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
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

  std::vector<LottoTicketRecord> LottoTickets(std::int64_t day) override {
    Query q = mDb.Prepare(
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
  SqliteDb& mDb;
  SqliteCashTx mCash;
};

struct WriteJob {
  const std::function<void(StoreTx&)>* work = nullptr;
  std::exception_ptr error;
  std::promise<void> done;
};

}  // namespace

struct SqliteStore::Impl {
  explicit Impl(const SqliteStore& store) : owner(store) {}

  const SqliteStore& owner;  ///< told each commit's time
  std::unique_ptr<SqliteDb> writer;
  std::vector<std::unique_ptr<SqliteDb>> readers;
  std::vector<SqliteDb*> idleReaders;
  std::mutex readerMutex;
  std::condition_variable readerFree;

  std::mutex queueMutex;
  std::condition_variable queued;
  std::deque<WriteJob*> queue;
  bool stopping = false;
  std::thread writerThread;

  void RunWriter() {
    SqliteTx tx(*writer);
    for (;;) {
      std::vector<WriteJob*> group;
      {
        std::unique_lock lock(queueMutex);
        queued.wait(lock, [&] { return stopping || !queue.empty(); });
        if (queue.empty()) return;
        while (!queue.empty() && group.size() < kMaxGroup) {
          group.push_back(queue.front());
          queue.pop_front();
        }
      }
      CommitGroup(tx, group);
    }
  }

  void CommitGroup(SqliteTx& tx, const std::vector<WriteJob*>& group) {
    std::exception_ptr groupError;
    try {
      writer->Exec("BEGIN IMMEDIATE");
      for (WriteJob* job : group) {
        writer->Exec("SAVEPOINT write_job");
        try {
          (*job->work)(tx);
          writer->Exec("RELEASE write_job");
        } catch (...) {
          job->error = std::current_exception();
          writer->Exec("ROLLBACK TO write_job");
          writer->Exec("RELEASE write_job");
        }
      }
      const auto commitStart = std::chrono::steady_clock::now();
      writer->Exec("COMMIT");
      owner.Committed(std::chrono::duration<double>(std::chrono::steady_clock::now() - commitStart).count());
    } catch (...) {
      groupError = std::current_exception();
      try {
        writer->Exec("ROLLBACK");
      } catch (const StoreError&) {
        // No transaction was open: BEGIN itself failed.
      }
    }
    for (WriteJob* job : group) {
      if (groupError && !job->error) job->error = groupError;
      if (job->error) {
        job->done.set_exception(job->error);
      } else {
        job->done.set_value();
      }
    }
  }
};

SqliteStore::SqliteStore(const std::string& path, int readers) : mImpl(std::make_unique<Impl>(*this)) {
  if (path != ":memory:") MakePrivate(path);
  mImpl->writer = std::make_unique<SqliteDb>(path);
  Configure(*mImpl->writer);
  Migrate(*mImpl->writer);
  for (int i = 0; i < std::max(1, readers); ++i) {
    auto reader = std::make_unique<SqliteDb>(path);
    Configure(*reader);
    reader->Exec("PRAGMA query_only=ON");
    mImpl->idleReaders.push_back(reader.get());
    mImpl->readers.push_back(std::move(reader));
  }
  mImpl->writerThread = std::thread([impl = mImpl.get()] {
    pthread_setname_np(pthread_self(), "pegfall-writer");
    impl->RunWriter();
  });
}

SqliteStore::~SqliteStore() {
  {
    std::lock_guard lock(mImpl->queueMutex);
    mImpl->stopping = true;
  }
  mImpl->queued.notify_all();
  mImpl->writerThread.join();
}

void SqliteStore::Write(const std::function<void(StoreTx&)>& work) {
  WriteJob job;
  job.work = &work;
  std::future<void> done = job.done.get_future();
  {
    std::lock_guard lock(mImpl->queueMutex);
    if (mImpl->stopping) throw StoreError("the store is closing");
    mImpl->queue.push_back(&job);
  }
  mImpl->queued.notify_one();
  done.get();
}

void SqliteStore::Read(const std::function<void(StoreTx&)>& work) {
  SqliteDb* db = nullptr;
  {
    std::unique_lock lock(mImpl->readerMutex);
    mImpl->readerFree.wait(lock, [&] { return !mImpl->idleReaders.empty(); });
    db = mImpl->idleReaders.back();
    mImpl->idleReaders.pop_back();
  }
  const auto giveBack = [&] {
    {
      std::lock_guard lock(mImpl->readerMutex);
      mImpl->idleReaders.push_back(db);
    }
    mImpl->readerFree.notify_one();
  };
  try {
    db->Exec("BEGIN");
    SqliteTx tx(*db);
    work(tx);
    db->Exec("COMMIT");
  } catch (...) {
    try {
      db->Exec("ROLLBACK");
    } catch (const StoreError&) {
      // BEGIN failed; nothing to undo.
    }
    giveBack();
    throw;
  }
  giveBack();
}

int SqliteStore::SchemaVersion() { return kSchemaVersion; }

}  // namespace pegfall::server
