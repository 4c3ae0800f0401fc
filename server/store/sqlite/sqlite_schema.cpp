/*
 * Holds the database schema as an ordered list of SQL steps and brings a database up to a wanted
 * version. The single row of schema_version says how many steps have been applied, and
 * MigrateSqlite runs the ones after it, each together with its new version number. An applied step
 * is not run again, so editing its text leaves existing databases as they are; a schema change
 * needs a new entry at the end. The triggers make some tables refuse changes by aborting the
 * statement, and the REFERENCES clauses take effect only on connections that have foreign_keys
 * turned on.
 */
#include "server/store/sqlite/sqlite_schema.h"

#include <iterator>
#include <string>

#include "server/store/sqlite/sqlite_db.h"
#include "server/store/store.h"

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
    R"sql(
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
)sql",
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
    // 7: an outbox entry is taken by one node at a time while it delivers it.
    R"sql(
ALTER TABLE outbox ADD COLUMN claimed_until INTEGER NOT NULL DEFAULT 0;
)sql",
};
// Ties the list to the public version number: adding an entry without raising
// kSqliteSchemaVersion, or the reverse, stops the build. Entry i takes the database from version i
// to i + 1, so the last of the 7 entries has index 6 and leads to version 7.
static_assert(std::size(kMigrations) == kSqliteSchemaVersion);

}  // namespace

// target may be at most kSqliteSchemaVersion, since it bounds the index into kMigrations. A target
// at or below the current version applies nothing, as there are no steps downwards. With version 5
// and target 7, the loop applies entry 5 and records 6, then applies entry 6 and records 7.
void MigrateSqlite(SqliteDb& db, int target) {
  // Made outside the numbered steps because it has to exist before the version can be read; on
  // later starts it does nothing.
  db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  // Stays 0 for a new database, whose schema_version table has no row yet, so the steps then start
  // from the first.
  std::int64_t version = 0;
  {
    // The braces end this Query before the steps begin: its destructor resets the SELECT, which
    // would otherwise keep a read open on the connection.
    Query q = db.Prepare("SELECT version FROM schema_version");
    if (q.Step()) version = q.Int(0);
  }
  // Compared with what this build knows, not with target. Going on would mean working with tables
  // whose shape this build has no description of.
  if (version > kSqliteSchemaVersion) {
    throw StoreError("the database has schema version " + std::to_string(version) + "; this build knows up to " +
                     std::to_string(kSqliteSchemaVersion));
  }
  // One transaction per step means that a failure in a later step keeps the earlier ones, and the
  // next start goes on from the version they recorded.
  for (std::int64_t next = version; next < target; ++next) {
    // Takes the write lock at once, so a busy database stops the step before any of it has run. It
    // stands outside the try because no transaction needs a rollback when BEGIN itself fails.
    db.Exec("BEGIN IMMEDIATE");
    try {
      // SQLite's CREATE and ALTER statements are transactional, so a step that fails halfway
      // leaves no tables behind after the rollback.
      db.Exec(kMigrations[next]);
      // The table has no key to replace on, so the old row is removed first; that keeps the single
      // row the SELECT above relies on.
      db.Exec("DELETE FROM schema_version");
      // Written in the same transaction as the step, so the recorded version and the actual tables
      // change together. next + 1 is the number of steps now applied.
      db.Prepare("INSERT INTO schema_version (version) VALUES (?)").Bind(next + 1).Run();
      db.Exec("COMMIT");
    } catch (...) {
      // Closes the transaction before the error leaves, so the connection is not handed back with
      // one still open.
      db.Exec("ROLLBACK");
      throw;
    }
  }
}

}  // namespace pegfall::server
