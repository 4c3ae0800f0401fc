#pragma once
// One libpq connection and the statements prepared on it. Statements are
// written with "?" placeholders (the SQL the backends share) and prepared
// once per connection as "$1", "$2", ...; values always travel as bound
// parameters, never as statement text. The few constant texts of the schema
// and of transaction control go through Exec.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/store.h"

struct pg_conn;
struct pg_result;

namespace pegfall::server {

/// The transaction lost a serialisation conflict or a deadlock: run again, it may succeed.
class StoreConflict : public StoreError {
 public:
  using StoreError::StoreError;
};

/// A unique key was taken. Under SERIALIZABLE a transaction that inserts a key
/// without reading it first learns of a concurrent insert this way rather than
/// as a conflict; run again, it sees the committed row.
class StoreKeyTaken : public StoreError {
 public:
  using StoreError::StoreError;
};

class PgConnection;

/// One run of a prepared statement: binds, then runs at the first Step or Run.
class PgQuery {
 public:
  PgQuery(PgConnection& db, const std::string& statement) : mDb(db), mStatement(statement) {}

  PgQuery& Bind(std::int64_t value);
  PgQuery& Bind(std::string_view value);
  /// Runs the statement on the first call; true while a row is ready.
  bool Step();
  /// Runs a statement whose rows are not wanted.
  void Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;

 private:
  struct ResultFree {
    void operator()(pg_result* result) const;
  };

  PgConnection& mDb;
  const std::string& mStatement;
  std::vector<std::string> mValues;
  std::unique_ptr<pg_result, ResultFree> mResult;
  int mRow = -1;
};

class PgConnection {
 public:
  /// Connects; `connection` is a libpq connection string without a password. Throws StoreError.
  PgConnection(const std::string& connection, const std::string& password);
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;
  ~PgConnection();

  /// Runs constant SQL (schema, transaction control); throws StoreError or StoreConflict.
  void Exec(const char* sql);
  /// The statement for `sql`, prepared once per connection and kept.
  PgQuery Prepare(const char* sql);

  /// The server went away: Reconnect before the next use.
  bool Broken() const;
  /// Connects again; the prepared statements are prepared again as they are used.
  void Reconnect();

  /// Throws what `result` reports (StoreConflict, StoreKeyTaken or StoreError); `what` names the step.
  [[noreturn]] void Fail(const pg_result* result, std::string_view what) const;
  pg_conn* Handle() const { return mConn; }

 private:
  pg_conn* mConn = nullptr;
  std::string mConnection;
  std::string mPassword;
  std::map<std::string, std::string, std::less<>> mStatements;  ///< SQL text to statement name
};

/// Why `connection` cannot be used as the configured connection string (it does
/// not parse, or it holds a password); empty when it can.
std::string ConnectionStringProblem(const std::string& connection);

}  // namespace pegfall::server
