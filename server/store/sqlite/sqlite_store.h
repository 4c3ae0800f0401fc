#pragma once
// The SQLite backend of Store: one file in WAL mode with synchronous=FULL,
// migrated to the current schema when opened. One writer thread runs every
// Write; when several are waiting it runs each in its own savepoint inside
// one transaction and commits them together, so a disk sync is shared by a
// group while every write still lands whole or not at all, and none returns
// before its commit is durable. Reads use a small pool of their own connections.
#include <memory>
#include <string>

#include "server/store/store.h"

namespace pegfall::server {

class SqliteStore final : public Store {
 public:
  /// Opens (creating and migrating) `path`; throws StoreError.
  SqliteStore(const std::string& path, int readers);
  ~SqliteStore() override;

  void Write(const std::function<void(StoreTx&)>& work) override;
  void Read(const std::function<void(StoreTx&)>& work) override;

  /// The schema version this build migrates to.
  static int SchemaVersion();

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace pegfall::server
