#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/http/completion_queue.h"
#include "engine/http/http_client.h"

namespace engine {

/// A scripted client for tests: rules answer requests, no network involved.
///
///   auto& fake = app.Get<HttpService>().SetBackend(std::make_unique<FakeHttpClient>());
///   fake.On(HttpMethod::Post, "http://game/api/login").Reply(200, R"({"code":0})");
///   fake.OnPrefix(HttpMethod::Get, "http://game/api/").Fail(HttpFailure::Timeout).AfterFrames(2);
///   fake.On(HttpMethod::Get, "http://game/api/slow").Hold();   // until Release / ReleaseAll
///
/// Rules are tried in the order they were added; the first that matches and
/// has uses left answers. A request no rule matches fails as Network and is
/// kept in Unmatched(). An invalid request (see CheckRequest) fails as Network,
/// as the real client does. Every request is kept in Requests().
///
/// Timing is counted in Polls, i.e. frames: an answer without delay arrives
/// at the first Poll after Send (the same frame's Network phase when sent
/// during Update); AfterFrames(n) makes it n frames later.
class FakeHttpClient final : public HttpClient {
 public:
  class Rule {
   public:
    /// The answer; a rule that is given none answers 200 with an empty body.
    Rule& Reply(int status, std::string body = {}, std::vector<HttpHeader> headers = {});
    /// Fails instead: Timeout, Network or TooLarge.
    Rule& Fail(HttpFailure failure, std::string error = {});
    Rule& AfterFrames(int frames);
    /// Keeps each answer back until the test releases it.
    Rule& Hold();
    /// Answers `uses` requests, then no longer matches (the default is every request).
    Rule& Times(int uses);
    Rule& Once() { return Times(1); }
    /// Requests this rule has answered.
    int Calls() const { return mCalls; }

   private:
    friend class FakeHttpClient;
    explicit Rule(std::function<bool(const HttpRequest&)> matches);

    std::function<bool(const HttpRequest&)> mMatches;
    HttpResponse mAnswer;
    int mDelayFrames = 0;
    bool mHold = false;
    int mUsesLeft = -1;  ///< -1: no limit
    int mCalls = 0;
  };

  FakeHttpClient() = default;
  FakeHttpClient(const FakeHttpClient&) = delete;
  FakeHttpClient& operator=(const FakeHttpClient&) = delete;

  /// Matches `method` and exactly `url` (query included).
  Rule& On(HttpMethod method, std::string url);
  /// Matches `method` and every URL that starts with `prefix`.
  Rule& OnPrefix(HttpMethod method, std::string prefix);
  Rule& OnMatch(std::function<bool(const HttpRequest&)> predicate);
  /// Forgets every rule; requests already answered keep their answers.
  void ClearRules();

  HttpRequestId Send(HttpRequest request, Callback done) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;

  /// Every request sent, in order, matched or not.
  const std::vector<HttpRequest>& Requests() const { return mRequests; }
  /// The requests no rule matched.
  const std::vector<HttpRequest>& Unmatched() const { return mUnmatched; }
  /// Held requests not yet released, in sending order.
  std::vector<HttpRequestId> Held() const;
  /// Lets a held request go: its answer arrives like an unheld one sent now.
  /// False when `id` is not held.
  bool Release(HttpRequestId id);
  /// Releases every held request; returns how many.
  int ReleaseAll();
  /// Answers a held or delayed request with `response` at the next Poll.
  /// False when `id` is not waiting.
  bool Respond(HttpRequestId id, HttpResponse response);
  /// Requests sent whose callback has not run yet.
  std::size_t Pending() const { return mWaiting.size() + mCompletions.Size(); }

 private:
  struct Waiting {
    HttpRequestId id;
    Callback done;
    HttpResponse response;
    int framesLeft;
    bool held;
  };
  Rule& AddRule(std::function<bool(const HttpRequest&)> matches);
  Rule* FindRule(const HttpRequest& request);
  Waiting* FindWaiting(HttpRequestId id);

  std::vector<std::unique_ptr<Rule>> mRules;
  std::vector<Waiting> mWaiting;
  CompletionQueue mCompletions;
  std::vector<HttpRequest> mRequests;
  std::vector<HttpRequest> mUnmatched;
  HttpRequestId mNextId = 1;
};

}  // namespace engine
