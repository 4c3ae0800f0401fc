/*
 * Tests the SQLite store against real database files in a temporary folder. Work goes through
 * Write and Read, which hand a transaction object to a callback; results leave the callback
 * through captured variables. Several tests also open the same file with a plain SqliteDb, to look
 * at the schema version or to try statements that the database must refuse whoever sends them. The
 * others cover reopening, totals, concurrent writes that fail halfway, and per-player messages.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "server/store/sqlite/sqlite_db.h"
#include "server/store/sqlite/sqlite_store.h"
#include "tests/server/server_test_support.h"

namespace pegfall::server {
namespace {

class SqliteStoreTest : public ::testing::Test {
 protected:
  std::string Path() const { return (dir.Path() / "store.sqlite3").string(); }

  // Creates the account and its first state in a single Write, so a new player counts as one
  // commit. The commit count in the totals test relies on this.
  std::int64_t NewPlayer(Store& store, const std::string& udid) {
    std::int64_t id = 0;
    store.Write([&](StoreTx& tx) {
      id = tx.CreateAccount({udid, 100, "US", "1", "{}", ""});
      tx.SaveState(id, {0, "{}"});
    });
    return id;
  }

  // Each test gets a new fixture and so an empty folder. The stores and raw connections are locals
  // of the test body, so they are closed before this member removes the folder.
  test::TempDir dir;
};

TEST_F(SqliteStoreTest, MigratesAFreshFileAndKeepsItsDataWhenReopened) {
  std::int64_t id = 0;
  {
    SqliteStore store(Path(), 2);
    id = NewPlayer(store, "dev-1");
    store.Write([&](StoreTx& tx) { tx.InsertToken("hash", {id, "dev-1", 500}); });
  }
  // The first store has closed at the end of its scope, so what is found here was read back from
  // the file.
  SqliteStore again(Path(), 2);
  again.Read([&](StoreTx& tx) {
    ASSERT_TRUE(tx.FindAccountByUdid("dev-1"));
    EXPECT_EQ(tx.FindAccountByUdid("dev-1")->userId, id);
    ASSERT_TRUE(tx.FindToken("hash"));
    EXPECT_EQ(tx.FindToken("hash")->expiresAt, 500);
    EXPECT_FALSE(tx.FindToken("other"));
  });
  SqliteDb raw(Path());
  Query version = raw.Prepare("SELECT version FROM schema_version");
  ASSERT_TRUE(version.Step());
  EXPECT_EQ(version.Int(0), SqliteStore::SchemaVersion());
}

// The first store only creates the schema. Raising the stored version by one then makes the file
// look newer than this build knows, and opening must throw instead of working on a layout it does
// not understand.
TEST_F(SqliteStoreTest, RefusesADatabaseFromANewerBuild) {
  { SqliteStore store(Path(), 1); }
  {
    SqliteDb raw(Path());
    raw.Exec("UPDATE schema_version SET version = version + 1");
  }
  EXPECT_THROW(SqliteStore(Path(), 1), StoreError);
}

TEST_F(SqliteStoreTest, TheLedgerMovesTheBalanceAndIsAppendOnly) {
  SqliteStore store(Path(), 1);
  const std::int64_t id = NewPlayer(store, "dev-1");
  store.Write([&](StoreTx& tx) {
    tx.AppendLedger({0, id, 1, 10, 150, 40, "sync", 5});
    tx.AppendLedger({0, id, 11, 12, -50, 5, "sync", 6});
  });
  // The balance is kept in step with the rows: 150 - 50 = 100 cents and 40 + 5 = 45 chips.
  // LedgerSum must give the same cents, so the two can be checked against each other.
  store.Read([&](StoreTx& tx) {
    const Balance balance = tx.GetBalance(id);
    EXPECT_EQ(balance.cents, 100);
    EXPECT_EQ(balance.chips, 45);
    EXPECT_EQ(tx.LedgerSum(id).cents, 100);
    EXPECT_EQ(tx.Ledger(id).size(), 2u);
  });
  // This connection bypasses SqliteStore, so the refusals do not depend on the store's own methods
  // behaving well.
  SqliteDb raw(Path());
  EXPECT_THROW(raw.Exec("UPDATE ledger SET cents = 0"), StoreError);
  EXPECT_THROW(raw.Exec("DELETE FROM ledger"), StoreError);
}

TEST_F(SqliteStoreTest, TheSharedSeedIsTheFirstOfferedAndNeverChanges) {
  const std::uint64_t high = 0xfedcba9876543210ULL;  // beyond SQLite's signed range as a number
  {
    SqliteStore first(Path(), 1);
    std::uint64_t kept = 0;
    first.Write([&](StoreTx& tx) { kept = tx.SharedSeed(high); });
    EXPECT_EQ(kept, high);
  }
  SqliteStore second(Path(), 1);  // a second node, or a restart, offers its own
  std::uint64_t kept = 0;
  // The caller must use the returned seed, not the one it offered: 42 is ignored here because a
  // seed is already stored.
  second.Write([&](StoreTx& tx) { kept = tx.SharedSeed(42); });
  EXPECT_EQ(kept, high);
  SqliteDb raw(Path());
  EXPECT_THROW(raw.Exec("UPDATE shared_seed SET seed = 1"), StoreError);
  EXPECT_THROW(raw.Exec("DELETE FROM shared_seed"), StoreError);
}

TEST_F(SqliteStoreTest, TotalsSumEveryBalanceAndCommitsAreTimed) {
  SqliteStore store(Path(), 1);
  std::atomic<int> commits{0};
  store.SetCommitListener([&](double seconds) {
    EXPECT_GE(seconds, 0);
    ++commits;
  });
  store.Read([&](StoreTx& tx) {
    const LedgerTotals none = tx.Totals();
    EXPECT_EQ(none.players, 0);
    EXPECT_EQ(none.cents, 0);
    tx.Ping();
  });
  const std::int64_t a = NewPlayer(store, "dev-a");
  const std::int64_t b = NewPlayer(store, "dev-b");
  store.Write([&](StoreTx& tx) {
    tx.AppendLedger({0, a, 1, 1, 150, 40, "sync", 5});
    tx.AppendLedger({0, b, 1, 1, 25, 0, "sync", 5});
    tx.AppendLedger({0, b, 2, 2, -5, 7, "sync", 5});
  });
  // Three writes make three commits: one for each new player and one for the three ledger rows
  // together. The earlier Read adds none.
  EXPECT_EQ(commits.load(), 3);
  store.Read([&](StoreTx& tx) {
    const LedgerTotals totals = tx.Totals();
    EXPECT_EQ(totals.players, 2);
    // 150 + 25 - 5 = 170 cents, and 40 + 0 + 7 = 47 chips.
    EXPECT_EQ(totals.cents, 170);
    EXPECT_EQ(totals.chips, 47);
  });
}

TEST_F(SqliteStoreTest, AFailedWriteLeavesNothingAndOthersCommittedWithItStay) {
  SqliteStore store(Path(), 2);
  const std::int64_t id = NewPlayer(store, "dev-1");
  constexpr int kThreads = 8;
  constexpr int kWrites = 40;
  std::atomic<int> refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kWrites; ++i) {
        // Gives each write its own number, 0 to 319 over all threads, which doubles as its change
        // range and decides whether it fails.
        const int n = t * kWrites + i;
        try {
          store.Write([&](StoreTx& tx) {
            tx.AppendLedger({0, id, n, n, 1, 1, "test", 0});
            tx.AppendSync({id, n, n, "", "{}", "{}", 1, 1, 0});
            // Thrown after both appends, so the ledger row and the sync record have to be rolled
            // back together. The exception must also reach the thread whose write failed, and no
            // other.
            if (n % 3 == 0) throw std::runtime_error("refused after writing");
          });
        } catch (const std::runtime_error&) {
          ++refused;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const int total = kThreads * kWrites;
  // Rounds up because 0 is a multiple of 3 too: (320 + 2) / 3 = 107 refused, which leaves 213
  // writes.
  EXPECT_EQ(refused.load(), (total + 2) / 3);
  store.Read([&](StoreTx& tx) {
    const std::vector<SyncRecord> log = tx.SyncLog(id);
    ASSERT_EQ(static_cast<int>(log.size()), total - refused.load());
    for (const SyncRecord& r : log) EXPECT_NE(r.changeBegin % 3, 0);
    // Each kept write adds one cent, so a leftover of a failed write, or the loss of a good one,
    // would move the balance away from 213.
    EXPECT_EQ(tx.GetBalance(id).cents, total - refused.load());
    EXPECT_EQ(tx.LedgerSum(id).cents, total - refused.load());
  });
}

TEST_F(SqliteStoreTest, MessagesAreReadMarkedAndPaidPerPlayer) {
  SqliteStore store(Path(), 1);
  const std::int64_t a = NewPlayer(store, "dev-a");
  const std::int64_t b = NewPlayer(store, "dev-b");
  std::int64_t gift = 0;
  store.Write([&](StoreTx& tx) {
    gift = tx.AddMessage({0, a, "upload_pic", R"({"chips":100})", "", 1, 0, 0});
    tx.AddMessage({0, a, "cash_failed_return", R"({"cash_apply_id":"7","money":2})", "7", 2, 0, 0});
  });
  store.Write([&](StoreTx& tx) {
    EXPECT_FALSE(tx.MarkMessage(b, gift, 5));  // not hers
    EXPECT_TRUE(tx.MarkMessage(a, gift, 5));
    // Marking a message again still succeeds, so a repeated request from its owner gets the same
    // answer.
    EXPECT_TRUE(tx.MarkMessage(a, gift, 9));
    tx.MarkMessagePaid(gift, 6);
  });
  store.Read([&](StoreTx& tx) {
    ASSERT_EQ(tx.UnreadMessages(a).size(), 1u);
    EXPECT_EQ(tx.UnreadMessages(a)[0].type, "cash_failed_return");
    EXPECT_TRUE(tx.UnpaidMessages(a, "upload_pic").empty());
    // Read and paid are tracked per message: settling the gift leaves the cash return both unread
    // and unpaid, with its reference intact.
    ASSERT_EQ(tx.UnpaidMessages(a, "cash_failed_return").size(), 1u);
    EXPECT_EQ(tx.UnpaidMessages(a, "cash_failed_return")[0].ref, "7");
    EXPECT_TRUE(tx.UnreadMessages(b).empty());
  });
}

}  // namespace
}  // namespace pegfall::server
