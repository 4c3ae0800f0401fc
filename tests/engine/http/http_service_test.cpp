#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/http/curl_http_client.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

using engine::App;
using engine::FakeHttpClient;
using engine::HttpFailure;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpService;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

HttpRequest Get(std::string url) {
  HttpRequest r;
  r.url = std::move(url);
  return r;
}

/// Sends one request from its first Update and notes when things happen.
class Sender : public engine::Component {
 public:
  explicit Sender(std::vector<std::string>& journal) : mJournal(journal) {}
  void Update() override {
    if (mSent) return;
    mSent = true;
    GetApp().Get<HttpService>().Send(Get("http://game/api/ping"), [this](const HttpResponse& r) {
      mJournal.push_back("answer " + std::to_string(r.status));
    });
    mJournal.push_back("sent");
  }
  void LateUpdate() override { mJournal.push_back("late"); }

 private:
  std::vector<std::string>& mJournal;
  bool mSent = false;
};

TEST(HttpService, AnswersArriveInTheNetworkPhaseOfTheFrame) {
  std::vector<std::string> journal;
  App app;
  auto& fake = app.Get<HttpService>().SetBackend(std::make_unique<FakeHttpClient>());
  fake.On(HttpMethod::Get, "http://game/api/ping").Reply(204);
  app.AddHook(App::Phase::Tweens, 0, [&] { journal.push_back("tweens"); });
  app.AddHook(App::Phase::Render, 0, [&] { journal.push_back("render"); });
  app.CreateObject("sender").AddComponent<Sender>(journal);

  app.AdvanceFrames(1);
  EXPECT_THAT(journal, ElementsAre("sent", "late", "tweens", "answer 204", "render"));
}

TEST(HttpService, CurlIsTheDefaultBackendAndSetBackendReplacesIt) {
  App app;
  auto& http = app.Get<HttpService>();
  EXPECT_NE(dynamic_cast<engine::CurlHttpClient*>(&http.Backend()), nullptr);
  auto& fake = http.SetBackend(std::make_unique<FakeHttpClient>());
  EXPECT_EQ(&http.Backend(), &fake);
  EXPECT_THROW(http.SetBackend(std::unique_ptr<FakeHttpClient>()), std::invalid_argument);
}

TEST(HttpService, CancelThroughTheServiceReachesTheBackend) {
  App app;
  auto& http = app.Get<HttpService>();
  auto& fake = http.SetBackend(std::make_unique<FakeHttpClient>());
  fake.On(HttpMethod::Get, "http://game/slow").Hold();
  std::vector<HttpFailure> outcomes;
  auto id = http.Send(Get("http://game/slow"), [&](const HttpResponse& r) { outcomes.push_back(r.failure); });
  app.AdvanceFrames(3);
  http.Cancel(id);
  app.AdvanceFrames(3);
  EXPECT_THAT(outcomes, ElementsAre(HttpFailure::Cancelled));
}

TEST(HttpService, LogsMethodAndPathAtDebugOnlyNeverSecrets) {
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  engine::ScopedLogSink sink([&](engine::LogLevel level, std::string_view line) { lines.emplace_back(level, line); });
  App app;
  auto& http = app.Get<HttpService>();
  auto& fake = http.SetBackend(std::make_unique<FakeHttpClient>());
  fake.OnPrefix(HttpMethod::Post, "http://").Reply(200, "reply-secret");
  HttpRequest r;
  r.method = HttpMethod::Post;
  r.url = "http://user:pass-secret@game/api/login?token=query-secret";
  r.headers = {{"Authorization", "header-secret"}};
  r.body = "body-secret";
  bool answered = false;
  http.Send(r, [&](const HttpResponse&) { answered = true; });
  app.AdvanceFrames(1);
  ASSERT_TRUE(answered);

  std::vector<std::string> debug;
  for (auto& [level, line] : lines) {
    EXPECT_THAT(line, Not(HasSubstr("secret")));
    if (line.find("/api/login") != std::string::npos) {
      EXPECT_EQ(level, engine::LogLevel::Debug) << line;
      debug.push_back(line);
    }
  }
  EXPECT_THAT(debug, Contains(HasSubstr("POST /api/login")));
  EXPECT_THAT(debug, Contains(HasSubstr("200")));
}

}  // namespace
