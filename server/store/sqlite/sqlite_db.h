#pragma once
// A thin owner of one SQLite connection and its prepared statements. Only
// statements with "?" placeholders are run with outside values; the few
// constant texts of the schema go through Exec.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pegfall::server {

class SqliteDb;

/// One use of a prepared statement: binds, steps, reads; resets itself when it goes.
class Query {
 public:
  Query(SqliteDb& db, sqlite3_stmt* statement);
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query();

  Query& Bind(std::int64_t value);
  Query& Bind(std::string_view value);
  /// Steps once; true while a row is ready.
  bool Step();
  /// Steps to the end of a statement that returns no rows.
  void Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;

 private:
  SqliteDb& mDb;
  sqlite3_stmt* mStatement;
  int mNext = 1;
};

class SqliteDb {
 public:
  /// Opens (creating) the file; throws StoreError.
  explicit SqliteDb(const std::string& path);
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  ~SqliteDb();

  /// Runs constant SQL (schema, pragmas, transaction control); throws StoreError.
  void Exec(const char* sql);
  /// The statement for `sql`, prepared once per connection and kept.
  Query Prepare(const char* sql);
  std::int64_t LastInsertId() const;

  [[noreturn]] void Fail(std::string_view what) const;

 private:
  sqlite3* mDb = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> mStatements;
};

}  // namespace pegfall::server
