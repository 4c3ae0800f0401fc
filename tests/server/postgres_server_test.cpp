// Real pegfall-server processes on PostgreSQL: logins and syncs end to end,
// the database password from the environment or a file and never in a log
// line, and one player's syncs sent to two nodes at once booked once.
#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "server/core/clock.h"
#include "server/testing/server_process.h"
#include "server/testing/session_player.h"
#include "server/testing/signed_client.h"
#include "tests/server/store_backends.h"

namespace pegfall::server::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ApiReply;
using testing::Batch;
using testing::Json;
using testing::ServerProcess;
using testing::ServerProcessOptions;
using testing::SessionPlayer;
using testing::SignedClient;

constexpr const char* kPasswordVariable = "PEGFALL_TEST_DATABASE_PASSWORD";

// Joins the text of every ".out" file below the folder. Directory order is unspecified, so the
// result is fit for searching, not for reading in sequence.
std::string EverythingLogged(const std::filesystem::path& folder) {
  std::string all;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".out") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

class PostgresServerTest : public ::testing::Test {
 protected:
  void SetUp() override { PEGFALL_NEEDS_BACKEND(Backend::Postgres); }

  ParamMap Common(const std::string& udid) const { return SignedClient::CommonParams(udid, clock.NowSeconds()); }

  // What a logged-in device carries from call to call: udid and token go into its requests, userId
  // names the player to Ops, and session makes the batches.
  struct Device {
    std::string udid;
    std::string token;
    std::string userId;
    std::unique_ptr<SessionPlayer> session;
  };

  // Logs in first, because the configs request carries the token that login returns, and
  // SessionPlayer is built from both replies. The check is an EXPECT since an ASSERT cannot be
  // used in a function that returns a value.
  Device LogIn(SignedClient& client, const std::string& udid) {
    ParamMap params = Common(udid);
    params["timezone"] = "UTC";
    params["language"] = "English";
    params["device_info"] = "{}";
    const ApiReply login = client.Post("user/guest", params);
    EXPECT_EQ(login.code, 0) << login.body;
    Device d{udid, login.Data()["authorization"], login.Data()["user_id"], nullptr};
    const ApiReply configs = client.Get("configs", Common(udid), d.token);
    d.session = std::make_unique<SessionPlayer>(login.Data(), configs.Data(), 3);
    return d;
  }

  // insert keeps a key that is already there, so Common's values win over the batch's. The session
  // is not confirmed here, which lets a caller send one batch to two nodes before it calls
  // Confirm.
  ApiReply Sync(SignedClient& client, const Device& d, const Batch& batch) {
    ParamMap params = Common(d.udid);
    const ParamMap sync = SessionPlayer::SyncParams({batch});
    params.insert(sync.begin(), sync.end());
    return client.Post("sync/sync", params, d.token);
  }

  /// The database's settings with the password coming from `source` ("env" or "file").
  ServerProcessOptions Options(const std::string& source) const {
    ServerProcessOptions options;
    // A detailed level, so that the search for passwords covers more than warnings and errors.
    options.logLevel = "trace";
    // The callback reaches home through this, so it must not run after the fixture is gone.
    // Configure has to come first: for "env" the password_file entry is then erased and the
    // variable's name set instead; for any other source the entry stays.
    options.config = [this, source](nlohmann::ordered_json& config) {
      home.Configure(config);
      if (source == "env") {
        config["database"]["postgres"].erase("password_file");
        config["database"]["postgres"]["password_env"] = kPasswordVariable;
      }
    };
    return options;
  }

  StoreHome home{Backend::Postgres};
  SystemClock clock;
};

TEST_F(PostgresServerTest, LoginsAndSyncsWithThePasswordFromTheEnvironmentOrAFileNeverLogged) {
  const std::string password = PgTestDatabase::Password();
  // A short password could turn up in a log by chance and fail the search at the end.
  ASSERT_GE(password.size(), 16u);
  ::setenv(kPasswordVariable, password.c_str(), 1);
  for (const std::string source : {"file", "env"}) {
    SCOPED_TRACE(source);
    // Each source gets its own folder under DataDir(), the root that EverythingLogged searches at
    // the end.
    std::filesystem::create_directories(home.DataDir() / source);
    ServerProcess server(home.DataDir() / source, Options(source));
    server.Start();
    SignedClient client("127.0.0.1", server.ApiPort(), testing::kSigningKey);
    Device d = LogIn(client, "pg-device-" + source);
    for (int i = 0; i < 3; ++i) {
      const Batch batch = d.session->Play(40, clock.NowSeconds());
      const ApiReply reply = Sync(client, d, batch);
      ASSERT_EQ(reply.code, 0) << reply.body;
      d.session->Confirm(reply.Data()["game_info"]);
    }
    const testing::OpsResult balance = server.Ops({"balance", d.userId});
    EXPECT_EQ(balance.exitCode, 0) << balance.output;
    EXPECT_TRUE(server.Stop());
  }
  // A wrong password stops the start, and is not printed either.
  ::setenv(kPasswordVariable, "Wrong-Secret-4711", 1);
  std::filesystem::create_directories(home.DataDir() / "wrong");
  ServerProcess wrong(home.DataDir() / "wrong", Options("env"));
  // Start has to throw, with PostgreSQL's own reason in the text. If it returns, ADD_FAILURE marks
  // the test as failed and the log search below still runs.
  try {
    wrong.Start();
    ADD_FAILURE() << "started with a wrong password";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("password authentication failed"));
  }
  ::unsetenv(kPasswordVariable);
  // Read last, so that the output of the failed start is searched too.
  const std::string logged = EverythingLogged(home.DataDir());
  EXPECT_THAT(logged, HasSubstr("new player"));  // what the servers logged is here to look through
  EXPECT_THAT(logged, Not(HasSubstr(password)));
  EXPECT_THAT(logged, Not(HasSubstr("Wrong-Secret-4711")));
}

// Two nodes over one database, one device: every batch is sent to both at
// once, and each node answers with the same confirmation while the ledger
// books every change once.
TEST_F(PostgresServerTest, OneBatchSentToTwoNodesAtOnceIsBookedOnce) {
  ServerProcessOptions options = Options("file");
  // Replaces the trace level set by Options; this test searches no log.
  options.logLevel = "warn";
  std::filesystem::create_directories(home.DataDir() / "a");
  std::filesystem::create_directories(home.DataDir() / "b");
  ServerProcess a(home.DataDir() / "a", options);
  ServerProcess b(home.DataDir() / "b", options);
  a.Start();
  b.Start();
  SignedClient toA("127.0.0.1", a.ApiPort(), testing::kSigningKey);
  SignedClient toB("127.0.0.1", b.ApiPort(), testing::kSigningKey);
  Device d = LogIn(toA, "pg-twice");
  Balance expected;
  for (int i = 0; i < 12; ++i) {
    const Batch batch = d.session->Play(30, clock.NowSeconds());
    // Added once per batch although it is sent twice, so a double booking of a nonzero batch shows
    // as a difference at the end.
    expected.cents += batch.cents;
    expected.chips += batch.chips;
    ApiReply fromB;
    // Both threads only read d and batch, and fromB is read after the join. The join must also
    // stay above the ASSERTs: on failure they return from the test, and destroying a thread not
    // yet joined ends the process.
    std::thread other([&] { fromB = Sync(toB, d, batch); });
    const ApiReply fromA = Sync(toA, d, batch);
    other.join();
    ASSERT_EQ(fromA.code, 0) << fromA.body;
    ASSERT_EQ(fromB.code, 0) << fromB.body;
    EXPECT_EQ(fromA.Data()["game_info"]["last_change"], std::to_string(batch.end));
    EXPECT_EQ(fromB.Data()["game_info"]["last_change"], std::to_string(batch.end));
    EXPECT_EQ(fromA.Data()["balance"], fromB.Data()["balance"]);
    d.session->Confirm(fromA.Data()["game_info"]);
  }
  const std::unique_ptr<Store> store = home.Open(1);
  store->Read([&](StoreTx& tx) {
    const std::int64_t user = tx.FindAccountByUdid("pg-twice")->userId;
    const std::vector<SyncRecord> log = tx.SyncLog(user);
    // The records must cover the changes from 1 on without gap or overlap: after one that ends at
    // 30, the next begins at 31. A batch logged twice would repeat its begin and fail here.
    std::int64_t next = 1;
    for (const SyncRecord& r : log) {
      EXPECT_EQ(r.changeBegin, next);
      next = r.changeEnd + 1;
    }
    EXPECT_EQ(tx.Ledger(user).size(), log.size());
    EXPECT_EQ(tx.GetBalance(user).cents, expected.cents);
    EXPECT_EQ(tx.GetBalance(user).chips, expected.chips);
    EXPECT_EQ(tx.LedgerSum(user).cents, expected.cents);
    EXPECT_EQ(tx.LedgerSum(user).chips, expected.chips);
    EXPECT_TRUE(tx.Discrepancies(user, 10).empty());
  });
}

}  // namespace
}  // namespace pegfall::server::test
