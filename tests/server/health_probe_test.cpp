// The node's health as the load balancer sees it: up while the database
// answers, down when it fails or its last answer has grown stale.
#include <gmock/gmock.h>

#include <atomic>

#include "server/health/health_probe.h"
#include "server/store/sqlite/sqlite_store.h"
#include "tests/server/server_test_support.h"

namespace pegfall::server::test {
namespace {

/// A real database that the test can make stop answering.
class FailingStore final : public Store {
 public:
  explicit FailingStore(const std::filesystem::path& file) : mInner(file.string(), 1) {}
  void Write(const std::function<void(StoreTx&)>& work) override { mInner.Write(work); }
  void Read(const std::function<void(StoreTx&)>& work) override {
    if (down) throw StoreError("database I/O error");
    mInner.Read(work);
  }
  std::atomic<bool> down{false};

 private:
  SqliteStore mInner;
};

TEST(HealthProbeTest, UpOnlyWhileTheDatabaseAnsweredLately) {
  TempDir dir;
  FailingStore store(dir.Path() / "db.sqlite3");
  ManualClock clock(1'800'000'000);
  HealthProbe probe(store, clock);
  EXPECT_EQ(probe.Reply().status, 503);  // never checked

  probe.Check();
  HttpReply reply = probe.Reply();
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, R"({"database":"ok"})");

  store.down = true;
  probe.Check();
  reply = probe.Reply();
  EXPECT_EQ(reply.status, 503);
  EXPECT_EQ(reply.body, R"({"database":"down"})");  // the error itself goes to the log only

  store.down = false;
  probe.Check();
  EXPECT_EQ(probe.Reply().status, 200);

  // A check that never returns (a hung database) leaves the last answer to age.
  clock.Advance(HealthProbe::kStaleSeconds);
  EXPECT_EQ(probe.Reply().status, 200);
  clock.Advance(1);
  EXPECT_EQ(probe.Reply().status, 503);
}

}  // namespace
}  // namespace pegfall::server::test
