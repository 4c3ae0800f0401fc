/*
 * Turns the database settings into an open store. Relative file names, for SQLite's database and
 * the password file alike, are resolved against the data folder. For PostgreSQL the password is
 * fetched before the store is built, so a missing variable or file throws before any connection is
 * tried.
 */
#include "server/store/open_store.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "server/store/postgres/pg_store.h"
#include "server/store/sqlite/sqlite_store.h"

namespace pegfall::server {
namespace {

// SQLite's reads are short and few (configs, messages, lotto); a handful of connections serve them.
constexpr int kSqliteReaders = 4;

std::filesystem::path InDataDir(const std::string& path, const std::filesystem::path& dataDir) {
  const std::filesystem::path file(path);
  return file.is_absolute() ? file : dataDir / file;
}

}  // namespace

std::filesystem::path DatabasePath(const DatabaseSettings& settings, const std::filesystem::path& dataDir) {
  return InDataDir(settings.file, dataDir);
}

std::string DatabasePassword(const PostgresSettings& settings, const std::filesystem::path& dataDir) {
  std::string password;
  // The variable wins: when one is named, the file is not looked at, even if the variable is
  // unset.
  if (!settings.passwordEnv.empty()) {
    const char* value = std::getenv(settings.passwordEnv.c_str());
    if (value == nullptr) throw StoreError("the database password's variable " + settings.passwordEnv + " is not set");
    password = value;
  } else if (!settings.passwordFile.empty()) {
    const std::filesystem::path file = InDataDir(settings.passwordFile, dataDir);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file passes and gives an empty password, because inserting no characters marks
    // `text` as failed, not `in`.
    if (!in) throw StoreError("cannot read the database password file " + file.string());
    password = text.str();
  }
  // The order matters for Windows line ends: "pw\r\n" loses first the "\n", then the "\r". Of
  // "pw\n\n" one line break stays.
  if (!password.empty() && password.back() == '\n') password.pop_back();
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

std::unique_ptr<Store> OpenStore(const DatabaseSettings& settings, const std::filesystem::path& dataDir, int threads) {
  if (settings.backend == DatabaseBackend::Postgres) {
    // One connection for each request worker, one for the outbox courier and one for the health probe.
    return std::make_unique<PostgresStore>(settings.postgres.connection, DatabasePassword(settings.postgres, dataDir),
                                           threads + 2);
  }
  // With 16 threads this gives 4, with 2 it gives 2.
  return std::make_unique<SqliteStore>(DatabasePath(settings, dataDir).string(), std::min(threads, kSqliteReaders));
}

}  // namespace pegfall::server
