#include "server/store/postgres/pg_store.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "server/store/postgres/pg_connection.h"
#include "server/store/postgres/pg_schema.h"
#include "server/store/sql/sql_store_tx.h"

namespace pegfall::server {
namespace {

using PgTx = sql::SqlStoreTx<PgConnection>;

// After a failed statement or COMMIT the transaction is over or aborted; this
// ends it either way. A connection that is gone is reconnected at its next use.
void Rollback(PgConnection& db) {
  try {
    db.Exec("ROLLBACK");
  } catch (const StoreError&) {
    // The connection broke: nothing is left to undo.
  }
}

// Begins a transaction. A pooled connection the database dropped meanwhile (a
// restart, an administrator, an idle time-out) shows here, before anything of
// the request was sent, and is connected again.
void Begin(PgConnection& db, const char* sql) {
  try {
    db.Exec(sql);
  } catch (const StoreError&) {
    if (!db.Broken()) throw;
    db.Reconnect();
    db.Exec(sql);
  }
}

// Waits a little, more after each lost conflict, so the winner can commit first.
void BackOff(int attempt) {
  thread_local std::minstd_rand jitter(std::random_device{}());
  const int ceiling = 1 << std::min(attempt, 8);  // milliseconds
  std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, ceiling * 1000)(jitter)));
}

}  // namespace

struct PostgresStore::Impl {
  std::string connection;
  std::string password;
  std::size_t most = 1;

  std::mutex mutex;
  std::condition_variable released;
  std::vector<std::unique_ptr<PgConnection>> idle;
  std::size_t open = 0;

  // A connection of the pool, given back when the lease goes.
  class Lease {
   public:
    explicit Lease(Impl& impl) : mImpl(impl), mDb(impl.Take()) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { mImpl.Give(std::move(mDb)); }
    PgConnection& operator*() const { return *mDb; }

   private:
    Impl& mImpl;
    std::unique_ptr<PgConnection> mDb;
  };

  std::unique_ptr<PgConnection> Take() {
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return !idle.empty() || open < most; });
    if (!idle.empty()) {
      std::unique_ptr<PgConnection> db = std::move(idle.back());
      idle.pop_back();
      lock.unlock();
      if (db->Broken()) {
        try {
          db->Reconnect();
        } catch (...) {
          Give(std::move(db));
          throw;
        }
      }
      return db;
    }
    ++open;
    lock.unlock();
    try {
      return std::make_unique<PgConnection>(connection, password);
    } catch (...) {
      Give(nullptr);
      throw;
    }
  }

  // A null connection gives its place back.
  void Give(std::unique_ptr<PgConnection> db) {
    {
      std::lock_guard lock(mutex);
      if (db) {
        idle.push_back(std::move(db));
      } else {
        --open;
      }
    }
    released.notify_one();
  }
};

PostgresStore::PostgresStore(const std::string& connection, const std::string& password, int connections)
    : mImpl(std::make_unique<Impl>()) {
  mImpl->connection = connection;
  mImpl->password = password;
  mImpl->most = static_cast<std::size_t>(std::max(1, connections));
  Impl::Lease db(*mImpl);
  MigratePostgres(*db, kPgSchemaVersion);
}

PostgresStore::~PostgresStore() = default;

void PostgresStore::Write(const std::function<void(StoreTx&)>& work) {
  Impl::Lease db(*mImpl);
  std::string keyTaken;  // the last run's taken key, as the database named it
  for (int attempt = 1;; ++attempt) {
    try {
      Begin(*db, "BEGIN ISOLATION LEVEL SERIALIZABLE");
      PgTx tx(*db);
      work(tx);
      const auto commitStart = std::chrono::steady_clock::now();
      (*db).Exec("COMMIT");
      Committed(std::chrono::duration<double>(std::chrono::steady_clock::now() - commitStart).count());
      return;
    } catch (const StoreConflict& conflict) {
      Rollback(*db);
      if (attempt == kMaxAttempts) {
        throw StoreError("gave up after " + std::to_string(attempt) + " conflicting tries: " + conflict.what());
      }
      keyTaken.clear();
    } catch (const StoreKeyTaken& taken) {
      // Taken by a transaction that committed meanwhile, or taken for good: a
      // new run sees every committed row, so the same key taken again is the answer.
      Rollback(*db);
      if (keyTaken == taken.what() || attempt == kMaxAttempts) throw;
      keyTaken = taken.what();
    } catch (...) {
      Rollback(*db);
      throw;
    }
    BackOff(attempt);
  }
}

void PostgresStore::Read(const std::function<void(StoreTx&)>& work) {
  Impl::Lease db(*mImpl);
  try {
    Begin(*db, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    PgTx tx(*db);
    work(tx);
    (*db).Exec("COMMIT");
  } catch (...) {
    Rollback(*db);
    throw;
  }
}

}  // namespace pegfall::server
