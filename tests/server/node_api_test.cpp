// What an operator of several nodes relies on, over real HTTP: "/health" for
// the load balancer, "/metrics" behind its token, client addresses through a
// trusted proxy, and two nodes over one database drawing the same outcomes.
#include <gmock/gmock.h>

#include "server/game/api_protocol.h"
#include "server/game/lotto.h"
#include "server/game/outcome_generator.h"
#include "tests/server/api_fixture.h"
#include "tests/server/prometheus_reader.h"

namespace pegfall::server::test {
namespace {

constexpr const char* kToken = "MetricsToken0123456789abcdefghij";

class NodeApiTest : public ApiTest {
 protected:
  void SetUp() override {
    ServerConfig c = DefaultConfig();
    c.security.metricsToken = kToken;
    c.security.adminFailuresPerAddress = 3;
    Start(std::move(c));
    admin = std::make_unique<SignedClient>("127.0.0.1", app->AdminPort(), config.security.signingKey);
  }

  ApiReply Metrics(const std::string& authorization) {
    std::vector<std::string> headers;
    if (!authorization.empty()) headers.push_back("Authorization: " + authorization);
    return admin->Send("GET", "/metrics", headers, "");
  }

  Exposition Page() {
    const ApiReply reply = Metrics(std::string("Bearer ") + kToken);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return ReadExposition(reply.body);
  }

  std::unique_ptr<SignedClient> admin;
};

TEST_F(NodeApiTest, HealthSaysTheDatabaseAnswers) {
  const ApiReply reply = client->Send("GET", "/health", {}, "");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.json, Json::parse(R"({"database":"ok"})"));
}

TEST_F(NodeApiTest, MetricsCountRequestsRefusalsSyncsAndTheLedger) {
  const Player player = Guest("device-metrics");
  SessionPlayer session = SessionFor(player);
  const Batch batch = session.Play(40, clock.NowSeconds());
  ASSERT_EQ(Sync(player, SessionPlayer::SyncParams({batch})).code, 0);
  SignedClient forger("127.0.0.1", app->ApiPort(), std::string(32, 'x'));  // signs with another key
  ASSERT_EQ(forger.Get("configs", Common(player.udid), player.token).code, api::kBadSignature);
  ASSERT_EQ(client->Send("GET", "/api/no/such/path", {}, "").status, 404);
  ASSERT_EQ(client->Send("GET", "/health", {}, "").status, 200);

  const Exposition page = Page();
  const auto requests = [&](const char* path, const char* status) {
    return page.Count("pegfall_http_requests_total", {{"listener", "api"}, {"path", path}, {"status", status}});
  };
  EXPECT_EQ(requests("/api/user/guest", "200"), 1);
  EXPECT_EQ(requests("/api/sync/sync", "200"), 1);
  EXPECT_EQ(requests("/api/configs", "200"), 2);  // the session's and the forged one (an envelope is HTTP 200)
  EXPECT_EQ(requests("other", "404"), 1);
  EXPECT_EQ(requests("/health", "200"), 1);
  EXPECT_EQ(page.At("pegfall_api_refusals_total", {{"path", "/api/configs"}, {"code", "1002"}}), 1);
  EXPECT_EQ(page.At("pegfall_sync_seconds_count"), 1);
  EXPECT_GT(page.At("pegfall_db_commit_seconds_count"), 0);
  EXPECT_GE(page.At("pegfall_open_connections", {{"listener", "api"}}), 1);
  EXPECT_EQ(page.At("pegfall_open_connections", {{"listener", "admin"}}), 1);  // this scrape's own

  const Balance balance = StoredBalance(player);
  EXPECT_EQ(page.At("pegfall_database_up"), 1);
  EXPECT_EQ(page.At("pegfall_ledger_players"), 1);
  EXPECT_EQ(page.At("pegfall_ledger_cents"), static_cast<double>(balance.cents));
  EXPECT_EQ(page.At("pegfall_ledger_chips"), static_cast<double>(balance.chips));
  EXPECT_GT(balance.chips + balance.cents, 0);
}

TEST_F(NodeApiTest, MetricsNeedTheTokenAndFailuresBlockTheAddress) {
  const struct {
    const char* authorization;
  } kWrong[] = {{""}, {"Bearer wrong"}, {"MetricsToken0123456789abcdefghij"}};
  for (const auto& c : kWrong) {
    const ApiReply reply = Metrics(c.authorization);
    EXPECT_EQ(reply.status, 401) << c.authorization;
    EXPECT_THAT(reply.body, ::testing::Not(::testing::HasSubstr("pegfall_")));
  }
  // Three failures from this address: now even the right token is not looked at.
  EXPECT_EQ(Metrics(std::string("Bearer ") + kToken).status, 401);
  clock.Advance(config.security.limitWindowSeconds);
  EXPECT_EQ(Metrics(std::string("Bearer ") + kToken).status, 200);
}

TEST_F(NodeApiTest, WithoutATokenThereIsNoMetricsPage) {
  ServerConfig c = DefaultConfig();
  Start(std::move(c));
  admin = std::make_unique<SignedClient>("127.0.0.1", app->AdminPort(), config.security.signingKey);
  EXPECT_EQ(Metrics("Bearer ").status, 404);
  EXPECT_EQ(Metrics(std::string("Bearer ") + kToken).status, 404);
}

// The per-address login limit counts the client a trusted balancer names, and
// the address of anyone else's connection whatever it claims.
TEST_F(NodeApiTest, TheLoginLimitCountsForwardedClientsOnlyFromATrustedProxy) {
  for (const bool trusted : {true, false}) {
    ServerConfig c = DefaultConfig();
    c.security.guestLoginsPerAddress = 2;
    if (trusted) c.http.trustedProxies = {"127.0.0.1"};
    Start(std::move(c));
    std::vector<int> codes;
    for (int i = 0; i < 3; ++i) {
      const std::string udid = std::string("device-fwd-") + (trusted ? "t" : "u") + std::to_string(i);
      const std::vector<std::string> headers = {"X-Forwarded-For: 198.51.100." + std::to_string(i + 1)};
      codes.push_back(client->Post("user/guest", LoginParams(Common(udid)), {}, headers).code);
    }
    EXPECT_THAT(codes, trusted ? ::testing::ElementsAre(0, 0, 0) : ::testing::ElementsAre(0, 0, api::kLoginLimited));
  }
}

// Two nodes over one database, neither with a configured seed: both draw from
// the seed the database keeps, so the lotto groups one node sent are the ones
// the other pays a second chance for, and a node started later agrees.
TEST_F(NodeApiTest, TwoNodesWithoutASeedDrawTheSameOutcomes) {
  ServerConfig unseeded = config;
  unseeded.seed = 0;
  // The draw itself comes from a seeded node, so the test knows a ticket that wins nothing.
  const Player player = Guest("device-nodes");
  int last = std::stoi(player.login["game_info"]["last_change"].get<std::string>());
  const OutcomeGenerator seeded(config.game, config.seed);
  const Lotto lotto(config.game, seeded);
  const std::int64_t drawDay = lotto.OpenDrawDay(clock.NowSeconds());
  const LottoTicket draw = seeded.LottoDraw(drawDay);
  LottoTicket losing;
  for (int n = 0; losing.commons.size() < 5; ++n) {
    if (std::find(draw.commons.begin(), draw.commons.end(), n) == draw.commons.end()) losing.commons.push_back(n);
  }
  losing.lucky = (draw.lucky + 1) % 30;
  const auto syncOne = [&](SignedClient& on, const std::string& command, std::int64_t chips) {
    ParamMap params = Common(player.udid);
    params["change_begin"] = params["change_end"] = std::to_string(last + 1);
    params["command"] = command;
    params["money_change"] = "{\"" + std::to_string(last + 1) + "\":0}";
    params["chips_change"] = "{\"" + std::to_string(last + 1) + "\":" + std::to_string(chips) + "}";
    const ApiReply reply = on.Post("sync/sync", params, player.token);
    if (reply.code == 0) ++last;
    return reply;
  };
  clock.Set(lotto.DrawTime(drawDay) - 3600);
  ASSERT_EQ(syncOne(*client, "la" + Lotto::Text(losing), 0).code, 0);
  clock.Set(lotto.DrawTime(drawDay) + 5);
  ASSERT_EQ(client->Post("lotto/info", Common(player.udid), player.token).code, 0);  // the draw is made and stored
  app.reset();

  ServerApp nodeA(unseeded, dir.Path(), clock);
  nodeA.Start();
  ServerApp nodeB(unseeded, dir.Path(), clock);
  nodeB.Start();
  SignedClient onA("127.0.0.1", nodeA.ApiPort(), config.security.signingKey);
  SignedClient onB("127.0.0.1", nodeB.ApiPort(), config.security.signingKey);
  const Json infoA = onA.Post("lotto/info", Common(player.udid), player.token).Data();
  const Json infoB = onB.Post("lotto/info", Common(player.udid), player.token).Data();
  ASSERT_EQ(infoA["result"]["reward"]["match_number"], 0);
  ASSERT_FALSE(infoA["last_day_random_numbers"].empty());
  EXPECT_EQ(infoA["last_day_random_numbers"], infoB["last_day_random_numbers"]);
  EXPECT_EQ(infoA["current"]["randoms"], infoB["current"]["randoms"]);
  EXPECT_EQ(infoA["result"]["result"], infoB["result"]["result"]);

  // The group node A offered, claimed on node B, counts as the server's own.
  const Json& offered = infoA["last_day_random_numbers"][0];
  LottoTicket group;
  for (const Json& n : offered["commons"]) group.commons.push_back(n.get<int>());
  group.lucky = offered["lucky"].get<int>();
  const int matches = Lotto::Matches(group, draw);
  const std::int64_t prize = matches == 0   ? 0
                             : matches == 1 ? config.game.lotto.secondChanceFirstTokens
                                            : config.game.lotto.secondChanceStepTokens * (matches - 1);
  const auto chips = [&] {
    Balance balance;
    nodeA.GetStore().Read([&](StoreTx& tx) { balance = tx.GetBalance(player.UserId()); });
    return balance.chips;
  };
  const std::int64_t before = chips();
  ASSERT_EQ(syncOne(onB, "lf" + Lotto::Text(group), prize).code, 0);
  // A group of another seed would have been recorded as the device's own ("lotto") and paid nothing.
  std::vector<Discrepancy> found;
  nodeA.GetStore().Read([&](StoreTx& tx) { found = tx.Discrepancies(player.UserId(), 10); });
  EXPECT_THAT(found, ::testing::IsEmpty());
  EXPECT_EQ(chips() - before, prize);
}

}  // namespace
}  // namespace pegfall::server::test
