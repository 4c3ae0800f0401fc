/*
 * Checks the lower HTTP layer and what is built on it: how HTTPClient sorts, escapes and signs
 * parameters, how an outcome reaches the result callback, and how AdminApi and LoginManager use it
 * for the admin server. The signature tests call static functions directly; the others script the
 * fake server, make calls and advance the app's clock, which also supplies the timestamp. Expected
 * signatures are rebuilt by hand from the plain text, so a change in order, escaping or token
 * position breaks them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "client/app/game_platform.h"
#include "client/net/admin_api.h"
#include "client/net/http_client.h"
#include "client/net/login_manager.h"
#include "client/net/net_bridge.h"
#include "client/net/sha1_hex.h"
#include "tests/net/net_fixture.h"

using ::testing::ElementsAre;

namespace {

using nettest::kAdminAuthorization;
using nettest::kClockStart;
using nettest::kSigningKey;

std::string Key() { return std::string(kSigningKey); }

// The pairs are given as b, a and must be signed as a, b. The token stands directly in front with
// no separator, so "tok" and "a=1" run together as "toka=1", and the key follows the last value in
// the same way.
TEST(HTTPClientSignature, SignsSortedPairsWithTokenInFrontAndKeyAfter) {
  HTTPClient::Parameters parameters{{"b", std::string("2")}, {"a", std::int64_t{1}}};
  EXPECT_EQ(HTTPClient::Signature(Key(), "", parameters), net::Sha1Hex("a=1&b=2" + Key()));
  EXPECT_EQ(HTTPClient::Signature(Key(), "tok", parameters), net::Sha1Hex("toka=1&b=2" + Key()));
}

TEST(HTTPClientSignature, QueryIsSortedAndEscaped) {
  HTTPClient::Parameters parameters{{"z", std::string("a b")}, {"a", std::string("x&y=1")}, {"n", std::int64_t{-3}}};
  // Escaping keeps a value from breaking the query apart: "x&y=1" would otherwise read as two
  // parameters. A blank becomes %20, not a plus sign.
  EXPECT_EQ(HTTPClient::GETParameter(parameters), "?a=x%26y%3D1&n=-3&z=a%20b");
  // With no parameters even the question mark is left out, so the result can be appended to an
  // address as it is.
  EXPECT_EQ(HTTPClient::GETParameter({}), "");
}

class HTTPClientTest : public nettest::NetTest {
 protected:
  // One call of the result callback. Body and reply come as pointers that may be null; they are
  // copied here, with null turned into an empty optional, so that a test can look at them after
  // the callback has returned.
  struct Outcome {
    std::int64_t status;
    std::string text;
    std::optional<std::string> body;
    std::optional<Json> reply;
  };
  HTTPClient::Result Record() {
    return [this](std::int64_t status, const std::string& text, const std::string* body, const Json* reply) {
      outcomes.push_back({status, text, body ? std::optional(*body) : std::nullopt,
                          reply ? std::optional(*reply) : std::nullopt});
    };
  }
  std::vector<Outcome> outcomes;
};

TEST_F(HTTPClientTest, PostSendsSortedSignedBodyWithNumericTimestampAndHeaders) {
  fake.OnPrefix(engine::HttpMethod::Post, "http://admin.test:9000/").Reply(200, "{}");
  // Moves the clock by two seconds so that the timestamp differs from the start value, which
  // proves that it is read when the request is made.
  app.Advance(2.0);
  HTTPClient::Instance(app).Post("http://admin.test:9000/api/x",
                                 {{"bundle_id", std::string("b")}, {"af_id", std::string("f")}}, Record(),
                                 std::string(kAdminAuthorization));
  app.AdvanceFrames(1);

  ASSERT_EQ(fake.Requests().size(), 1u);
  const engine::HttpRequest& sent = fake.Requests()[0];
  Json body = Json::parse(sent.body);
  std::vector<std::string> names;
  for (const auto& [name, value] : body.items()) names.push_back(name);
  EXPECT_THAT(names, ElementsAre("af_id", "bundle_id", "signature", "timestamp"));
  ASSERT_TRUE(body["timestamp"].is_number_integer());
  EXPECT_EQ(body["timestamp"].get<std::int64_t>(), kClockStart + 2);
  // The caller passed bundle_id first and no timestamp; the client adds the timestamp and sorts
  // before signing. The signature field is not part of its own text, although it is sorted in
  // among the others in the body.
  std::string signedText = std::string(kAdminAuthorization) + "af_id=f&bundle_id=b&timestamp=" +
                           std::to_string(kClockStart + 2) + Key();
  EXPECT_EQ(body["signature"], net::Sha1Hex(signedText));
  EXPECT_THAT(sent.headers, testing::Contains(engine::HttpHeader{"Authorization", std::string(kAdminAuthorization)}));
  EXPECT_THAT(sent.headers,
              testing::Contains(engine::HttpHeader{"Content-Type", "application/json;charset=utf-8"}));
  EXPECT_DOUBLE_EQ(sent.timeoutSeconds, 10);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].text, "success");
}

TEST_F(HTTPClientTest, GetSignsTheUnescapedValueAndEscapesItInTheUrl) {
  fake.OnPrefix(engine::HttpMethod::Get, "http://admin.test:9000/").Reply(200, "{}");
  HTTPClient::Instance(app).Get("http://admin.test:9000/q", {{"key", std::string("a&b=c")}}, Record());
  app.AdvanceFrames(1);

  ASSERT_EQ(fake.Requests().size(), 1u);
  std::string ts = std::to_string(kClockStart);
  // The server has to sign the value as it reads after decoding, so the text holds "a&b=c" while
  // the address holds "a%26b%3Dc". Unlike the APIManager queries, signature is placed by name
  // here, between key and timestamp.
  std::string signature = net::Sha1Hex("key=a&b=c&timestamp=" + ts + Key());
  EXPECT_EQ(fake.Requests()[0].url, "http://admin.test:9000/q?key=a%26b%3Dc&signature=" + signature + "&timestamp=" + ts);
  EXPECT_TRUE(fake.Requests()[0].body.empty());
}

TEST_F(HTTPClientTest, EveryOutcomeReachesTheResultOnceWithoutRetry) {
  fake.On(engine::HttpMethod::Post, "http://admin.test:9000/e500").Reply(500, R"({"status":1})");
  fake.On(engine::HttpMethod::Post, "http://admin.test:9000/down").Fail(engine::HttpFailure::Network, "refused");
  fake.On(engine::HttpMethod::Post, "http://admin.test:9000/list").Reply(200, "[1,2]");
  fake.On(engine::HttpMethod::Post, "http://admin.test:9000/ok").Reply(200, R"({"status":1})");
  HTTPClient& client = HTTPClient::Instance(app);
  for (const char* path : {"e500", "down", "list", "ok"})
    client.Post(std::string("http://admin.test:9000/") + path, {}, Record());
  // More frames than a single exchange needs, so a retry after the 500 or the network failure
  // would show up as a fifth request.
  app.AdvanceFrames(3);

  ASSERT_EQ(fake.Requests().size(), 4u);
  ASSERT_EQ(outcomes.size(), 4u);
  EXPECT_EQ(outcomes[0].status, 500);
  EXPECT_FALSE(outcomes[0].body);  // an HTTP error passes neither body nor map
  EXPECT_FALSE(outcomes[0].reply);
  EXPECT_EQ(outcomes[1].status, 0);
  // A network failure has no HTTP status, so it is reported as 0 together with the error text of
  // the failure.
  EXPECT_EQ(outcomes[1].text, "refused");
  EXPECT_EQ(outcomes[2].body, "[1,2]");
  EXPECT_FALSE(outcomes[2].reply);  // JSON, but no object
  EXPECT_EQ(outcomes[3].reply, Json::parse(R"({"status":1})"));
}

class AdminApiTest : public HTTPClientTest {
 protected:
  std::string Url(std::string_view path) { return std::string(nettest::kAdminBase) + std::string(path); }
};

// Two logins meet two replies. The first has its status as the text "1", which is read as the
// number 1. The second is no JSON, so status falls back to 0 and info to "success", the client's
// text for HTTP 200: a code of 200 alone does not mean a confirmed login.
TEST_F(AdminApiTest, LoginSendsItsParametersAndReadsStatusAndInfo) {
  NetBridge::Of(app).attributionId = [] { return "af-42"; };
  Account().idfa = "idfa-1";
  fake.On(engine::HttpMethod::Post, Url("/api/login")).Reply(200, R"({"status":"1","info":"ok"})").Once();
  fake.On(engine::HttpMethod::Post, Url("/api/login")).Reply(200, "not json");
  std::vector<std::tuple<std::int64_t, int, std::string>> answers;
  auto record = [&](std::int64_t code, int status, const std::string& info) { answers.emplace_back(code, status, info); };
  AdminApi::Instance(app).login(record);
  AdminApi::Instance(app).login(record);
  app.AdvanceFrames(2);

  Json body = Json::parse(fake.Requests().at(0).body);
  EXPECT_EQ(body["af_id"], "af-42");
  EXPECT_EQ(body["bundle_id"], "com.zorbo.pegfall.coin");
  EXPECT_EQ(body["idfa"], "idfa-1");
  EXPECT_TRUE(body["version"].is_number_integer());
  EXPECT_TRUE(body.contains("timezone"));
  EXPECT_THAT(answers, ElementsAre(std::tuple<std::int64_t, int, std::string>{200, 1, "ok"},
                                   std::tuple<std::int64_t, int, std::string>{200, 0, "success"}));
}

// Both calls share one frame, and the requests are told apart by call order: 0 is the
// configuration, 1 the ad worth. Values under "data" become text whatever their JSON type, so the
// number 3 is read as "3".
TEST_F(AdminApiTest, CommonConfigReadsItsDataAndAdWorthSendsTexts) {
  fake.On(engine::HttpMethod::Post, Url("/api/configuration"))
      .Reply(200, R"({"status":1,"info":"fine","data":{"a":"x","n":3}})");
  fake.On(engine::HttpMethod::Post, Url("/api/ad_worth")).Reply(200, "{}");
  std::optional<CommonServerData> got;
  AdminApi::Instance(app).commonServerConfig([&](std::int64_t, int status, const std::optional<CommonServerData>& data) {
    EXPECT_EQ(status, 1);
    got = data;
  });
  AdminApi::Instance(app).adWordthUpload("1", "net-7", "mopub", "0.0123");
  app.AdvanceFrames(1);

  ASSERT_TRUE(got);
  EXPECT_EQ(got->info, "fine");
  EXPECT_EQ(got->data, (std::map<std::string, std::string>{{"a", "x"}, {"n", "3"}}));
  Json config = Json::parse(fake.Requests().at(0).body);
  EXPECT_EQ(config["key"], "nimbo_compete");
  Json worth = Json::parse(fake.Requests().at(1).body);
  EXPECT_EQ(worth["network_id"], "net-7");
  EXPECT_EQ(worth["ad_source"], "mopub");
  EXPECT_EQ(worth["type"], "1");
  // The revenue must stay the text it was given; as a number it could change its digits on the
  // way.
  EXPECT_EQ(worth["revenue"], "0.0123");
}

// Attempts fall at about 0, 1.5, 3 and 4.5 seconds: three fail and the fourth is confirmed. The
// clock ends at 11.6 seconds, long enough for several more attempts if the repetition did not
// stop.
TEST_F(AdminApiTest, IosLoginConfirmationRepeatsEveryOneAndAHalfSecondsUntilOk) {
  app.Get<GamePlatform>().Set(GamePlatform::kIos);
  // The two rules match the same address. The first is used up after three calls and the second
  // then answers; the references are kept to count the calls of each.
  auto& failing = fake.On(engine::HttpMethod::Post, Url("/api/login")).Reply(500).Times(3);
  auto& ok = fake.On(engine::HttpMethod::Post, Url("/api/login")).Reply(200, R"({"status":1,"info":"ok"})");
  LoginManager::Instance(app)->AdminLogin();
  app.Advance(1.4);
  EXPECT_EQ(failing.Calls(), 1);
  app.Advance(0.2);  // 1.6 s: the second attempt
  EXPECT_EQ(failing.Calls(), 2);
  app.Advance(10);
  EXPECT_EQ(failing.Calls(), 3);
  EXPECT_EQ(ok.Calls(), 1);  // and no more after the confirmation
}

TEST_F(AdminApiTest, LoginConfirmationIsIosOnly) {
  LoginManager::Instance(app)->AdminLogin();  // the desktop takes the Android paths
  // Three seconds are two repeat intervals, so a late first attempt would be noticed as well.
  app.Advance(3);
  EXPECT_TRUE(fake.Requests().empty());
}

}  // namespace
