#pragma once
// The store's backends side by side for tests: SQLite in a temporary folder,
// and PostgreSQL in a database of its own on the private cluster the test
// command starts (scripts/pg_cluster; its folder in PEGFALL_PG_CLUSTER).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "server/store/database_settings.h"
#include "server/store/open_store.h"
#include "server/store/postgres/pg_connection.h"
#include "tests/server/server_test_support.h"

namespace pegfall::server::test {

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

/// The cluster's folder; empty when this run started none (a test binary run by hand).
inline std::string ClusterFolder() {
  const char* folder = std::getenv("PEGFALL_PG_CLUSTER");
  return folder == nullptr ? std::string() : std::string(folder);
}

inline std::string ClusterFile(const std::string& name) {
  std::ifstream in(ClusterFolder() + "/" + name);
  std::string line;
  if (!std::getline(in, line)) {
    throw std::runtime_error("no PostgreSQL cluster: " + ClusterFolder() + "/" + name +
                             " is missing (scripts/pg_cluster start failed?)");
  }
  return line;
}

/// A database of its own on the cluster, dropped when the test ends.
class PgTestDatabase {
 public:
  PgTestDatabase() {
    std::random_device entropy;
    mName = "pegfall_test_" + std::to_string(entropy()) + std::to_string(entropy());
    Admin().Exec(("CREATE DATABASE " + mName).c_str());
  }
  ~PgTestDatabase() {
    try {
      Admin().Exec(("DROP DATABASE " + mName + " WITH (FORCE)").c_str());
    } catch (const std::exception& e) {
      ADD_FAILURE() << "dropping " << mName << ": " << e.what();
    }
  }
  PgTestDatabase(const PgTestDatabase&) = delete;
  PgTestDatabase& operator=(const PgTestDatabase&) = delete;

  std::string Connection() const { return ClusterFile("connection") + " dbname=" + mName; }
  /// Ends every other connection to this database, as a database restart would.
  void DropConnections() const {
    PgConnection admin = Admin();
    admin.Prepare("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()")
        .Bind(mName)
        .Run();
  }
  static std::string Password() { return ClusterFile("password"); }
  static std::string PasswordFile() { return ClusterFolder() + "/password"; }
  /// A connection of its own, for what the store does not offer (raw SQL).
  std::unique_ptr<PgConnection> Connect() const { return std::make_unique<PgConnection>(Connection(), Password()); }

 private:
  static PgConnection Admin() { return PgConnection(ClusterFile("connection") + " dbname=postgres", Password()); }

  std::string mName;
};

/// Where one test keeps its store: the settings to open it by, on either backend.
class StoreHome {
 public:
  explicit StoreHome(Backend backend) {
    if (backend == Backend::Postgres) {
      mPostgres = std::make_unique<PgTestDatabase>();
      mSettings.backend = DatabaseBackend::Postgres;
      mSettings.postgres.connection = mPostgres->Connection();
      mSettings.postgres.passwordFile = PgTestDatabase::PasswordFile();
    }
  }

  const DatabaseSettings& Settings() const { return mSettings; }
  const std::filesystem::path& DataDir() const { return mDir.Path(); }
  std::unique_ptr<Store> Open(int threads = 2) const { return OpenStore(mSettings, mDir.Path(), threads); }
  const PgTestDatabase* Postgres() const { return mPostgres.get(); }

  /// Points a server configuration (as written for a server process) at this store.
  void Configure(nlohmann::ordered_json& config) const {
    if (!mPostgres) return;
    config["database"] = {{"backend", "postgres"},
                          {"postgres", {{"connection", mSettings.postgres.connection},
                                        {"password_file", mSettings.postgres.passwordFile}}}};
  }

 private:
  TempDir mDir;
  std::unique_ptr<PgTestDatabase> mPostgres;
  DatabaseSettings mSettings;
};

/// Skips a PostgreSQL case in a binary run by hand without a cluster; under the
/// test command the folder is always set, and a missing cluster fails the case.
#define PEGFALL_NEEDS_BACKEND(backend)                                                        \
  if ((backend) == ::pegfall::server::test::Backend::Postgres &&                              \
      ::pegfall::server::test::ClusterFolder().empty()) {                                     \
    GTEST_SKIP() << "no PostgreSQL cluster: run under ctest, or set PEGFALL_PG_CLUSTER to a " \
                    "folder made by scripts/pg_cluster start";                               \
  }

}  // namespace pegfall::server::test
