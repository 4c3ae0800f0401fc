// The storage interface, one set of cases run on both backends.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "server/store/postgres/pg_connection.h"
#include "server/store/postgres/pg_schema.h"
#include "server/store/sqlite/sqlite_db.h"
#include "server/store/sqlite/sqlite_schema.h"
#include "tests/server/store_backends.h"

namespace pegfall::server {
namespace {

using test::Backend;

// Runs against the backend named by the test parameter. The body works through a store from
// Home().Open(), while RawExec, SchemaVersionInFile and MigrateTo go to the same database on
// connections of their own. That way a case can check what the database itself holds or refuses,
// not only what the store reports.
class StoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  // The macro returns from SetUp when it skips, and gtest then leaves the test body out. The check
  // has to come before the first Home() call, because building the PostgreSQL home reads the
  // cluster's files and throws when they are absent.
  void SetUp() override { PEGFALL_NEEDS_BACKEND(GetParam()); }

  // Built on first use rather than in the constructor, so a skipped case creates no database.
  // Later calls return the same home, which is why opening a second store in one test reaches the
  // data of the first.
  test::StoreHome& Home() {
    if (!mHome) mHome = std::make_unique<test::StoreHome>(GetParam());
    return *mHome;
  }

  // Creates the account and its state in one write, so no reader sees a player without a state.
  // The state starts at change 0; cases that dereference LoadState(id) rely on that row being
  // there.
  static std::int64_t NewPlayer(Store& store, const std::string& udid) {
    std::int64_t id = 0;
    store.Write([&](StoreTx& tx) {
      id = tx.CreateAccount({udid, 100, "US", "1", "{}", ""});
      tx.SaveState(id, {0, "{}"});
    });
    return id;
  }

  /// Constant SQL on a connection of the test's own, past the store.
  void RawExec(const char* sql) {
    // The connection is a temporary that closes at the end of the statement. A refusal by the
    // database leaves here as a StoreError, which the append-only cases expect.
    if (GetParam() == Backend::Sqlite) {
      SqliteDb(DatabasePath(Home().Settings(), Home().DataDir()).string()).Exec(sql);
    } else {
      Home().Postgres()->Connect()->Exec(sql);
    }
  }

  // Reads the version from the table itself, so a migration is judged by what it left in the
  // database and not by what the store believes.
  std::int64_t SchemaVersionInFile() {
    if (GetParam() == Backend::Sqlite) {
      SqliteDb raw(DatabasePath(Home().Settings(), Home().DataDir()).string());
      Query q = raw.Prepare("SELECT version FROM schema_version");
      // A table without a row gives -1, which no expected version matches. The query is declared
      // after its connection and so is destroyed before it.
      return q.Step() ? q.Int(0) : -1;
    }
    auto raw = Home().Postgres()->Connect();
    PgQuery q = raw->Prepare("SELECT version FROM schema_version");
    return q.Step() ? q.Int(0) : -1;
  }

  /// Migrates a new database to `version` only, as an older build left it.
  void MigrateTo(int version) {
    // Must run before Home().Open() in a test, since opening a store brings the schema up to the
    // current version and would leave no older state to start from.
    if (GetParam() == Backend::Sqlite) {
      SqliteDb raw(DatabasePath(Home().Settings(), Home().DataDir()).string());
      MigrateSqlite(raw, version);
    } else {
      MigratePostgres(*Home().Postgres()->Connect(), version);
    }
  }

 private:
  // Outlives the stores a test opens as locals, so these have closed before the folder or the
  // PostgreSQL database is removed.
  std::unique_ptr<test::StoreHome> mHome;
};

// Registers each TEST_P case twice, with the backend's name as suffix, as in
// Backends/StoreTest.RefusesADatabaseFromANewerBuild/Sqlite.
INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), test::BackendName);

TEST_P(StoreTest, MigratesAFreshDatabaseAndKeepsItsDataWhenReopened) {
  std::int64_t id = 0;
  {
    // The inner scope closes the first store, so what the second one reads must have come from the
    // database and not from memory.
    auto store = Home().Open();
    id = NewPlayer(*store, "dev-1");
    store->Write([&](StoreTx& tx) { tx.InsertToken("hash", {id, "dev-1", 500}); });
  }
  auto again = Home().Open();
  again->Read([&](StoreTx& tx) {
    // An ASSERT inside the callback returns from the callback only. It guards the dereferences
    // below it, but the test goes on after the Read.
    ASSERT_TRUE(tx.FindAccountByUdid("dev-1"));
    EXPECT_EQ(tx.FindAccountByUdid("dev-1")->userId, id);
    ASSERT_TRUE(tx.FindToken("hash"));
    EXPECT_EQ(tx.FindToken("hash")->expiresAt, 500);
    EXPECT_FALSE(tx.FindToken("other"));
  });
  // The SQLite constant serves for both backends here; the next line holds the two constants
  // equal, so a migration step added to one backend alone fails this case.
  EXPECT_EQ(SchemaVersionInFile(), kSqliteSchemaVersion);
  EXPECT_EQ(kPgSchemaVersion, kSqliteSchemaVersion);
}

TEST_P(StoreTest, RefusesADatabaseFromANewerBuild) {
  // Opened only to create the schema; the returned store is destroyed at once, so none is open
  // while the version is raised.
  Home().Open();
  RawExec("UPDATE schema_version SET version = version + 1");
  // One version above the build's own is enough to be refused. An older build must not write to
  // tables whose newer rules it does not know.
  EXPECT_THROW(Home().Open(), StoreError);
}

TEST_P(StoreTest, MigratesADatabaseOfAnOlderSchemaKeepingItsRows) {
  // A database as the build before refusals, login events and the shared seed left it, with a player in it.
  constexpr int kOlder = 4;
  // Leaves the tables as they stood at version 4, without running the later steps.
  MigrateTo(kOlder);
  EXPECT_EQ(SchemaVersionInFile(), kOlder);
  // Raw SQL, because the store's own calls expect the current schema. The user id is chosen by the
  // database, so the later inserts select it from accounts, which holds exactly one row here. The
  // balance is written to agree with the ledger entry: 250 cents and 3 chips.
  RawExec(
      "INSERT INTO accounts (udid, created_at, country, country_code, abtest_tags) VALUES ('old-dev', 7, 'DE', '49', '{}');"
      "INSERT INTO balances (user_id, cents, chips) SELECT user_id, 250, 3 FROM accounts;"
      "INSERT INTO ledger (user_id, change_begin, change_end, cents, chips, reason, created_at) "
      "SELECT user_id, 1, 4, 250, 3, 'sync', 8 FROM accounts;"
      "INSERT INTO lotto_draws (day, numbers, made_at) VALUES (20, '1.2.3.4.5.6', 9);");

  // This open runs the steps from version 4 up to the current one over the existing rows.
  auto store = Home().Open();
  EXPECT_EQ(SchemaVersionInFile(), kSqliteSchemaVersion);
  std::int64_t id = 0;
  store->Read([&](StoreTx& tx) {
    const std::optional<Account> account = tx.FindAccountByUdid("old-dev");
    ASSERT_TRUE(account);
    id = account->userId;
    EXPECT_EQ(account->country, "DE");
    // The balance and the ledger sum are read separately, so a step that lost or rebuilt one of
    // them without the other shows up.
    EXPECT_EQ(tx.GetBalance(id).cents, 250);
    EXPECT_EQ(tx.LedgerSum(id).chips, 3);
    ASSERT_EQ(tx.LottoDraws(0).size(), 1u);
    EXPECT_EQ(tx.LottoDraws(0)[0].numbers, "1.2.3.4.5.6");
  });
  // The later steps' tables are there to be written.
  store->Write([&](StoreTx& tx) {
    tx.AddRefusal({0, id, 5, 9, 6, 1202, "no cause", 10});
    tx.NoteLoginEvent("guest", "old-dev", 10, 0);
    // The seed table starts empty after the migration, so the first seed offered, 77, is the one
    // kept and returned.
    EXPECT_EQ(tx.SharedSeed(77), 77u);
  });
  store->Read([&](StoreTx& tx) {
    EXPECT_EQ(tx.Refusals(id, 10).size(), 1u);
    EXPECT_EQ(tx.CountLoginEvents("guest", "old-dev", 0), 1);
  });
}

// Only AppendLedger is called, yet the balance moves with it: 150 - 50 = 100 cents and 40 + 5 = 45
// chips. The ledger sum must give the same figures, since it is the check on the running balance.
TEST_P(StoreTest, TheLedgerMovesTheBalanceAndIsAppendOnly) {
  auto store = Home().Open();
  const std::int64_t id = NewPlayer(*store, "dev-1");
  store->Write([&](StoreTx& tx) {
    tx.AppendLedger({0, id, 1, 10, 150, 40, "sync", 5});
    tx.AppendLedger({0, id, 11, 12, -50, 5, "sync", 6});
  });
  store->Read([&](StoreTx& tx) {
    const Balance balance = tx.GetBalance(id);
    EXPECT_EQ(balance.cents, 100);
    EXPECT_EQ(balance.chips, 45);
    EXPECT_EQ(tx.LedgerSum(id).cents, 100);
    ASSERT_EQ(tx.Ledger(id).size(), 2u);
    // Entries come back in the order they were appended, with rising ids.
    EXPECT_LT(tx.Ledger(id)[0].entryId, tx.Ledger(id)[1].entryId);
  });
  // Sent past the store on a raw connection, so the refusal has to come from the database and also
  // binds other programs that write to it.
  EXPECT_THROW(RawExec("UPDATE ledger SET cents = 0"), StoreError);
  EXPECT_THROW(RawExec("DELETE FROM ledger"), StoreError);
  // SQLite has no TRUNCATE statement. In PostgreSQL it empties a table without firing row
  // triggers, so a guard on UPDATE and DELETE rows alone would let it through.
  if (GetParam() == Backend::Postgres) {
    EXPECT_THROW(RawExec("TRUNCATE ledger"), StoreError);
  }
  // The refused statements must have left both entries in place.
  store->Read([&](StoreTx& tx) { EXPECT_EQ(tx.Ledger(id).size(), 2u); });
}

TEST_P(StoreTest, TheSharedSeedIsTheFirstOfferedAndNeverChanges) {
  const std::uint64_t high = 0xfedcba9876543210ULL;  // beyond the signed range as a number
  {
    auto first = Home().Open();
    std::uint64_t kept = 0;
    first->Write([&](StoreTx& tx) { kept = tx.SharedSeed(high); });
    // The top bit of this value is set, so a signed 64-bit column would hold it as a negative
    // number. The round trip must return the same bits.
    EXPECT_EQ(kept, high);
  }
  auto second = Home().Open();  // a second node, or a restart, offers its own
  std::uint64_t kept = 0;
  second->Write([&](StoreTx& tx) { kept = tx.SharedSeed(42); });
  // The offer of 42 is dropped and the caller gets the stored seed. Callers must therefore use the
  // returned value and not the one they offered.
  EXPECT_EQ(kept, high);
  EXPECT_THROW(RawExec("UPDATE shared_seed SET seed = 1"), StoreError);
  EXPECT_THROW(RawExec("DELETE FROM shared_seed"), StoreError);
}

TEST_P(StoreTest, TotalsSumEveryBalanceAndCommitsAreTimed) {
  auto store = Home().Open();
  std::atomic<int> commits{0};
  // The listener runs once for a committed write and gets its duration in seconds. The counter is
  // atomic so the test does not depend on the thread that makes the call.
  store->SetCommitListener([&](double seconds) {
    EXPECT_GE(seconds, 0);
    ++commits;
  });
  store->Read([&](StoreTx& tx) {
    // With no players the sums must come out as zero; in SQL a SUM over no rows is NULL and needs
    // turning into a number.
    const LedgerTotals none = tx.Totals();
    EXPECT_EQ(none.players, 0);
    EXPECT_EQ(none.cents, 0);
    tx.Ping();
  });
  const std::int64_t a = NewPlayer(*store, "dev-a");
  const std::int64_t b = NewPlayer(*store, "dev-b");
  store->Write([&](StoreTx& tx) {
    tx.AppendLedger({0, a, 1, 1, 150, 40, "sync", 5});
    tx.AppendLedger({0, b, 1, 1, 25, 0, "sync", 5});
    tx.AppendLedger({0, b, 2, 2, -5, 7, "sync", 5});
  });
  // Two writes from NewPlayer and one for the ledger make 3. The read above is not counted, and a
  // commit has been reported by the time its Write returns.
  EXPECT_EQ(commits.load(), 3);
  store->Read([&](StoreTx& tx) {
    const LedgerTotals totals = tx.Totals();
    EXPECT_EQ(totals.players, 2);
    // The sum over both players: 150 + 25 - 5 = 170 cents, and 40 + 0 + 7 = 47 chips.
    EXPECT_EQ(totals.cents, 170);
    EXPECT_EQ(totals.chips, 47);
  });
}

// Eight threads write at once, and a third of the writes throw from their callback. A rollback
// must take back just the write that threw, even where others are being committed at the same
// moment.
TEST_P(StoreTest, AFailedWriteLeavesNothingAndOthersCommittedWithItStay) {
  auto store = Home().Open(4);
  const std::int64_t id = NewPlayer(*store, "dev-1");
  constexpr int kThreads = 8;
  constexpr int kWrites = 40;
  std::atomic<int> refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, since the loop variable changes while the threads
    // run; the rest is shared by reference and must live until the joins.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kWrites; ++i) {
        // Gives every write in the run its own number from 0 to 319, so the log can later tell
        // which ones were kept.
        const int n = t * kWrites + i;
        try {
          store->Write([&](StoreTx& tx) {
            tx.AppendLedger({0, id, n, n, 1, 1, "test", 0});
            tx.AppendSync({id, n, n, "", "{}", "{}", 1, 1, 0});
            // Thrown after both appends, so there is something to undo in the ledger, the balance
            // and the sync log.
            if (n % 3 == 0) throw std::runtime_error("refused after writing");
          });
        } catch (const std::runtime_error&) {
          // The callback's exception passes through Write to the caller. Any other runtime_error
          // would be counted here too and upset the exact figure expected below.
          ++refused;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const int total = kThreads * kWrites;
  // Counts the multiples of 3 from 0 to 319, rounding up because 0 is one of them: (320 + 2) / 3 =
  // 107. That leaves 213 writes.
  EXPECT_EQ(refused.load(), (total + 2) / 3);
  store->Read([&](StoreTx& tx) {
    const std::vector<SyncRecord> log = tx.SyncLog(id);
    ASSERT_EQ(static_cast<int>(log.size()), total - refused.load());
    // A surviving multiple of 3 would be a write that threw and was kept all the same; the size
    // check alone could miss one swapped for another.
    for (const SyncRecord& r : log) EXPECT_NE(r.changeBegin % 3, 0);
    EXPECT_EQ(tx.GetBalance(id).cents, total - refused.load());
    EXPECT_EQ(tx.LedgerSum(id).cents, total - refused.load());
  });
}

// Two stores on one database stand for two nodes: each write reads the
// player's last change and books the next one. No unique key guards the
// ledger, so only the transactions' isolation keeps a write that did not see
// the other's commit from booking a change twice.
TEST_P(StoreTest, WritesOfOnePlayerThroughTwoStoresAreBookedOneAfterTheOther) {
  auto first = Home().Open(4);
  auto second = Home().Open(4);
  const std::int64_t id = NewPlayer(*first, "dev-1");
  constexpr int kThreads = 6;
  constexpr int kWrites = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Even threads use the first store and odd ones the second, three each, so writes compete
      // both inside one store and between the two.
      Store& store = t % 2 == 0 ? *first : *second;
      for (int i = 0; i < kWrites; ++i) {
        store.Write([&](StoreTx& tx) {
          // Read inside the same transaction that books the result. Read outside it, two threads
          // could both see change 7 and both book 8. Nothing here catches an exception, so a
          // conflict must be settled inside Write; one that escaped would end the process.
          const std::int64_t next = tx.LoadState(id)->lastChange + 1;
          tx.AppendLedger({0, id, next, next, 2, 0, "sync", 0});
          tx.SaveState(id, {next, "{}"});
        });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  constexpr int kTotal = kThreads * kWrites;
  second->Read([&](StoreTx& tx) {
    EXPECT_EQ(tx.LoadState(id)->lastChange, kTotal);
    std::vector<LedgerEntry> ledger = tx.Ledger(id);
    ASSERT_EQ(static_cast<int>(ledger.size()), kTotal);
    std::sort(ledger.begin(), ledger.end(), [](auto& x, auto& y) { return x.changeBegin < y.changeBegin; });
    // After sorting, the entries must run 1, 2, 3 up to 150. A change booked twice would shift the
    // ones after it, even if the count were right.
    for (int i = 0; i < kTotal; ++i) EXPECT_EQ(ledger[static_cast<std::size_t>(i)].changeBegin, i + 1);
    EXPECT_EQ(tx.GetBalance(id).cents, 2 * kTotal);
    EXPECT_EQ(tx.LedgerSum(id).cents, 2 * kTotal);
  });
}

TEST_P(StoreTest, MessagesAreReadMarkedAndPaidPerPlayer) {
  auto store = Home().Open();
  const std::int64_t a = NewPlayer(*store, "dev-a");
  const std::int64_t b = NewPlayer(*store, "dev-b");
  std::int64_t gift = 0;
  store->Write([&](StoreTx& tx) {
    gift = tx.AddMessage({0, a, "upload_pic", R"({"chips":100})", "", 1, 0, 0});
    tx.AddMessage({0, a, "cash_failed_return", R"({"cash_apply_id":"7","money":2})", "7", 2, 0, 0});
  });
  store->Write([&](StoreTx& tx) {
    // Marking needs the owner's id along with the message's: false means the message is not this
    // player's.
    EXPECT_FALSE(tx.MarkMessage(b, gift, 5));  // not hers
    EXPECT_TRUE(tx.MarkMessage(a, gift, 5));
    // Marking it a second time still answers true, so a repeated request from the owner is no
    // error.
    EXPECT_TRUE(tx.MarkMessage(a, gift, 9));
    tx.MarkMessagePaid(gift, 6);
  });
  store->Read([&](StoreTx& tx) {
    // Reading and paying are tracked apart. The gift has been both read and paid, the other
    // message neither, so only the latter appears in either list.
    ASSERT_EQ(tx.UnreadMessages(a).size(), 1u);
    EXPECT_EQ(tx.UnreadMessages(a)[0].type, "cash_failed_return");
    EXPECT_TRUE(tx.UnpaidMessages(a, "upload_pic").empty());
    ASSERT_EQ(tx.UnpaidMessages(a, "cash_failed_return").size(), 1u);
    EXPECT_EQ(tx.UnpaidMessages(a, "cash_failed_return")[0].ref, "7");
    EXPECT_TRUE(tx.UnreadMessages(b).empty());
  });
}

TEST_P(StoreTest, AccountsTokensAndFacebookBindings) {
  auto store = Home().Open();
  const std::int64_t a = NewPlayer(*store, "dev-a");
  const std::int64_t b = NewPlayer(*store, "dev-b");
  store->Write([&](StoreTx& tx) {
    tx.UpdateLogin(a, 3, 20, "Europe/Berlin", "German", R"({"os":"linux"})");
    tx.UpdateAttribution(a, "idfa-1", "af-1");
    tx.UpdateOrganic(a, false, "ads");
    tx.InsertToken("t-old", {a, "dev-a", 100});
    tx.InsertToken("t-new", {a, "dev-a", 900});
    tx.InsertToken("t-other-device", {a, "dev-x", 900});
    // A token whose expiry equals the given time counts as expired: t-old ends at 100 and goes,
    // while the two ending at 900 stay.
    tx.DeleteExpiredTokens(a, 100);
    tx.ExtendToken("t-new", 1000);
    // Removes a token by its device although it has not expired; t-new, on dev-a, is left alone.
    tx.DeleteDeviceTokens(a, "dev-x");
    tx.BindFacebook({"fb-1", a, "Ann", "pic", 5});
  });
  // A binding is one to one. This write offers a bound Facebook id to a second account, and the
  // next one offers a second id to a bound account; both must fail.
  EXPECT_THROW(store->Write([&](StoreTx& tx) { tx.BindFacebook({"fb-1", b, "Bob", "", 6}); }), StoreError);
  EXPECT_THROW(store->Write([&](StoreTx& tx) { tx.BindFacebook({"fb-2", a, "Ann", "", 6}); }), StoreError);
  // The bound account takes the other's device id, and the other takes its old one.
  store->Write([&](StoreTx& tx) { tx.MoveUdid(a, "dev-b"); });
  store->Read([&](StoreTx& tx) {
    const Account account = *tx.FindAccount(a);
    EXPECT_EQ(account.udid, "dev-b");
    EXPECT_EQ(account.loginDays, 3);
    EXPECT_EQ(account.lastLoginDay, 20);
    EXPECT_EQ(account.language, "German");
    EXPECT_EQ(account.idfa, "idfa-1");
    EXPECT_FALSE(account.isOrganic);
    EXPECT_EQ(account.mediaSource, "ads");
    EXPECT_EQ(tx.FindAccountByUdid("dev-a")->userId, b);
    // With positive ids, a + b + 1 is larger than both and so belongs to no account.
    EXPECT_FALSE(tx.FindAccount(a + b + 1));
    EXPECT_FALSE(tx.FindToken("t-old"));
    EXPECT_FALSE(tx.FindToken("t-other-device"));
    EXPECT_EQ(tx.FindToken("t-new")->expiresAt, 1000);
    EXPECT_EQ(tx.FindFacebook("fb-1")->userId, a);
    EXPECT_EQ(tx.FacebookOf(a)->name, "Ann");
    EXPECT_FALSE(tx.FacebookOf(b));
  });
}

TEST_P(StoreTest, RecordsForTheOperatorAreKeptNewestFirstAndRefusalsOnce) {
  auto store = Home().Open();
  const std::int64_t a = NewPlayer(*store, "dev-a");
  const std::int64_t b = NewPlayer(*store, "dev-b");
  store->Write([&](StoreTx& tx) {
    tx.AddDiscrepancy({0, a, 1, 5, "money", "1.50", "1.20", 10});
    tx.AddDiscrepancy({0, b, 1, 2, "chips", "9", "4", 11});
    tx.AddDiscrepancy({0, a, 6, 9, "slot_2", "ab", "ac", 12});
    tx.AddRefusal({0, a, 10, 20, 12, 1202, "no cause", 13});
    tx.AddRefusal({0, a, 10, 20, 15, 1202, "no cause again", 14});  // the same batch: kept once
    // The same player and range but another code, so this is a refusal of its own beside the 1202
    // one.
    tx.AddRefusal({0, a, 10, 20, 0, 1200, "gap", 15});
    tx.AddAdReport({a, 2, "net-1", "Network", 16});
    tx.AddAdRevenue({"af", "bundle", "net-1", "source", "video", "0.0125", 17});
    // The last argument is the time before which older events of this kind and key are forgotten;
    // 0 forgets none.
    tx.NoteLoginEvent("guest", "1.2.3.4", 100, 0);
    tx.NoteLoginEvent("guest", "1.2.3.4", 200, 0);
    tx.NoteLoginEvent("guest", "1.2.3.4", 300, 150);  // forgets the one at 100
  });
  store->Read([&](StoreTx& tx) {
    const std::vector<Discrepancy> all = tx.Discrepancies(std::nullopt, 10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, "slot_2");
    EXPECT_EQ(all[2].kind, "money");
    // The limit applies after the filter by player: the newest of this player's two records is
    // returned.
    ASSERT_EQ(tx.Discrepancies(a, 1).size(), 1u);
    EXPECT_EQ(tx.Discrepancies(a, 1)[0].claimed, "ab");
    const std::vector<RefusalRecord> refusals = tx.Refusals(a, 10);
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0].code, 1200);
    // The first report of a repeated refusal is the one kept: change 12, not 15.
    EXPECT_EQ(refusals[1].change, 12);
    EXPECT_TRUE(tx.Refusals(b, 10).empty());
    EXPECT_EQ(tx.CountAdRevenue(), 1);
    EXPECT_EQ(tx.CountLoginEvents("guest", "1.2.3.4", 0), 2);
    // Of the events left at 200 and 300, only the one at 300 falls after 250. The kind is part of
    // the key, so "device" finds none for the same address.
    EXPECT_EQ(tx.CountLoginEvents("guest", "1.2.3.4", 250), 1);
    EXPECT_EQ(tx.CountLoginEvents("device", "1.2.3.4", 0), 0);
    const std::vector<PlayerSummary> players = tx.Players(10, 0);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].userId, a);
    EXPECT_EQ(players[0].discrepancies, 2);
    // The second argument skips players from the front of the list, so one of the two remains.
    EXPECT_EQ(tx.Players(10, 1).size(), 1u);
  });
}

TEST_P(StoreTest, TheFirstDrawOfADayStaysAndATicketIsReplaced) {
  auto store = Home().Open();
  const std::int64_t a = NewPlayer(*store, "dev-a");
  store->Write([&](StoreTx& tx) {
    // The first insert for a day wins. A later one for the same day must be passed over without an
    // error, or the rest of this transaction would be lost with it.
    tx.InsertLottoDraw({20, "1.2.3.4.5.6", 1});
    tx.InsertLottoDraw({20, "9.9.9.9.9.9", 2});  // another node's, later: ignored
    tx.InsertLottoDraw({21, "7.8.9.10.11.12", 3});
    tx.SaveLottoTicket({20, a, "1.2.3.4.5.7", false, false, 0, 0, 4});
    // The second save for this day and player overwrites the first, turning the open ticket into a
    // settled one instead of adding a row.
    tx.SaveLottoTicket({20, a, "1.2.3.4.5.7", true, true, 50, 25, 5});
  });
  EXPECT_THROW(RawExec("UPDATE lotto_draws SET numbers = '0'"), StoreError);
  store->Read([&](StoreTx& tx) {
    const std::vector<LottoDrawRecord> draws = tx.LottoDraws(20);
    // Draws are returned from the given day onward: 20 finds days 20 and 21, while 21 finds one.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].numbers, "1.2.3.4.5.6");
    EXPECT_EQ(tx.LottoDraws(21).size(), 1u);
    const std::vector<LottoTicketRecord> tickets = tx.LottoTickets(20);
    ASSERT_EQ(tickets.size(), 1u);
    EXPECT_TRUE(tickets[0].settled);
    EXPECT_TRUE(tickets[0].secondChance);
    EXPECT_EQ(tickets[0].paidChips, 50);
    EXPECT_EQ(tickets[0].paidCents, 25);
    EXPECT_TRUE(tx.LottoTickets(21).empty());
  });
}

TEST_P(StoreTest, CashOutsCodesWalletsAndTheOutbox) {
  auto store = Home().Open();
  const std::int64_t a = NewPlayer(*store, "dev-a");
  const std::int64_t b = NewPlayer(*store, "dev-b");
  std::int64_t first = 0, second = 0, code = 0, mail = 0;
  store->Write([&](StoreTx& tx) {
    CashTx& cash = tx.Cash();
    first = cash.AddCashOut({0, a, 3, "PayPal", "5", CashCurrency::Dollars, 500, "+15550100", "", "key-1",
                             CashStatus::Pending, "", 10, 0});
    second = cash.AddCashOut({0, a, 3, "PayPal", "5", CashCurrency::Dollars, 500, "+15550100", "", "key-2",
                              CashStatus::Pending, "", 11, 0});
    // Only a pending cash-out can be closed. The result tells the caller whether this call did it,
    // so a second close with another outcome changes neither status nor reference.
    EXPECT_TRUE(cash.CloseCashOut(first, CashStatus::Settled, "ref-1", 20));
    EXPECT_FALSE(cash.CloseCashOut(first, CashStatus::Failed, "", 21));  // settled already
    EXPECT_TRUE(cash.CloseCashOut(second, CashStatus::Failed, "", 22));
    cash.AddCode({0, a, "sms", "+15550100", "hash-old", 30, 630, 0, 0});
    code = cash.AddCode({0, a, "sms", "+15550100", "hash-new", 40, 640, 0, 0});
    // The same phone number under another player: LatestCode must still return the code of the
    // player asked for, although this one is newer.
    cash.AddCode({0, b, "sms", "+15550100", "hash-b", 50, 650, 0, 0});
    cash.CountCheck(code);
    cash.CountCheck(code);
    cash.UseCode(code, 45);
    cash.SaveWallet({a, "ann@example.com", false, false, "{}", 60});
    // Saved again for the same player, the wallet is replaced as a whole, flags and details
    // included.
    cash.SaveWallet({a, "ann@example.com", true, true, R"({"name":"Ann"})", 61});
    mail = cash.AddOutbox({0, "mail", "ann@example.com", "Confirm", "code 123", 70, 0, 0, ""});
    cash.AddOutbox({0, "sms", "+15550100", "", "code 456", 71, 0, 0, ""});
    // A failed attempt raises the attempt count but leaves the entry pending. MarkSent does not
    // add to the count, which is why it reads 1 at the end.
    cash.MarkAttempt(mail, "refused");
    cash.MarkSent(mail, 72);
  });
  // The key makes a repeated request harmless: the same player cannot use key-1 again, even though
  // its first cash-out is closed by now.
  EXPECT_THROW(store->Write([&](StoreTx& tx) {
                 tx.Cash().AddCashOut({0, a, 3, "PayPal", "5", CashCurrency::Dollars, 500, "", "", "key-1",
                                       CashStatus::Pending, "", 12, 0});
               }),
               StoreError);
  store->Read([&](StoreTx& tx) {
    CashTx& cash = tx.Cash();
    EXPECT_EQ(cash.FindCashOut(first)->reference, "ref-1");
    EXPECT_EQ(cash.FindCashOut(first)->status, CashStatus::Settled);
    EXPECT_EQ(cash.FindCashOutByKey(a, "key-2")->id, second);
    // Keys are looked up per player, so one player's key finds nothing for another.
    EXPECT_FALSE(cash.FindCashOutByKey(b, "key-2"));
    ASSERT_EQ(cash.CashOuts(a).size(), 2u);
    EXPECT_EQ(cash.CashOuts(a)[0].id, first);
    EXPECT_TRUE(cash.CashOutsIn(CashStatus::Pending, 10).empty());
    EXPECT_EQ(cash.CashOutsIn(CashStatus::Failed, 10).size(), 1u);
    // The settled cash-out still counts as live and the failed one does not, so a failure gives
    // its place back.
    EXPECT_EQ(cash.CountLiveCashOuts(3), 1);
    const VerificationCode latest = *cash.LatestCode(a, "sms", "+15550100");
    EXPECT_EQ(latest.id, code);
    EXPECT_EQ(latest.checks, 2);
    EXPECT_EQ(latest.usedAt, 45);
    EXPECT_EQ(cash.FindCodeByHash("sms", "hash-b")->userId, b);
    EXPECT_FALSE(cash.FindCodeByHash("mail", "hash-b"));
    // The call names a channel and an address but no player, so the code sent to the same number
    // for the other player counts as well.
    EXPECT_EQ(cash.CountCodesSince("sms", "+15550100", 30), 2);
    EXPECT_TRUE(cash.FindWallet(a)->ready);
    EXPECT_EQ(cash.FindWallet(a)->details, R"({"name":"Ann"})");
    EXPECT_EQ(cash.FindValidatedWallet("ann@example.com")->userId, a);
    EXPECT_FALSE(cash.FindWallet(b));
    ASSERT_EQ(cash.PendingOutbox(10).size(), 1u);
    EXPECT_EQ(cash.PendingOutbox(10)[0].channel, "sms");
    // Listed newest first, so the mail, added before the SMS, is at index 1.
    const OutboxEntry sent = cash.Outbox(10)[1];
    EXPECT_EQ(sent.id, mail);
    EXPECT_EQ(sent.sentAt, 72);
    EXPECT_EQ(sent.attempts, 1);
    EXPECT_EQ(sent.body, "");  // a delivered entry keeps no code
  });
}

// Two nodes' couriers claim the same entries at once: each entry goes to one of them.
TEST_P(StoreTest, AnOutboxEntryIsClaimedByOneStoreAtATime) {
  auto first = Home().Open(4);
  auto second = Home().Open(4);
  constexpr int kEntries = 20;
  std::vector<std::int64_t> ids;
  first->Write([&](StoreTx& tx) {
    for (int i = 0; i < kEntries; ++i) ids.push_back(tx.Cash().AddOutbox({0, "sms", "+15550100", "", "code", 1, 0, 0, ""}));
  });
  std::atomic<int> claims{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      Store& store = t % 2 == 0 ? *first : *second;
      for (const std::int64_t id : ids) {
        // All four threads try all twenty entries at time 100, which makes 80 attempts. A claim
        // holds until 220, so for each entry one attempt succeeds and three are turned away.
        store.Write([&](StoreTx& tx) { claims += tx.Cash().ClaimOutbox(id, 100, 220) ? 1 : 0; });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(claims.load(), kEntries);

  second->Write([&](StoreTx& tx) {
    CashTx& cash = tx.Cash();
    // The end of a claim is exclusive: refused at 219, granted at 220. The refused call must not
    // extend the claim to 339, or the next line would fail.
    EXPECT_FALSE(cash.ClaimOutbox(ids[0], 219, 339));  // still held
    EXPECT_TRUE(cash.ClaimOutbox(ids[0], 220, 340));   // the claim ran out
    // This entry was claimed until 220 as well, so being claimable again at 101 shows that the
    // failed attempt released it early.
    cash.MarkAttempt(ids[1], "gateway down");
    EXPECT_TRUE(cash.ClaimOutbox(ids[1], 101, 221));   // a failed attempt frees it
    cash.MarkSent(ids[2], 102);
    EXPECT_FALSE(cash.ClaimOutbox(ids[2], 999, 1119));  // delivered: never again
  });
}

TEST_P(StoreTest, TextsComeBackAsStored) {
  auto store = Home().Open();
  // Mixes quotes, a backslash, multi-byte characters, both placeholder styles and a second SQL
  // statement. It comes back unchanged only if it travels as a bound value and is not spliced into
  // the query.
  const std::string text = "Zoë 🎄 \"quoted\" 'single' ? $1 \\ ;DROP TABLE ledger;--";
  std::int64_t id = 0;
  store->Write([&](StoreTx& tx) {
    id = tx.CreateAccount({text, 1, text, "1", "{}", text});
    tx.SaveState(id, {0, text});
  });
  store->Read([&](StoreTx& tx) {
    EXPECT_EQ(tx.FindAccountByUdid(text)->country, text);
    EXPECT_EQ(tx.LoadState(id)->state, text);
    // Also shows that the ledger table still exists: had the text run as SQL, this query would
    // fail.
    EXPECT_TRUE(tx.Ledger(id).empty());
  });
}

// The database went away and came back under the pooled connections: the next
// requests find them dead before sending anything and connect again.
TEST(PostgresStore, ComesBackAfterTheDatabaseDroppedItsConnections) {
  // A plain TEST without the fixture, as dropping connections on the server has no SQLite
  // counterpart; the skip therefore stands in the body.
  PEGFALL_NEEDS_BACKEND(Backend::Postgres);
  const test::StoreHome home(Backend::Postgres);
  // Declared after the home, so the store closes its connections before the database is dropped.
  auto store = home.Open(2);
  std::int64_t id = 0;
  store->Write([&](StoreTx& tx) { id = tx.CreateAccount({"dev-1", 1, "US", "1", "{}", ""}); });
  store->Read([&](StoreTx& tx) { EXPECT_TRUE(tx.FindAccount(id)); });
  home.Postgres()->DropConnections();
  // The first drop is met by a write and the second by a read, so both ways into the store must
  // recover without the caller seeing an error. The balance of 5 shows that the write was booked
  // once.
  store->Write([&](StoreTx& tx) { tx.AppendLedger({0, id, 1, 1, 5, 0, "sync", 2}); });
  home.Postgres()->DropConnections();
  store->Read([&](StoreTx& tx) { EXPECT_EQ(tx.GetBalance(id).cents, 5); });
}

}  // namespace
}  // namespace pegfall::server
