/*
 * Checks how the API client builds and signs a request and where it routes the reply, against
 * scripted HTTP answers and an app clock that the tests move themselves. A typical test scripts an
 * answer with On, creates a request through Api, attaches a Calls recorder and advances frames,
 * which is when the answer arrives. The script and the handlers therefore have to be in place
 * before the frames run. Network errors, status 500 and empty bodies are sent again, up to four
 * sends in total, while other unusable replies are routed after a single send. Results are read
 * from the sent requests, the recorded callbacks, the open system panels and the list of live
 * requests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "client/data/analytics.h"
#include "client/app/game_device_info.h"
#include "client/net/net_bridge.h"
#include "client/net/sha1_hex.h"
#include "tests/net/net_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using nettest::Envelope;
using nettest::kApiBase;
using nettest::kClockStart;
using nettest::kSigningKey;

// Records what the callbacks deliver, in order of arrival. One recorder can watch several
// requests, so its counts are totals over all of them.
struct Calls {
  std::vector<Json> successes;
  std::vector<std::pair<std::int64_t, std::string>> failures;

  // The handlers capture this, so the recorder must outlive any watched request that can still
  // report. Attach it before the next frame, as the reply may be routed in that frame.
  void Watch(APIRequest& request) {
    request.AddSuccessedHandler([this](const Json& data) { successes.push_back(data); })
        .AddFailedHandler([this](std::int64_t code, const std::string& content) { failures.emplace_back(code, content); });
  }
};

class APIRequestTest : public nettest::NetTest {};

// The signature is the SHA-1 hex of token, then the pairs joined by & in name order, then the
// signing key, with no separators between the three parts. The token itself travels only in the
// authorization header, not in the URL.
TEST_F(APIRequestTest, GetToConfigsSignsTokenCommonPairsInNameOrderAndKey) {
  Account().auth = "tok-9";
  On("configs").Reply(200, Envelope(Json::object()));
  // Moves the clock before the request is created, so the timestamp has to read kClockStart + 3
  // and not the start value.
  app.Advance(3.0);
  Api().GetConfigs();
  app.AdvanceFrames(1);

  ASSERT_EQ(fake.Requests().size(), 1u);
  const engine::HttpRequest& sent = fake.Requests()[0];
  std::string udid = GameDeviceInfo::Get(app).UDID;
  std::string pairs = "bundle_id=com.zorbo.pegfall.coin&timestamp=" + std::to_string(kClockStart + 3) + "&udid=" + udid +
                      "&version=21";
  std::string signature = net::Sha1Hex("tok-9" + pairs + std::string(kSigningKey));
  EXPECT_EQ(sent.method, engine::HttpMethod::Get);
  EXPECT_EQ(sent.url, std::string(kApiBase) + "configs?" + pairs + "&signature=" + signature);
  EXPECT_THAT(sent.headers, testing::Contains(engine::HttpHeader{"authorization", "tok-9"}));
  EXPECT_TRUE(sent.body.empty());
}

// The signature covers the raw value and the URL carries the escaped one: a&udid=evil#x goes out
// as a%26udid%3Devil%23x. Unescaped, the value would add a second udid pair and cut the query off
// at the #.
TEST_F(APIRequestTest, GetValuesAreEscapedInTheUrlAndSignedAsTheyAre) {
  On("configs").Reply(200, Envelope(Json::object()));
  auto request = Api().CreateRequest("configs", "GET");
  request->SetUseAuth(false).AddParam("q", "a&udid=evil#x");
  request->Send(10);
  app.AdvanceFrames(1);

  std::string url = fake.Requests().at(0).url;
  EXPECT_NE(url.find("&q=a%26udid%3Devil%23x&"), std::string::npos) << url;
  EXPECT_EQ(nettest::FormOf(fake.Requests()[0])["q"], "a&udid=evil#x");
  std::string udid = GameDeviceInfo::Get(app).UDID;
  // With SetUseAuth(false) no token stands before the pairs in the signed text. The extra
  // parameter q sorts between bundle_id and timestamp.
  std::string pairs = "bundle_id=com.zorbo.pegfall.coin&q=a&udid=evil#x&timestamp=" + std::to_string(kClockStart) +
                      "&udid=" + udid + "&version=21";
  EXPECT_TRUE(url.ends_with("&signature=" + net::Sha1Hex(pairs + std::string(kSigningKey))));
}

TEST_F(APIRequestTest, PostBodyHoldsTextsInInsertionOrderWithSignatureLast) {
  Account().auth = "tok";
  On("sync/otherAd").Reply(200, Envelope(Json::object()));
  Api().ReportAd(5, "net-1", "IronSource");
  app.AdvanceFrames(1);

  const engine::HttpRequest& sent = fake.Requests().at(0);
  EXPECT_EQ(sent.method, engine::HttpMethod::Post);
  EXPECT_EQ(sent.url, std::string(kApiBase) + "sync/otherAd");
  Json body = Json::parse(sent.body);
  std::vector<std::string> names;
  // The order check relies on Json keeping insertion order when it parses. Values must all be
  // texts, so the number 5 passed to ReportAd arrives as "5".
  for (const auto& [name, value] : body.items()) {
    names.push_back(name);
    EXPECT_TRUE(value.is_string()) << name;
  }
  EXPECT_THAT(names, ElementsAre("udid", "bundle_id", "version", "timestamp", "type", "network_id", "network_name",
                                 "signature"));
  EXPECT_EQ(body["type"], "5");
  EXPECT_THAT(sent.headers, testing::Contains(engine::HttpHeader{"Content-Type", "application/json"}));
}

TEST_F(APIRequestTest, RetryKeepsTimestampAndSignatureWithSignatureOnceInTheBody) {
  Account().auth = "tok";
  // The first attempt fails only after 120 frames, so app time passes before the retry and a
  // timestamp taken anew could differ from the first. Once uses this rule up, and the second
  // attempt gets the 200 below.
  On("message/mark").Fail(engine::HttpFailure::Network).AfterFrames(120).Once();
  On("message/mark").Reply(200, Envelope(Json::object()));
  Calls calls;
  calls.Watch(*Api().MarkMessage("m-1"));
  app.Advance(3);

  auto sent = Sent("message/mark");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body, sent[1].body);  // same timestamp of creation, same signature
  EXPECT_EQ(Json::parse(sent[1].body)["timestamp"], std::to_string(kClockStart));
  std::string body = sent[1].body;
  // Searches the raw text, because parsing would merge a repeated key and hide a signature
  // appended again by the retry.
  EXPECT_EQ(body.find("\"signature\""), body.rfind("\"signature\""));
  EXPECT_EQ(calls.successes.size(), 1u);
  EXPECT_THAT(calls.failures, IsEmpty());
}

// The first send plus three retries give four sends, and only the last failure reaches the
// callback, once. Keeping the request pointer lets its failed state be read after it has left the
// live list.
TEST_F(APIRequestTest, Http500IsTriedFourTimesThenFailsWith1000AndTheNetworkPanel) {
  Account().auth = "tok";
  On("cash/history").Reply(500, Envelope(Json::object(), 0));
  Calls calls;
  auto request = Api().GetCashHistory();
  calls.Watch(*request);
  app.AdvanceFrames(10);

  EXPECT_EQ(Sent("cash/history").size(), 4u);
  ASSERT_EQ(calls.failures.size(), 1u);
  EXPECT_EQ(calls.failures[0].first, 1000);
  EXPECT_THAT(calls.successes, IsEmpty());
  EXPECT_TRUE(request->IsFailured());
  EXPECT_TRUE(Shown(&SystemPanel::netWorkErrorPanel));
  EXPECT_FALSE(Shown(&SystemPanel::loginExpired));
  EXPECT_THAT(Api().LiveRequests(), IsEmpty());
}

// A 200 status doesn't help when the body is empty: it gets the same four sends and code 1000 as a
// 500, with empty content.
TEST_F(APIRequestTest, EmptyBodyIsATransportFailureToo) {
  On("cash/history").Reply(200, "");
  Calls calls;
  calls.Watch(*Api().GetCashHistory());
  app.AdvanceFrames(10);
  EXPECT_EQ(Sent("cash/history").size(), 4u);
  EXPECT_EQ(calls.failures, (std::vector<std::pair<std::int64_t, std::string>>{{1000, ""}}));
}

// Code 1100 ends the session instead of failing the call: neither callback runs, so a caller
// waiting for one hears nothing.
TEST_F(APIRequestTest, Code1100ClearsTheTokenAndOpensLoginExpiredWithoutFailureCallbacks) {
  Account().auth = "tok";
  On("cash/history").Reply(200, R"({"code":1100,"time":1})");
  Calls calls;
  calls.Watch(*Api().GetCashHistory());
  app.AdvanceFrames(2);

  EXPECT_EQ(Account().auth, "");
  EXPECT_TRUE(Shown(&SystemPanel::loginExpired));
  EXPECT_THAT(calls.failures, IsEmpty());
  EXPECT_THAT(calls.successes, IsEmpty());
}

// One reply that is not a success, with the outcome expected of it. failureContent is compared
// only when failureCode is set.
struct RouteCase {
  const char* what;
  int status;
  std::string body;
  std::optional<std::int64_t> failureCode;  ///< the one failure call expected
  std::string failureContent;
  PanelBase* SystemPanel::*panel;  ///< the panel that opens, or null
  friend void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.what; }
};

class ReplyRouting : public nettest::NetTest, public testing::WithParamInterface<RouteCase> {};

TEST_P(ReplyRouting, CallsAtMostOneKindOfCallback) {
  const RouteCase& c = GetParam();
  Account().auth = "tok";
  On("cash/history").Reply(c.status, c.body);
  Calls calls;
  calls.Watch(*Api().GetCashHistory());
  app.AdvanceFrames(2);

  EXPECT_THAT(calls.successes, IsEmpty());
  if (c.failureCode) {
    ASSERT_EQ(calls.failures.size(), 1u);
    EXPECT_EQ(calls.failures[0].first, *c.failureCode);
    EXPECT_EQ(calls.failures[0].second, c.failureContent);
  } else {
    EXPECT_THAT(calls.failures, IsEmpty());
  }
  // A null c.panel equals none of the three member pointers, so such a case requires all three
  // panels to stay closed.
  for (auto panel : {&SystemPanel::netWorkErrorPanel, &SystemPanel::loginExpired, &SystemPanel::serverMaintenance})
    EXPECT_EQ(Shown(panel), panel == c.panel);
  // One send shows that these replies are final and not retried, unlike a 500 or an empty body.
  EXPECT_EQ(Sent("cash/history").size(), 1u);
}

// A reply without a usable code fails with 1000, while a refusal passes on its own code. JSON
// content is handed over in compact form, so { "code" : 1104 } arrives as {"code":1104}, and text
// that isn't JSON arrives unchanged. Status 201 fails even though its envelope says code 0.
INSTANTIATE_TEST_SUITE_P(
    Envelopes, ReplyRouting,
    testing::Values(RouteCase{"no_code", 200, R"({"data":[]})", 1000, R"({"data":[]})", nullptr},
                    RouteCase{"endpoint_refusal", 200, R"({ "code" : 1104 })", 1104, R"({"code":1104})", nullptr},
                    RouteCase{"maintenance", 200, R"({"code":1})", std::nullopt, "", &SystemPanel::serverMaintenance},
                    RouteCase{"status_201", 201, R"({"code":0,"data":{}})", 1000, R"({"code":0,"data":{}})",
                              &SystemPanel::loginExpired},
                    RouteCase{"not_json", 200, "<html>", 1000, "<html>", &SystemPanel::netWorkErrorPanel},
                    RouteCase{"a_list_has_no_code", 200, "[0]", 1000, "[0]", nullptr}),
    [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.what); });

TEST_F(APIRequestTest, SuccessSetsServerTimeReportsEventsAndTagsThenGivesData) {
  struct Sink : AnalyticsSink {
    std::vector<std::string> events;
    void EventTrigger(std::string_view name) override { events.emplace_back(name); }
  };
  auto sink = std::make_shared<Sink>();
  Analytics::SetSink(app, sink);
  std::vector<std::pair<std::string, std::string>> tags;
  // The throw for "broken", the first tag in the reply, shows that one failing tag stops neither
  // the later tags nor the success callback. Tag values arrive as text, so 7 becomes "7".
  NetBridge::Of(app).setPushTag = [&](const std::string& name, const std::string& value) {
    if (name == "broken") throw std::runtime_error("push service down");
    tags.emplace_back(name, value);
  };
  Account().auth = "tok";
  On("cash/history")
      .Reply(200, Json{{"code", 0},
                       {"time", kClockStart + 100},
                       {"event", {"Login_day_2", "Cash_get_10"}},
                       {"tag", {{"broken", 1}, {"level", 7}, {"group", "B"}}},
                       {"data", {{"k", 1}}}}
                      .dump())
      .Once();
  On("cash/history").Reply(200, R"({"code":0})");
  Calls calls;
  calls.Watch(*Api().GetCashHistory());
  app.AdvanceFrames(1);

  // The offset is server time minus the local clock: (kClockStart + 100) - kClockStart = 100.
  // GetServerTime adds it back to the clock.
  EXPECT_EQ(Api().TimeDt(), 100);
  EXPECT_EQ(Api().GetServerTime(), kClockStart + 100);
  EXPECT_THAT(sink->events, ElementsAre("Login_day_2", "Cash_get_10"));
  EXPECT_THAT(tags, ElementsAre(std::pair<std::string, std::string>{"level", "7"},
                                std::pair<std::string, std::string>{"group", "B"}));
  EXPECT_EQ(calls.successes, (std::vector<Json>{Json{{"k", 1}}}));

  calls.Watch(*Api().GetCashHistory());  // a reply without "time": server time reads 0 now
  app.AdvanceFrames(1);
  EXPECT_EQ(Api().GetServerTime(), 0);
  ASSERT_EQ(calls.successes.size(), 2u);
  // A reply with code 0 but no data still counts as a success, and its handler receives a null
  // Json.
  EXPECT_TRUE(calls.successes[1].is_null());
}

// Covers both ways to cancel: Clear on a single request whose reply is still held back, and
// ClearAllRequest on one that is being retried.
TEST_F(APIRequestTest, ClearedRequestNeverReports) {
  Account().auth = "tok";
  On("cash/history").Reply(200, Envelope(Json::object())).Hold();
  On("lotto/info").Reply(500);
  Calls calls;
  auto held = Api().GetCashHistory();
  auto failing = Api().GetLottoInfo();
  calls.Watch(*held);
  calls.Watch(*failing);
  held->Clear();
  app.AdvanceFrames(1);
  Api().ClearAllRequest();  // the failing one, between its retries
  // Delivers the held reply after its request was cleared, the late arrival that must not reach
  // the handlers.
  fake.ReleaseAll();
  app.AdvanceFrames(10);

  EXPECT_THAT(calls.successes, IsEmpty());
  EXPECT_THAT(calls.failures, IsEmpty());
  // Only one frame ran before the clearing, so at most the first send and one retry went out. Left
  // alone, the request would reach four sends and open the network panel.
  EXPECT_LE(Sent("lotto/info").size(), 2u);
  EXPECT_FALSE(Shown(&SystemPanel::netWorkErrorPanel));
  EXPECT_THAT(Api().LiveRequests(), IsEmpty());
}

// Two identical calls count as two live requests and aren't merged. Both leave the list once
// answered, even with no handlers attached.
TEST_F(APIRequestTest, RoutedRequestsLeaveTheLiveList) {
  Account().auth = "tok";
  On("cash/history").Reply(200, Envelope(Json::array()));
  Api().GetCashHistory();
  Api().GetCashHistory();
  EXPECT_EQ(Api().LiveRequests().size(), 2u);
  app.AdvanceFrames(1);
  EXPECT_THAT(Api().LiveRequests(), IsEmpty());
}

TEST_F(APIRequestTest, RelativeUrlsUseTheApiBaseAndAbsoluteOnesStay) {
  EXPECT_EQ(Api().CreateRequest("a/b", "post")->Url(), std::string(kApiBase) + "a/b");
  EXPECT_EQ(Api().CreateRequest("https://elsewhere.test/x", "post")->Url(), "https://elsewhere.test/x");
}

}  // namespace
