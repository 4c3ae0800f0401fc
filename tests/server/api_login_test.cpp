/*
 * Checks the API's logins, tokens, request limits, signatures, malformed input, messages and
 * support calls, then the separate admin port. Most tests log a device in with Guest, send one
 * request that is right or wrong in a chosen way, and compare the code in the reply's envelope;
 * where a reply says too little, they read the store. Time passes only when a test moves the
 * clock, except in the silent client test, which waits on real time. AdminTest adds a second
 * client for the admin port, whose replies use status 1 for success where the game API uses code
 * 0.
 */
#include <gmock/gmock.h>

#include "server/game/api_protocol.h"
#include "server/ops/ops_commands.h"
#include "tests/server/api_fixture.h"

namespace pegfall::server::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

TEST_F(ApiTest, AGuestLoginThenAnAutoLoginReachTheSamePlayer) {
  const Player guest = Guest("device-1");
  const Json& data = guest.login;
  // MatchesRegex must match the whole text, so the token is exactly 64 lowercase hex digits.
  EXPECT_THAT(guest.token, MatchesRegex("[0-9a-f]{64}"));
  for (const char* member : {"game_info", "authorization", "login_days", "country", "country_code", "user_id",
                             "user_create_timestamp", "balance", "abtest_tags", "is_organic"}) {
    EXPECT_TRUE(data.contains(member)) << member;
  }
  EXPECT_EQ(data["login_days"], 1);
  EXPECT_EQ(data["user_create_timestamp"], kStart);
  EXPECT_EQ(data["balance"]["chips"], 0);
  EXPECT_TRUE(data["abtest_tags"].contains("road_block"));
  const Json& info = data["game_info"];
  for (const char* member :
       {"user_id", "last_change", "ball_lifestamp", "fix_slots", "ball_extra", "opportunity_ad_ball", "desktop_stage",
        "users_fruit", "jar_stage", "daily_boom", "jar_reserve", "daily_split_ball", "jar_fruit_stage",
        "daily_big_dollar", "jar_fruit_reserve", "daily_big_coin", "skill_reserve", "daily_super_slots_ad",
        "slots_common_reserve", "daily_multiple_stage_reward", "super_slots1_reserve", "span_free_reserve",
        "super_slots2_reserve", "span_ad_reserve", "slots_ad_reserve", "daily_span_max", "fruit_1_reserve",
        "daily_span", "fruit_2_reserve", "fix_span", "float_reserve", "daily_span_free_ad", "daily_output", "lotto"}) {
    EXPECT_TRUE(info.contains(member)) << member;
  }
  EXPECT_EQ(info["last_change"], "0");
  EXPECT_EQ(info["desktop_stage"].get<std::string>().size(), 49u);
  EXPECT_EQ(info["slots_common_reserve"].get<std::string>().size(), 40u);
  EXPECT_EQ(info["ball_lifestamp"], std::to_string(kStart - 18000));  // a full supply
  EXPECT_FALSE(info.contains("christmas"));  // the event is off

  // The automatic login returns the same token, unlike a second guest login, which issues a new
  // one and so ends the old one.
  const ApiReply automatic = AutoLogin(guest);
  ASSERT_EQ(automatic.code, 0) << automatic.body;
  EXPECT_EQ(automatic.Data()["user_id"], data["user_id"]);
  EXPECT_EQ(automatic.Data()["authorization"], guest.token);
  EXPECT_EQ(automatic.Data()["game_info"]["desktop_stage"], info["desktop_stage"]);

  // The same device logging in as a guest again keeps its account.
  const Player again = Guest("device-1");
  EXPECT_EQ(again.login["user_id"], data["user_id"]);
  EXPECT_NE(again.token, guest.token);
  // Whoever logged in by the device id last holds its only token.
  EXPECT_EQ(AutoLogin(guest).code, api::kLoginExpired);
  EXPECT_EQ(AutoLogin(again).code, 0);
  EXPECT_NE(Guest("device-2").login["user_id"], data["user_id"]);
}

TEST_F(ApiTest, GuestLoginsAndNewAccountsAreLimitedPerDeviceAndAddress) {
  // Device-1's three logins create one account, and devices 2 to 4 bring the address to its limit
  // of four. Were repeated logins counted as new accounts, device-3 would already be refused as
  // the fifth.
  ServerConfig limited = DefaultConfig();
  limited.security.guestLoginsPerDevice = 3;
  limited.security.newAccountsPerAddress = 4;
  limited.security.limitWindowSeconds = 600;
  Start(limited);
  const auto guest = [&](const std::string& udid) { return client->Post("user/guest", LoginParams(Common(udid))).code; };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(guest("device-1"), 0);
  EXPECT_EQ(guest("device-1"), api::kLoginLimited);  // a fourth guest login of one device
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(guest("device-" + std::to_string(i)), 0);
  EXPECT_EQ(guest("device-5"), api::kLoginLimited);  // a fifth new account from this address
  // A whole window later both limits have room again: the known device logs in and device-5 gets
  // the account it was refused.
  clock.Advance(600);
  EXPECT_EQ(guest("device-1"), 0);
  EXPECT_EQ(guest("device-5"), 0);
}

TEST_F(ApiTest, AnotherGamesBundleIdIsRefused) {
  ParamMap params = LoginParams(Common("device-1"));
  params["bundle_id"] = "com.example.other";
  EXPECT_EQ(client->Post("user/guest", params).code, api::kWrongBundle);
}

TEST_F(ApiTest, ATokenThatDoesNotLogInAnswers1100) {
  const Player player = Guest("device-1");
  Player stranger = player;
  // The made-up token has the right length and alphabet, so it is refused for being unknown and
  // not for its form. The other copy keeps the real token but presents it from a different device.
  stranger.token = std::string(64, 'a');
  Player otherDevice = player;
  otherDevice.udid = "device-2";
  EXPECT_EQ(AutoLogin(stranger).code, api::kLoginExpired);
  EXPECT_EQ(AutoLogin(otherDevice).code, api::kLoginExpired);
  EXPECT_EQ(client->Get("configs", Common(player.udid), "").code, api::kLoginExpired);
  EXPECT_EQ(Sync(stranger, {}).code, api::kLoginExpired);
  EXPECT_EQ(client->Get("message/list", Common(player.udid), stranger.token).code, api::kLoginExpired);

  // The first login comes one second before 30 days are over and succeeds. The second comes 30
  // days and one second after that, so it is too late even when counted from the renewed expiry.
  clock.Advance(30LL * 86400 - 1);
  EXPECT_EQ(AutoLogin(player).code, 0);  // a login slides the expiry on
  clock.Advance(30LL * 86400 + 1);
  EXPECT_EQ(AutoLogin(player).code, api::kLoginExpired);
  // Only the token has expired, not the account: a guest login from the device finds the same user
  // id.
  EXPECT_EQ(Guest(player.udid).login["user_id"], player.login["user_id"]);
}

TEST_F(ApiTest, SignatureTimestampAndDeviceFaultsAreRefused) {
  const Player player = Guest("device-1");
  ParamMap params = Common(player.udid);
  // The signature covers the parameters as they were before `version` changed. The body is
  // assembled by hand and passed to Send so that it goes out with this outdated signature. The
  // refusal still arrives with HTTP status 200; the error is in the envelope's code.
  params["signature"] = client->Sign(player.token, params);
  params["version"] = "22";  // changed after signing
  Json body = Json::object();
  for (const auto& [name, value] : params) body[name] = value;
  const ApiReply tampered = client->Send("POST", "/api/user/auto_login", {"Authorization: " + player.token}, body.dump());
  EXPECT_EQ(tampered.status, 200);
  EXPECT_EQ(tampered.code, api::kBadSignature);

  // A timestamp is refused in both directions, here 301 seconds behind and 301 ahead of the
  // server's clock. The client signs these requests as usual, so the time alone is at fault.
  ParamMap stale = SignedClient::CommonParams(player.udid, clock.NowSeconds() - 301);
  EXPECT_EQ(client->Post("user/auto_login", LoginParams(stale), player.token).code, api::kStaleTimestamp);
  ParamMap ahead = SignedClient::CommonParams(player.udid, clock.NowSeconds() + 301);
  EXPECT_EQ(client->Post("user/auto_login", LoginParams(ahead), player.token).code, api::kStaleTimestamp);
  ParamMap noVersion = Common(player.udid);
  noVersion.erase("version");
  EXPECT_EQ(client->Post("user/guest", noVersion).code, api::kBadParameters);
  // The space in the device id is what makes it unacceptable; the request is otherwise like a
  // normal guest login.
  EXPECT_EQ(client->Post("user/guest", Common("bad device")).code, api::kBadDevice);
  // Without its token an automatic login logs nobody in.
  EXPECT_EQ(client->Post("user/auto_login", LoginParams(Common(player.udid))).code, api::kLoginExpired);
}

TEST_F(ApiTest, EveryMalformedRequestGetsAnEnvelope) {
  // HTTP status and envelope code are expected separately, because unreadable parameters answer
  // 200 with an error code, while an unknown path or an oversized body also changes the status.
  struct Case {
    const char* name;
    std::string method;
    std::string target;
    std::string body;
    int status;
    int code;
  };
  // The oversized body is 65 * 1024 = 66560 bytes, just over the fixture's limit of 64 * 1024 =
  // 65536.
  const std::vector<Case> cases{
      {"not_json", "POST", "/api/user/guest", "udid=1", 200, api::kBadParameters},
      {"json_array", "POST", "/api/user/guest", "[]", 200, api::kBadParameters},
      {"float_value", "POST", "/api/user/guest", R"({"timestamp":1.5})", 200, api::kBadParameters},
      {"broken_query", "GET", "/api/upgrade/check?udid=%zz", "", 200, api::kBadParameters},
      {"unknown_path", "GET", "/api/nothing", "", 404, api::kUnknownPath},
      {"outside_api", "GET", "/", "", 404, api::kUnknownPath},
      {"too_large", "POST", "/api/sync/sync", std::string(65 * 1024, 'x'), 413, api::kTooLarge},
  };
  for (const Case& c : cases) {
    // Each case gets its own client, so a connection the server closed after one bad request
    // cannot disturb the next.
    SignedClient fresh("127.0.0.1", app->ApiPort(), config.security.signingKey);
    const ApiReply reply = fresh.Send(c.method, c.target, {"Content-Type: application/json"}, c.body);
    EXPECT_EQ(reply.status, c.status) << c.name;
    EXPECT_EQ(reply.code, c.code) << c.name << ": " << reply.body;
    EXPECT_TRUE(reply.json.contains("time")) << c.name;
  }
  // These inputs are written to the socket as they stand, since a request built by the client
  // would be well-formed. The first has a header of 9000 bytes and must get 431; the second has no
  // valid request line and must get 400.
  const std::string huge = "GET /api/configs HTTP/1.1\r\nHost: x\r\nX-Fill: " + std::string(9000, 'a') + "\r\n\r\n";
  EXPECT_THAT(client->SendRaw(huge), StartsWith("HTTP/1.1 431"));
  EXPECT_THAT(client->SendRaw("NOT HTTP AT ALL\r\n\r\n"), StartsWith("HTTP/1.1 400"));
  EXPECT_THAT(client->SendRaw("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"), HasSubstr("\"code\":1006"));
}

TEST_F(ApiTest, AClientWaitingForContinueIsToldToGoOn) {
  // curl asks before sending a larger body; the body follows the interim answer.
  ParamMap params = Common("device-1");
  // Signed with an empty token, as the device has not logged in yet. Only the common parameters
  // are sent, without time zone, language or device info, and the login still succeeds.
  params["signature"] = client->Sign("", params);
  Json body = Json::object();
  for (const auto& [name, value] : params) body[name] = value;
  const std::string text = body.dump();
  // `Connection: close` makes the server end the connection after its answer, so the end of the
  // reply is plain to see. Head and body are sent together here, yet the interim 100 must still
  // come before the final 200.
  const std::string head = "POST /api/user/guest HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nConnection: close\r\n"
                           "Content-Type: application/json\r\nContent-Length: " +
                           std::to_string(text.size()) + "\r\n\r\n";
  const std::string answer = client->SendRaw(head + text);
  EXPECT_THAT(answer, StartsWith("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK"));
  EXPECT_THAT(answer, HasSubstr("\"code\":0"));
}

TEST_F(ApiTest, ASilentClientIsCutOffByTheReadTimeOut) {
  // Half a request, then nothing: the server closes the connection after its
  // one-second read time-out and answers nothing.
  const auto begin = std::chrono::steady_clock::now();
  // The header promises 100 body bytes and one arrives, so the server is left waiting for 99 more.
  // The bound of 10 below sits well above the server's one second, leaving room for a slow
  // machine, and below the 20 given here.
  const std::string answer = client->SendRaw("POST /api/sync/sync HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{", 20);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_EQ(answer, "");
  EXPECT_LT(waited, 10);  // closed by the server, not by the test's own limit
}

TEST_F(ApiTest, TheVersionCheckAsksOldClientsToUpgrade) {
  ServerConfig c = DefaultConfig();
  // With 22 as the configured version, a client reporting 22 gets upgrade 0, while the version
  // CommonParams sends by default counts as old and gets 2 together with the address.
  c.upgrade = {22, "https://example.org/pegfall"};
  Start(c);
  const ApiReply current = client->Get("upgrade/check", [&] {
    ParamMap p = Common("device-1");
    p["version"] = "22";
    return p;
  }());
  EXPECT_EQ(current.Data()["upgrade"], 0);
  const ApiReply old = client->Get("upgrade/check", Common("device-1"));
  ASSERT_EQ(old.code, 0) << old.body;
  EXPECT_EQ(old.Data()["upgrade"], 2);
  EXPECT_EQ(old.Data()["url"], "https://example.org/pegfall");
}

TEST_F(ApiTest, ConfigsCarryTheRewardTablesAndTheNextPassDayLogins) {
  const Player player = Guest("device-1");
  const Json configs = Configs(player);
  EXPECT_EQ(configs["reward_configs"]["jar_reward"].size(), 15u);
  EXPECT_TRUE(configs.contains("fruit_configs"));
  const DayRule& day = config.game.day;
  // The reply lists the starts of the next two game days. They are computed from the configured
  // day rule, so the test holds wherever that rule puts the day's boundary.
  EXPECT_EQ(configs["refresh"]["login"], Json::array({day.DayStart(day.DayNumber(kStart) + 1),
                                                       day.DayStart(day.DayNumber(kStart) + 2)}));
  // Moves to the very first second of the next game day, the earliest moment at which the login
  // must count as day 2.
  clock.Set(day.DayStart(day.DayNumber(kStart) + 1));
  const ApiReply passDay = client->Post("user/auto_login_passday", LoginParams(Common(player.udid)), player.token);
  ASSERT_EQ(passDay.code, 0) << passDay.body;
  EXPECT_EQ(passDay.Data()["login_days"], 2);
}

TEST_F(ApiTest, MessagesDeliverAGiftThatASyncBooksOnce) {
  const Player player = Guest("device-1");
  std::ostringstream out;
  // The gift is granted straight in the store, as an operator's command does it. Until a sync
  // confirms it, it is only a message and not part of the balance.
  ASSERT_TRUE(ops::GrantGift(app->GetStore(), out, clock, player.UserId(), 3000, 0));
  const ApiReply list = client->Get("message/list", Common(player.udid), player.token);
  ASSERT_EQ(list.code, 0) << list.body;
  ASSERT_EQ(list.Data().size(), 1u);
  EXPECT_EQ(list.Data()[0]["type"], "upload_pic");
  EXPECT_EQ(list.Data()[0]["data"]["chips"], 3000);
  const std::string id = list.Data()[0]["id"];

  // Marking takes the message off the list but does not use up the gift: the sync further down
  // still books its 3000 chips.
  ParamMap mark = Common(player.udid);
  mark["message_id"] = id;
  EXPECT_EQ(client->Post("message/mark", mark, player.token).code, 0);
  mark["message_id"] = "999";
  EXPECT_EQ(client->Post("message/mark", mark, player.token).code, api::kUnknownMessage);
  EXPECT_EQ(client->Get("message/list", Common(player.udid), player.token).Data().size(), 0u);

  // Two gift confirmations, one gift: it is booked once.
  const ApiReply sync = Sync(player, {{"change_begin", "1"}, {"change_end", "2"}, {"command", "n,n"},
                                      {"money_change", R"({"2":0})"}, {"chips_change", R"({"2":6000})"}});
  ASSERT_EQ(sync.code, 0) << sync.body;
  // Both `n` changes are accepted, but only the first finds a gift: the client claims 6000, the
  // server books 3000. The sync succeeds all the same and the difference is kept as one
  // discrepancy; the money claim of 0 agrees and adds none.
  EXPECT_EQ(sync.Data()["balance"]["chips"], 3000);
  ASSERT_EQ(Discrepancies(player).size(), 1u);
  EXPECT_EQ(Discrepancies(player)[0].claimed, "6000");
  EXPECT_EQ(Discrepancies(player)[0].computed, "3000");
}

TEST_F(ApiTest, SupportCallsAreStoredAndCheckTheirParameters) {
  const Player player = Guest("device-1");
  ParamMap flyer = Common(player.udid);
  flyer["idfa"] = "idfa-1";
  flyer["appsflyer_id"] = "af-1";
  EXPECT_EQ(client->Post("support/idfa_appsflyer_id", flyer, player.token).code, 0);
  ParamMap organic = Common(player.udid);
  organic["is_organic"] = "0";
  organic["media_source"] = "ads";
  EXPECT_EQ(client->Post("support/set_user_organic", organic, player.token).code, 0);
  // The refused value must leave the earlier one standing, which is why the account is still
  // non-organic when it is read below.
  organic["is_organic"] = "maybe";
  EXPECT_EQ(client->Post("support/set_user_organic", organic, player.token).code, api::kBadParameters);
  ParamMap ad = Common(player.udid);
  ad["type"] = "501";
  ad["network_id"] = "unit-1";
  ad["network_name"] = "mopub";
  EXPECT_EQ(client->Post("sync/otherAd", ad, player.token).code, 0);
  ad["type"] = "banner";
  EXPECT_EQ(client->Post("sync/otherAd", ad, player.token).code, api::kBadParameters);
  // The replies above carry only a code, so the store is asked whether the values arrived. The
  // time zone was never sent to a support call; it comes from the guest login.
  std::optional<Account> account;
  app->GetStore().Read([&](StoreTx& tx) { account = tx.FindAccount(player.UserId()); });
  EXPECT_EQ(account->idfa, "idfa-1");
  EXPECT_EQ(account->appsflyerId, "af-1");
  EXPECT_FALSE(account->isOrganic);
  EXPECT_EQ(account->timezone, "Europe/Berlin");
  EXPECT_EQ(AutoLogin(player).Data()["is_organic"], 0);
}

TEST_F(ApiTest, LottoInfoAnswersTheRecordsInfo) {
  const Player player = Guest("device-1");
  const ApiReply reply = client->Post("lotto/info", Common(player.udid), player.token);
  ASSERT_EQ(reply.code, 0) << reply.body;
  const Json& info = reply.Data();
  // This text means that no drawn result is waiting for the player. Having entered no ticket, the
  // player also has an empty choice in `result`.
  EXPECT_EQ(info["msg"], "no official");
  EXPECT_GT(info["current"]["end_timestamp"].get<std::int64_t>(), kStart);
  EXPECT_EQ(info["current"]["randoms"].size(), 3u);
  EXPECT_TRUE(info["result"]["choose"]["commons"].empty());
  // The history holds the draws made so far: the first one, of the last day whose draw time passed.
  EXPECT_EQ(player.login["game_info"]["lotto"]["history"].size(), 1u);
}

// Adds a client for the admin port to the running server. The port is read once, after the base
// SetUp, so a test that calls Start again must also rebuild `admin`, or it would keep talking to
// the old port.
class AdminTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    admin = std::make_unique<SignedClient>("127.0.0.1", app->AdminPort(), config.security.signingKey);
  }
  Json Params(const Json& extra) {
    Json p{{"af_id", "af-1"}, {"bundle_id", "com.zorbo.pegfall.coin"}, {"timestamp", clock.NowSeconds()}};
    // update overwrites, so `extra` can replace a common field, unlike the insert used by the
    // fixture's login helpers. An empty `{}` arrives as JSON null, which update would reject with
    // an exception; hence the check.
    if (extra.is_object()) p.update(extra);
    return p;
  }
  std::unique_ptr<SignedClient> admin;
};

TEST_F(AdminTest, AnswersItsThreeCallsWithItsOwnSignature) {
  const std::string& auth = config.security.adminAuthorization;
  const ApiReply login = admin->AdminPost("/api/login", Params({{"idfa", "i"}, {"version", 21}, {"timezone", "UTC"}}), auth);
  EXPECT_EQ(login.json, Json::parse(R"({"status":1,"info":"ok"})"));
  const ApiReply worth = admin->AdminPost(
      "/api/ad_worth", Params({{"network_id", "n"}, {"ad_source", "s"}, {"type", "10003"}, {"revenue", "0.000015"}}), auth);
  EXPECT_EQ(worth.code, 1) << worth.body;
  const ApiReply common = admin->AdminPost("/api/configuration", Params({{"key", "nimbo_compete"}}), auth);
  EXPECT_EQ(common.code, 1);
  EXPECT_EQ(common.json["data"]["enabled"], "0");
  // Of the three calls only the ad revenue report leaves a revenue row, so the count is exactly
  // one.
  std::int64_t stored = 0;
  app->GetStore().Read([&](StoreTx& tx) { stored = tx.CountAdRevenue(); });
  EXPECT_EQ(stored, 1);
}

TEST_F(AdminTest, RefusesWhatItCannotTrust) {
  const std::string& auth = config.security.adminAuthorization;
  // A wrong text, a stale time and a wrong signature with the right text all read the same.
  const Json unauthorized = Json::parse(R"({"status":0,"info":"unauthorized"})");
  EXPECT_EQ(admin->AdminPost("/api/login", Params({}), "wrong").json, unauthorized);
  Json stale = Params({});
  stale["timestamp"] = clock.NowSeconds() - 1000;
  EXPECT_EQ(admin->AdminPost("/api/login", stale, auth).json, unauthorized);
  // Send passes the body on with this false signature in place; everything else in the request is
  // right.
  Json body = Params({{"signature", "0000"}});
  EXPECT_EQ(admin->Send("POST", "/api/login", {"Authorization: " + auth}, body.dump()).json, unauthorized);
  EXPECT_EQ(admin->AdminPost("/api/configuration", Params({{"key", "none"}}), auth).json["info"], "unknown key");
  EXPECT_EQ(admin->AdminPost("/api/ad_worth",
                             Params({{"network_id", "n"}, {"ad_source", "s"}, {"type", "1"}, {"revenue", "1e-5"}}), auth)
                .code,
            0);
  // An unknown path answers 404 even without an authorization header.
  EXPECT_EQ(admin->Send("GET", "/api/other", {}, "").status, 404);
}

// A blocked address gets the same "unauthorized" as a wrong text, so the reply does not reveal
// that the limit was reached. The loop takes its length from the configuration and follows it if
// the limit changes.
TEST_F(AdminTest, GuessingTheTextIsStoppedAfterAFewFailures) {
  const std::string& auth = config.security.adminAuthorization;
  for (int i = 0; i < config.security.adminFailuresPerAddress; ++i) {
    ASSERT_EQ(admin->AdminPost("/api/login", Params({}), "guess").json["info"], "unauthorized");
  }
  // Even the right text is no longer checked from this address...
  EXPECT_EQ(admin->AdminPost("/api/login", Params({}), auth).json["info"], "unauthorized");
  // ...until the window has moved past the failures.
  clock.Advance(config.security.limitWindowSeconds);
  // Params reads the clock anew, so the timestamp is current again after the jump.
  EXPECT_EQ(admin->AdminPost("/api/login", Params({}), auth).json["info"], "ok");
}

}  // namespace
}  // namespace pegfall::server::test
