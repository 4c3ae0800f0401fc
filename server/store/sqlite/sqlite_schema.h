#pragma once
// The SQLite schema as numbered steps: a database at version N has had steps
// 1..N, each applied in its own transaction and noted in `schema_version`.
namespace pegfall::server {

class SqliteDb;

/// The version this build migrates to.
inline constexpr int kSqliteSchemaVersion = 7;

/// Applies the steps after the database's version up to `version`; throws
/// StoreError for a database from a newer build.
void MigrateSqlite(SqliteDb& db, int version);

}  // namespace pegfall::server
