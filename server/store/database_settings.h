#pragma once
// Which database a server keeps its state in, as its configuration says.
#include <string>

namespace pegfall::server {

enum class DatabaseBackend { Sqlite, Postgres };

struct PostgresSettings {
  std::string connection;    ///< libpq connection string (keywords or URI), never with a password
  std::string passwordEnv;   ///< the environment variable holding the password; empty: none
  std::string passwordFile;  ///< the file holding it (relative: in the data folder); empty: none
};

struct DatabaseSettings {
  DatabaseBackend backend = DatabaseBackend::Sqlite;
  std::string file = "pegfall.sqlite3";  ///< SQLite's file; relative paths are taken in the data folder
  PostgresSettings postgres;
};

}  // namespace pegfall::server
