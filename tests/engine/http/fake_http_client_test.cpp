#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/log.h"
#include "engine/http/fake_http_client.h"

using engine::FakeHttpClient;
using engine::HttpFailure;
using engine::HttpHeader;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpRequestId;
using engine::HttpResponse;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

HttpRequest Req(HttpMethod method, std::string url, std::string body = {}) {
  HttpRequest r;
  r.method = method;
  r.url = std::move(url);
  r.body = std::move(body);
  return r;
}

/// The fake plus the answers it delivered, in order.
struct Fixture {
  HttpRequestId Send(HttpRequest r) {
    return fake.Send(std::move(r), [this](const HttpResponse& response) { answers.push_back(response); });
  }
  /// Polls until an answer arrives; how many polls that took, or -1 after `limit`.
  int PollsUntilAnswer(int limit = 50) {
    std::size_t before = answers.size();
    for (int polls = 1; polls <= limit; ++polls) {
      fake.Poll();
      if (answers.size() > before) return polls;
    }
    return -1;
  }
  FakeHttpClient fake;
  std::vector<HttpResponse> answers;
};

TEST(FakeHttpClient, RulesMatchExactUrlPrefixOrPredicateAndTheOldestMatchingRuleAnswers) {
  Fixture f;
  f.fake.On(HttpMethod::Get, "http://game/api/config").Reply(200, "exact");
  f.fake.OnPrefix(HttpMethod::Post, "http://game/api/").Reply(201, "prefix");
  f.fake.OnMatch([](const HttpRequest& r) { return r.body == "magic"; }).Reply(202, "predicate");
  f.fake.OnPrefix(HttpMethod::Get, "http://game/").Reply(203, "later rule");

  struct Case {
    HttpRequest request;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {Req(HttpMethod::Get, "http://game/api/config"), 200, "exact"},
      {Req(HttpMethod::Get, "http://game/api/config?x=1"), 203, "later rule"},  // exact means query too
      {Req(HttpMethod::Post, "http://game/api/sync/sync", "magic"), 201, "prefix"},
      {Req(HttpMethod::Put, "http://game/api/x", "magic"), 202, "predicate"},
      {Req(HttpMethod::Get, "http://game/other"), 203, "later rule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.url);
    f.Send(c.request);
    ASSERT_EQ(f.PollsUntilAnswer(), 1);
    EXPECT_EQ(f.answers.back().status, c.status);
    EXPECT_EQ(f.answers.back().body, c.body);
    EXPECT_FALSE(f.answers.back().Failed());
  }
  EXPECT_THAT(f.fake.Unmatched(), IsEmpty());
}

TEST(FakeHttpClient, UnmatchedRequestFailsAsNetworkAndIsRecorded) {
  Fixture f;
  f.fake.On(HttpMethod::Get, "http://game/a");
  f.Send(Req(HttpMethod::Post, "http://game/a?token=secret", "body"));
  ASSERT_EQ(f.PollsUntilAnswer(), 1);
  EXPECT_EQ(f.answers[0].failure, HttpFailure::Network);
  EXPECT_EQ(f.answers[0].status, 0);
  EXPECT_THAT(f.answers[0].error, HasSubstr("POST /a"));
  EXPECT_THAT(f.answers[0].error, ::testing::Not(HasSubstr("secret")));
  ASSERT_EQ(f.fake.Unmatched().size(), 1u);
  EXPECT_EQ(f.fake.Unmatched()[0].body, "body");
  EXPECT_EQ(f.fake.Requests().size(), 1u);
}

TEST(FakeHttpClient, OneShotRulesAreUsedUpInOrderThenFallThrough) {
  Fixture f;
  auto& first = f.fake.On(HttpMethod::Get, "http://game/n").Reply(500).Once();
  auto& second = f.fake.On(HttpMethod::Get, "http://game/n").Reply(200, "retry").Times(2);
  auto& rest = f.fake.OnPrefix(HttpMethod::Get, "http://game/").Reply(404);
  for (int i = 0; i < 5; ++i) f.Send(Req(HttpMethod::Get, "http://game/n"));
  f.fake.Poll();
  std::vector<int> statuses;
  for (auto& a : f.answers) statuses.push_back(a.status);
  EXPECT_THAT(statuses, ElementsAre(500, 200, 200, 404, 404));
  EXPECT_EQ(first.Calls(), 1);
  EXPECT_EQ(second.Calls(), 2);
  EXPECT_EQ(rest.Calls(), 2);
}

TEST(FakeHttpClient, AnswersArriveAfterTheirDelayInFrames) {
  for (int delay : {0, 1, 5}) {
    SCOPED_TRACE(delay);
    Fixture f;
    f.fake.On(HttpMethod::Get, "http://game/d").AfterFrames(delay);
    f.Send(Req(HttpMethod::Get, "http://game/d"));
    EXPECT_TRUE(f.answers.empty());  // never inside Send
    EXPECT_EQ(f.PollsUntilAnswer(), delay + 1);
    EXPECT_EQ(f.fake.Pending(), 0u);
  }
}

TEST(FakeHttpClient, ScriptedFailuresCarryTheirKindAndNoStatus) {
  for (HttpFailure kind : {HttpFailure::Timeout, HttpFailure::Network, HttpFailure::TooLarge}) {
    SCOPED_TRACE(engine::HttpFailureName(kind));
    Fixture f;
    f.fake.On(HttpMethod::Get, "http://game/f").Fail(kind);
    f.Send(Req(HttpMethod::Get, "http://game/f"));
    ASSERT_EQ(f.PollsUntilAnswer(), 1);
    EXPECT_EQ(f.answers[0].failure, kind);
    EXPECT_EQ(f.answers[0].status, 0);
    EXPECT_FALSE(f.answers[0].error.empty());
  }
  FakeHttpClient fake;
  EXPECT_THROW(fake.On(HttpMethod::Get, "x").Fail(HttpFailure::None), std::invalid_argument);
  EXPECT_THROW(fake.On(HttpMethod::Get, "x").Fail(HttpFailure::Cancelled), std::invalid_argument);
  EXPECT_THROW(fake.On(HttpMethod::Get, "x").Reply(0), std::invalid_argument);
  EXPECT_THROW(fake.On(HttpMethod::Get, "x").AfterFrames(-1), std::invalid_argument);
  EXPECT_THROW(fake.On(HttpMethod::Get, "x").Times(0), std::invalid_argument);
}

TEST(FakeHttpClient, HeldAnswersWaitForReleaseOrRespond) {
  Fixture f;
  f.fake.On(HttpMethod::Post, "http://game/login").Reply(200, "token").Hold().AfterFrames(2);
  HttpRequestId a = f.Send(Req(HttpMethod::Post, "http://game/login"));
  HttpRequestId b = f.Send(Req(HttpMethod::Post, "http://game/login"));
  for (int i = 0; i < 20; ++i) f.fake.Poll();
  EXPECT_TRUE(f.answers.empty());
  EXPECT_THAT(f.fake.Held(), ElementsAre(a, b));

  EXPECT_TRUE(f.fake.Release(a));
  EXPECT_FALSE(f.fake.Release(a));
  EXPECT_EQ(f.PollsUntilAnswer(), 3);  // its delay counts from the release
  EXPECT_EQ(f.answers[0].body, "token");

  HttpResponse refused;
  refused.status = 403;
  EXPECT_TRUE(f.fake.Respond(b, refused));
  EXPECT_EQ(f.PollsUntilAnswer(), 1);
  EXPECT_EQ(f.answers[1].status, 403);
  EXPECT_FALSE(f.fake.Respond(b, refused));
  EXPECT_THAT(f.fake.Held(), IsEmpty());
  EXPECT_EQ(f.fake.ReleaseAll(), 0);
}

TEST(FakeHttpClient, RecordsEveryRequestAsSent) {
  Fixture f;
  f.fake.OnPrefix(HttpMethod::Post, "http://game/");
  HttpRequest r = Req(HttpMethod::Post, "http://game/api/sync/sync?sign=1", R"({"log":[1]})");
  r.headers = {{"Content-Type", "application/json;charset=utf-8"}, {"Authorization", "tok"}};
  r.timeoutSeconds = 3;
  f.Send(r);
  f.Send(Req(HttpMethod::Get, "http://elsewhere/"));
  f.Send(Req(HttpMethod::Get, "ftp://game/"));
  ASSERT_EQ(f.fake.Requests().size(), 3u);
  const HttpRequest& seen = f.fake.Requests()[0];
  EXPECT_EQ(seen.method, HttpMethod::Post);
  EXPECT_EQ(seen.url, r.url);
  EXPECT_EQ(seen.body, r.body);
  EXPECT_EQ(seen.timeoutSeconds, 3);
  EXPECT_THAT(seen.headers, ElementsAre(HttpHeader{"Content-Type", "application/json;charset=utf-8"},
                                        HttpHeader{"Authorization", "tok"}));
  EXPECT_EQ(f.fake.Requests()[2].url, "ftp://game/");
  f.fake.Poll();
  ASSERT_EQ(f.answers.size(), 3u);
  EXPECT_THAT(f.answers[2].error, HasSubstr("invalid request"));  // refused like the real client does
}

TEST(FakeHttpClient, CancelGivesCancelledExactlyOnceOnTheNextPoll) {
  Fixture f;
  f.fake.On(HttpMethod::Get, "http://game/slow").Hold();
  f.fake.On(HttpMethod::Get, "http://game/fast");
  HttpRequestId held = f.Send(Req(HttpMethod::Get, "http://game/slow"));
  HttpRequestId fast = f.Send(Req(HttpMethod::Get, "http://game/fast"));
  f.fake.Cancel(held);
  f.fake.Cancel(held);
  EXPECT_TRUE(f.answers.empty());
  f.fake.Poll();
  ASSERT_EQ(f.answers.size(), 2u);
  // The cancellation was queued at Cancel, ahead of what this poll found.
  EXPECT_EQ(f.answers[0].failure, HttpFailure::Cancelled);
  EXPECT_FALSE(f.answers[1].Failed());

  f.fake.Cancel(fast);  // already delivered: nothing happens
  f.fake.Cancel(12345);
  for (int i = 0; i < 5; ++i) f.fake.Poll();
  EXPECT_EQ(f.answers.size(), 2u);
  EXPECT_EQ(f.fake.Pending(), 0u);
}

TEST(FakeHttpClient, CancelFromAnEarlierCallbackOfTheSamePollWins) {
  FakeHttpClient fake;
  fake.OnPrefix(HttpMethod::Get, "http://game/");
  std::vector<std::string> log;
  HttpRequestId second = 0;
  fake.Send(Req(HttpMethod::Get, "http://game/1"), [&](const HttpResponse&) {
    log.push_back("first");
    fake.Cancel(second);
    fake.Send(Req(HttpMethod::Get, "http://game/3"), [&](const HttpResponse&) { log.push_back("third"); });
  });
  second = fake.Send(Req(HttpMethod::Get, "http://game/2"), [&](const HttpResponse& r) {
    log.push_back(std::string("second ") + std::string(engine::HttpFailureName(r.failure)));
  });
  fake.Poll();
  EXPECT_THAT(log, ElementsAre("first", "second cancelled"));  // sent from a callback: next poll
  fake.Poll();
  EXPECT_THAT(log, ElementsAre("first", "second cancelled", "third"));
}

TEST(FakeHttpClient, ThrowingCallbackIsLoggedAndTheRestOfThePollStillRuns) {
  std::vector<std::string> errors;
  engine::ScopedLogSink sink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  FakeHttpClient fake;
  fake.OnPrefix(HttpMethod::Get, "http://game/");
  bool secondRan = false;
  fake.Send(Req(HttpMethod::Get, "http://game/1"), [](const HttpResponse&) { throw std::logic_error("oops"); });
  fake.Send(Req(HttpMethod::Get, "http://game/2"), [&](const HttpResponse&) { secondRan = true; });
  EXPECT_NO_THROW(fake.Poll());
  EXPECT_TRUE(secondRan);
  EXPECT_THAT(errors, ElementsAre(HasSubstr("oops")));
}

}  // namespace
