#pragma once
// The PostgreSQL backend of Store, for several nodes over one database. Each
// Write runs on a connection of a small pool as one SERIALIZABLE transaction
// and is run again (up to a bound) when the database reports a serialisation
// conflict or a deadlock (or once more when it finds a unique key taken, which
// is how SERIALIZABLE reports a concurrent insert of a key not read first); so
// two syncs of one player sent to two nodes at once are booked one after the
// other, never both from the same starting state.
// Reads run REPEATABLE READ, READ ONLY: one snapshot, no writes. The schema is
// migrated when the store opens.
#include <memory>
#include <string>

#include "server/store/store.h"

namespace pegfall::server {

class PostgresStore final : public Store {
 public:
  /// Connects (keeping up to `connections` open) and migrates; throws StoreError.
  /// `connection` is a libpq connection string without a password.
  PostgresStore(const std::string& connection, const std::string& password, int connections);
  ~PostgresStore() override;

  void Write(const std::function<void(StoreTx&)>& work) override;
  void Read(const std::function<void(StoreTx&)>& work) override;

  /// How often a Write's transaction is run before its conflict is reported as a StoreError.
  static constexpr int kMaxAttempts = 12;

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace pegfall::server
