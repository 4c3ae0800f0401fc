/*
 * Wraps the SQLite C API so that failed calls become StoreError and each SQL text is compiled once
 * per connection. Prepare hands out a Query over a cached statement; the caller binds values in
 * placeholder order, steps and reads columns, and the destructor makes the statement ready for
 * reuse. Two live Query objects for the same SQL text would share one statement, so the first must
 * end before the second is prepared.
 */
#include "server/store/sqlite/sqlite_db.h"

#include <sqlite3.h>

#include "server/store/store.h"

namespace pegfall::server {

Query::Query(SqliteDb& db, sqlite3_stmt* statement) : mDb(db), mStatement(statement) {}

Query::~Query() {
  // The result is ignored because sqlite3_reset only repeats the last step's error, which Step has
  // already thrown.
  sqlite3_reset(mStatement);
  sqlite3_clear_bindings(mStatement);
}

Query& Query::Bind(std::int64_t value) {
  // SQLite numbers placeholders from 1, so mNext starts there and moves on with each Bind.
  if (sqlite3_bind_int64(mStatement, mNext++, value) != SQLITE_OK) mDb.Fail("bind");
  return *this;
}

Query& Query::Bind(std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed text may go away before the
  // statement runs.
  if (sqlite3_bind_text(mStatement, mNext++, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK) {
    mDb.Fail("bind");
  }
  return *this;
}

bool Query::Step() {
  const int rc = sqlite3_step(mStatement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  mDb.Fail("step");
}

void Query::Run() {
  while (Step()) {
  }
}

std::int64_t Query::Int(int column) const { return sqlite3_column_int64(mStatement, column); }

std::string Query::Text(int column) const {
  // A NULL column reads as an empty string, and taking the byte count keeps text with embedded
  // zero bytes whole.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStatement, column));
  return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(mStatement, column)));
}

SqliteDb::SqliteDb(const std::string& path) {
  // NOMUTEX leaves out SQLite's per-connection lock, so only one thread at a time may use this
  // object.
  const int rc = sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle, which holds the message and must be closed; the text
    // is copied out first.
    const std::string message = mDb != nullptr ? sqlite3_errmsg(mDb) : sqlite3_errstr(rc);
    sqlite3_close(mDb);
    throw StoreError("cannot open the database " + path + ": " + message);
  }
  sqlite3_extended_result_codes(mDb, 1);
}

SqliteDb::~SqliteDb() {
  // Statements go first, as sqlite3_close refuses a connection that still has any.
  for (auto& [sql, statement] : mStatements) sqlite3_finalize(statement);
  sqlite3_close(mDb);
}

void SqliteDb::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(mDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError(std::string("database: ") + message);
  }
}

Query SqliteDb::Prepare(const char* sql) {
  // Keyed by the text rather than the pointer, so equal SQL written in different places shares one
  // statement.
  auto found = mStatements.find(std::string_view(sql));
  if (found == mStatements.end()) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) Fail("prepare");
    found = mStatements.emplace(sql, statement).first;
  }
  return Query(*this, found->second);
}

std::int64_t SqliteDb::LastInsertId() const { return sqlite3_last_insert_rowid(mDb); }

void SqliteDb::Fail(std::string_view what) const {
  throw StoreError("database " + std::string(what) + ": " + sqlite3_errmsg(mDb));
}

}  // namespace pegfall::server
