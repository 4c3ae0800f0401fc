/*
 * Starts a fresh server for each test and offers helpers that log devices in, send syncs and look
 * into the store. SetUp runs the default settings; a test that needs others calls Start again,
 * which replaces both server and client. Guest yields the Player whose udid and token later calls
 * present, while Ledger, Discrepancies and StoredBalance bypass HTTP to show what was really
 * stored. Request timestamps come from the same manual clock as the server's time, so they stay
 * current when a test moves it.
 */
#pragma once
// A pegfall-server on 127.0.0.1 (ephemeral ports, a temporary database, a
// clock the test moves) and a signed client talking to it over real HTTP.
#include <gmock/gmock.h>

#include <memory>

#include "server/core/clock.h"
#include "server/server_app.h"
#include "server/testing/session_player.h"
#include "server/testing/signed_client.h"
#include "tests/server/server_test_support.h"

namespace pegfall::server::test {

using testing::ApiReply;
using testing::Batch;
using testing::Json;
using testing::SessionPlayer;
using testing::SignedClient;

/// A logged-in device.
struct Player {
  std::string udid;
  std::string token;
  Json login;  ///< the login reply's data
  std::int64_t UserId() const { return std::stoll(login.at("user_id").get<std::string>()); }
};

class ApiTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStart = 1'800'000'000;

  void SetUp() override { Start(DefaultConfig()); }

  void Start(ServerConfig c) {
    config = std::move(c);
    config.api = {"127.0.0.1", 0};
    config.admin = {"127.0.0.1", 0};
    config.seed = 7;
    config.http.ioThreads = 2;
    config.http.dbWorkers = 4;
    config.http.readTimeoutSeconds = 1;
    config.http.maxBodyBytes = 64 * 1024;
    // The old server goes before the new one is built on the same directory; assigning alone would
    // construct the new one while the old still ran.
    app.reset();
    app = std::make_unique<ServerApp>(config, dir.Path(), clock);
    app->Start();
    // Port 0 lets the system choose, so the client can be made only once the server is listening.
    client = std::make_unique<SignedClient>("127.0.0.1", app->ApiPort(), config.security.signingKey);
  }

  ParamMap Common(const std::string& udid) const { return SignedClient::CommonParams(udid, clock.NowSeconds()); }

  static ParamMap LoginParams(ParamMap params) {
    params["timezone"] = "Europe/Berlin";
    params["language"] = "German";
    params["device_info"] = R"({"name":"test","os":"linux"})";
    return params;
  }

  Player Guest(const std::string& udid, const ParamMap& extra = {}) {
    ParamMap params = LoginParams(Common(udid));
    // insert keeps keys that are already present: `extra` can add parameters but not replace the
    // common or login ones.
    params.insert(extra.begin(), extra.end());
    const ApiReply reply = client->Post("user/guest", params);
    EXPECT_EQ(reply.code, 0) << reply.body;
    return {udid, reply.Data().at("authorization").get<std::string>(), reply.Data()};
  }

  ApiReply AutoLogin(const Player& player, const ParamMap& extra = {}) {
    ParamMap params = LoginParams(Common(player.udid));
    params.insert(extra.begin(), extra.end());
    return client->Post("user/auto_login", params, player.token);
  }

  Json Configs(const Player& player) {
    const ApiReply reply = client->Get("configs", Common(player.udid), player.token);
    EXPECT_EQ(reply.code, 0) << reply.body;
    return reply.Data();
  }

  ApiReply Sync(const Player& player, const ParamMap& syncParams) {
    ParamMap params = Common(player.udid);
    params.insert(syncParams.begin(), syncParams.end());
    return client->Post("sync/sync", params, player.token);
  }

  SessionPlayer SessionFor(const Player& player, std::uint64_t seed = 1) {
    return SessionPlayer(player.login, Configs(player), seed);
  }

  std::vector<LedgerEntry> Ledger(const Player& player) {
    std::vector<LedgerEntry> entries;
    app->GetStore().Read([&](StoreTx& tx) { entries = tx.Ledger(player.UserId()); });
    return entries;
  }

  std::vector<Discrepancy> Discrepancies(const Player& player) {
    std::vector<Discrepancy> found;
    app->GetStore().Read([&](StoreTx& tx) { found = tx.Discrepancies(player.UserId(), 1000); });
    return found;
  }

  Balance StoredBalance(const Player& player) {
    Balance balance;
    app->GetStore().Read([&](StoreTx& tx) { balance = tx.GetBalance(player.UserId()); });
    return balance;
  }

  static std::int64_t Cents(const ApiReply& reply) {
    // Rounds because a decimal amount is seldom exact in binary: 0.29 * 100 gives 28.999…, which a
    // plain cast would turn into 28 cents.
    return std::llround(reply.Data().at("balance").at("money").get<double>() * 100);
  }

  // Members are destroyed in reverse order, so client and server are gone before the
  // configuration, clock and directory they were started with.
  TempDir dir;
  ManualClock clock{kStart};
  ServerConfig config;
  std::unique_ptr<ServerApp> app;
  std::unique_ptr<SignedClient> client;
};

}  // namespace pegfall::server::test
