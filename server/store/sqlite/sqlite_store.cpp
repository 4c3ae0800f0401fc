/*
 * Runs all writes on one thread and connection, and reads on the callers' own threads over a pool
 * of further connections. Write queues a job and blocks; the writer thread takes a group of
 * waiting jobs, runs each in its own savepoint, commits them together and only then wakes the
 * callers. Read borrows an idle connection, runs the work in a transaction and gives it back.
 * Construction order matters: the file's mode, then the writer and migrations, then the readers,
 * then the thread.
 */
#include "server/store/sqlite/sqlite_store.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/sql/sql_store_tx.h"
#include "server/store/sqlite/sqlite_db.h"
#include "server/store/sqlite/sqlite_schema.h"

namespace pegfall::server {
namespace {

// Writes waiting when the writer wakes are committed together, up to this many.
constexpr std::size_t kMaxGroup = 64;

// The database holds every player's money and tokens: only its owner may read
// it, whatever the umask. SQLite gives its -wal and -shm files the database
// file's mode, so the file is made (or set) 0600 before SQLite opens it.
void MakePrivate(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw StoreError("I/O error creating the database " + path + ": " + std::strerror(errno));
  // The mode given to open applies only when the file is created, so a file that already existed
  // is set here.
  const int rc = ::fchmod(fd, 0600);
  // Saved now because close may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (rc != 0) throw StoreError("I/O error setting the mode of " + path + ": " + std::strerror(error));
  for (const char* suffix : {"-wal", "-shm"}) ::chmod((path + suffix).c_str(), 0600);  // left by an older start
}

// Run for every connection, since apart from the journal mode, which the file remembers, these
// settings belong to the connection.
void Configure(SqliteDb& db) {
  db.Exec("PRAGMA journal_mode=WAL");
  // Every write of this store can touch money, so every commit waits for the disk.
  db.Exec("PRAGMA synchronous=FULL");
  // SQLite leaves foreign keys unchecked by default, so without this the REFERENCES clauses would
  // have no effect.
  db.Exec("PRAGMA foreign_keys=ON");
  // Other processes (the operator command) may hold the file briefly.
  db.Exec("PRAGMA busy_timeout=5000");
}

using SqliteTx = sql::SqlStoreTx<SqliteDb>;

// Lives on the stack of Write, which waits on `done`; work points at the caller's function and
// stays valid for the same reason.
struct WriteJob {
  const std::function<void(StoreTx&)>* work = nullptr;
  std::exception_ptr error;
  std::promise<void> done;
};

}  // namespace

struct SqliteStore::Impl {
  explicit Impl(const SqliteStore& store) : owner(store) {}

  const SqliteStore& owner;  ///< told each commit's time
  std::unique_ptr<SqliteDb> writer;
  std::vector<std::unique_ptr<SqliteDb>> readers;
  // Raw pointers into `readers`, which owns the connections; guarded by readerMutex. A connection
  // missing from here is in use by a Read.
  std::vector<SqliteDb*> idleReaders;
  std::mutex readerMutex;
  std::condition_variable readerFree;

  std::mutex queueMutex;
  std::condition_variable queued;
  std::deque<WriteJob*> queue;
  bool stopping = false;
  std::thread writerThread;

  void RunWriter() {
    SqliteTx tx(*writer);
    for (;;) {
      std::vector<WriteJob*> group;
      {
        std::unique_lock lock(queueMutex);
        queued.wait(lock, [&] { return stopping || !queue.empty(); });
        // Tests the queue rather than `stopping`, so jobs already accepted are still committed
        // before the thread ends.
        if (queue.empty()) return;
        // With 70 jobs waiting, 64 go into the first commit and the other 6 wait for the next. The
        // lock is released before any of them runs, so callers can keep queueing.
        while (!queue.empty() && group.size() < kMaxGroup) {
          group.push_back(queue.front());
          queue.pop_front();
        }
      }
      CommitGroup(tx, group);
    }
  }

  void CommitGroup(SqliteTx& tx, const std::vector<WriteJob*>& group) {
    std::exception_ptr groupError;
    try {
      writer->Exec("BEGIN IMMEDIATE");
      for (WriteJob* job : group) {
        // Isolates the jobs from each other: if the second of three throws, its changes are undone
        // while the first and third still commit.
        writer->Exec("SAVEPOINT write_job");
        try {
          (*job->work)(tx);
          writer->Exec("RELEASE write_job");
        } catch (...) {
          job->error = std::current_exception();
          writer->Exec("ROLLBACK TO write_job");
          // ROLLBACK TO undoes the changes but keeps the savepoint, so it must also be released
          // before the next job opens its own.
          writer->Exec("RELEASE write_job");
        }
      }
      // Only COMMIT is timed, in seconds, so the figure leaves out the jobs' own work.
      const auto commitStart = std::chrono::steady_clock::now();
      writer->Exec("COMMIT");
      owner.Committed(std::chrono::duration<double>(std::chrono::steady_clock::now() - commitStart).count());
    } catch (...) {
      // Reached when BEGIN, COMMIT or the savepoint handling fails. Nothing of the group is kept
      // then, so jobs that had succeeded or had not run yet get this error too.
      groupError = std::current_exception();
      try {
        writer->Exec("ROLLBACK");
      } catch (const StoreError&) {
        // No transaction was open: BEGIN itself failed.
      }
    }
    // Promises are settled only after the commit, so a Write that returns normally has its data
    // committed. Settling one lets Write return and destroy the job, so nothing may touch the job
    // afterwards.
    for (WriteJob* job : group) {
      if (groupError && !job->error) job->error = groupError;
      if (job->error) {
        job->done.set_exception(job->error);
      } else {
        job->done.set_value();
      }
    }
  }
};

SqliteStore::SqliteStore(const std::string& path, int readers) : mImpl(std::make_unique<Impl>(*this)) {
  if (path != ":memory:") MakePrivate(path);
  mImpl->writer = std::make_unique<SqliteDb>(path);
  Configure(*mImpl->writer);
  // Done before the readers open, so they find the tables in place.
  MigrateSqlite(*mImpl->writer, kSqliteSchemaVersion);
  // A count of 0 or less still gives one reader; with none, Read would wait forever.
  for (int i = 0; i < std::max(1, readers); ++i) {
    auto reader = std::make_unique<SqliteDb>(path);
    Configure(*reader);
    // Makes a write attempted inside Read fail instead of going around the writer's queue.
    reader->Exec("PRAGMA query_only=ON");
    mImpl->idleReaders.push_back(reader.get());
    mImpl->readers.push_back(std::move(reader));
  }
  // Started last, when the writer connection is ready; if an earlier step throws, there is no
  // running thread to join.
  mImpl->writerThread = std::thread([impl = mImpl.get()] {
    pthread_setname_np(pthread_self(), "pegfall-writer");
    impl->RunWriter();
  });
}

// Sets the flag under the lock so the writer cannot miss it between its test and its wait, then
// joins before Impl and its connections are destroyed.
SqliteStore::~SqliteStore() {
  {
    std::lock_guard lock(mImpl->queueMutex);
    mImpl->stopping = true;
  }
  mImpl->queued.notify_all();
  mImpl->writerThread.join();
}

// The work runs on the writer thread while the caller blocks. It must not call Write itself,
// because the writer thread would then wait for its own next group.
void SqliteStore::Write(const std::function<void(StoreTx&)>& work) {
  WriteJob job;
  job.work = &work;
  std::future<void> done = job.done.get_future();
  {
    std::lock_guard lock(mImpl->queueMutex);
    if (mImpl->stopping) throw StoreError("the store is closing");
    mImpl->queue.push_back(&job);
  }
  mImpl->queued.notify_one();
  // Rethrows the job's own error, or the group's if the shared commit failed.
  done.get();
}

// Runs the work on the calling thread and waits without a time limit while all readers are busy. A
// nested Read takes a second connection, so with a pool of one it would wait for itself.
void SqliteStore::Read(const std::function<void(StoreTx&)>& work) {
  SqliteDb* db = nullptr;
  {
    std::unique_lock lock(mImpl->readerMutex);
    mImpl->readerFree.wait(lock, [&] { return !mImpl->idleReaders.empty(); });
    db = mImpl->idleReaders.back();
    mImpl->idleReaders.pop_back();
  }
  const auto giveBack = [&] {
    {
      std::lock_guard lock(mImpl->readerMutex);
      mImpl->idleReaders.push_back(db);
    }
    mImpl->readerFree.notify_one();
  };
  try {
    // The transaction gives all reads in the work one snapshot, unaffected by commits the writer
    // makes meanwhile.
    db->Exec("BEGIN");
    SqliteTx tx(*db);
    work(tx);
    db->Exec("COMMIT");
  } catch (...) {
    try {
      db->Exec("ROLLBACK");
    } catch (const StoreError&) {
      // BEGIN failed; nothing to undo.
    }
    // Only after the rollback, so the next borrower does not receive a connection with a
    // transaction still open.
    giveBack();
    throw;
  }
  giveBack();
}

int SqliteStore::SchemaVersion() { return kSqliteSchemaVersion; }

}  // namespace pegfall::server
