#pragma once
// The PostgreSQL schema as the same numbered steps as SQLite's: a database at
// version N has had steps 1..N, noted in `schema_version`. Nodes starting
// together take turns through an advisory lock, so each step runs once.
// Every per-player table has `user_id` first in its primary key, so the
// tables can later be distributed by that key as they stand.
namespace pegfall::server {

class PgConnection;

/// The version this build migrates to.
inline constexpr int kPgSchemaVersion = 7;

/// Applies the steps after the database's version up to `version`, each in its
/// own transaction; throws StoreError for a database from a newer build.
void MigratePostgres(PgConnection& db, int version);

}  // namespace pegfall::server
