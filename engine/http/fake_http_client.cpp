/*
 * Answers requests from scripted rules, with time measured in calls to Poll. Send records the
 * request, copies the answer of the first rule that matches and puts it in a waiting list; Poll
 * moves the due ones to the completion queue and delivers them. Tests can hold an answer back,
 * then release it or replace it by id while it waits.
 */
#include "engine/http/fake_http_client.h"

#include <stdexcept>
#include <utility>

namespace engine {

FakeHttpClient::Rule::Rule(std::function<bool(const HttpRequest&)> matches) : mMatches(std::move(matches)) {
  mAnswer.status = 200;
}

FakeHttpClient::Rule& FakeHttpClient::Rule::Reply(int status, std::string body, std::vector<HttpHeader> headers) {
  if (status < 100 || status > 999) throw std::invalid_argument("an HTTP status has three digits");
  // Starts from a blank answer, so an earlier Fail leaves no trace; delay, hold and uses stay as
  // set.
  mAnswer = {};
  mAnswer.status = status;
  mAnswer.body = std::move(body);
  mAnswer.headers = std::move(headers);
  return *this;
}

FakeHttpClient::Rule& FakeHttpClient::Rule::Fail(HttpFailure failure, std::string error) {
  if (failure == HttpFailure::None || failure == HttpFailure::Cancelled)
    throw std::invalid_argument("a scripted failure is Timeout, Network or TooLarge");
  if (error.empty()) error = "scripted " + std::string(HttpFailureName(failure));
  mAnswer = FailureResponse(failure, std::move(error));
  return *this;
}

// 0 answers at the first Poll after Send. With 2, the first two Polls count down to 0 and the
// third delivers.
FakeHttpClient::Rule& FakeHttpClient::Rule::AfterFrames(int frames) {
  if (frames < 0) throw std::invalid_argument("a delay cannot be negative");
  mDelayFrames = frames;
  return *this;
}

FakeHttpClient::Rule& FakeHttpClient::Rule::Hold() {
  mHold = true;
  return *this;
}

FakeHttpClient::Rule& FakeHttpClient::Rule::Times(int uses) {
  if (uses < 1) throw std::invalid_argument("a rule is used at least once");
  mUsesLeft = uses;
  return *this;
}

FakeHttpClient::Rule& FakeHttpClient::AddRule(std::function<bool(const HttpRequest&)> matches) {
  // Each rule has its own allocation, so the reference handed out for chaining stays valid as the
  // vector grows.
  mRules.push_back(std::unique_ptr<Rule>(new Rule(std::move(matches))));
  return *mRules.back();
}

FakeHttpClient::Rule& FakeHttpClient::On(HttpMethod method, std::string url) {
  return AddRule([method, url = std::move(url)](const HttpRequest& r) { return r.method == method && r.url == url; });
}

FakeHttpClient::Rule& FakeHttpClient::OnPrefix(HttpMethod method, std::string prefix) {
  return AddRule([method, prefix = std::move(prefix)](const HttpRequest& r) {
    return r.method == method && r.url.starts_with(prefix);
  });
}

FakeHttpClient::Rule& FakeHttpClient::OnMatch(std::function<bool(const HttpRequest&)> predicate) {
  if (!predicate) throw std::invalid_argument("a rule needs a predicate");
  return AddRule(std::move(predicate));
}

void FakeHttpClient::ClearRules() { mRules.clear(); }

// Rules are tried oldest first and used-up ones are skipped, so a rule with Times(1) followed by a
// second for the same URL scripts two answers in turn.
FakeHttpClient::Rule* FakeHttpClient::FindRule(const HttpRequest& request) {
  for (auto& rule : mRules)
    if (rule->mUsesLeft != 0 && rule->mMatches(request)) return rule.get();
  return nullptr;
}

HttpRequestId FakeHttpClient::Send(HttpRequest request, Callback done) {
  HttpRequestId id = mNextId++;
  mRequests.push_back(request);
  // An invalid request is recorded but uses up no rule.
  if (std::string problem = CheckRequest(request); !problem.empty()) {
    mWaiting.push_back({id, std::move(done), FailureResponse(HttpFailure::Network, "invalid request: " + problem), 0,
                        false});
    return id;
  }
  Rule* rule = FindRule(request);
  if (!rule) {
    mUnmatched.push_back(request);
    std::string error = "no fake rule matches " + std::string(HttpMethodName(request.method)) + " " +
                        UrlPathForLog(request.url);
    mWaiting.push_back({id, std::move(done), FailureResponse(HttpFailure::Network, std::move(error)), 0, false});
    return id;
  }
  ++rule->mCalls;
  if (rule->mUsesLeft > 0) --rule->mUsesLeft;
  // The answer is copied, so changing or clearing the rule later doesn't affect a request already
  // sent.
  mWaiting.push_back({id, std::move(done), rule->mAnswer, rule->mDelayFrames, rule->mHold});
  return id;
}

FakeHttpClient::Waiting* FakeHttpClient::FindWaiting(HttpRequestId id) {
  for (Waiting& w : mWaiting)
    if (w.id == id) return &w;
  return nullptr;
}

void FakeHttpClient::Cancel(HttpRequestId id) {
  for (auto it = mWaiting.begin(); it != mWaiting.end(); ++it)
    if (it->id == id) {
      mCompletions.Push(id, std::move(it->done), FailureResponse(HttpFailure::Cancelled, "cancelled"));
      mWaiting.erase(it);
      return;
    }
  mCompletions.Cancel(id);
}

void FakeHttpClient::Poll() {
  std::vector<Waiting> still;
  for (Waiting& w : mWaiting) {
    // A held entry keeps its frame count, so its delay only starts to run after the release.
    if (w.held) {
      still.push_back(std::move(w));
    } else if (w.framesLeft > 0) {
      --w.framesLeft;
      still.push_back(std::move(w));
    } else {
      mCompletions.Push(w.id, std::move(w.done), std::move(w.response));
    }
  }
  // Put back before delivery, because callbacks may call Send, which appends to mWaiting.
  mWaiting = std::move(still);
  mCompletions.DeliverAll();
}

std::vector<HttpRequestId> FakeHttpClient::Held() const {
  std::vector<HttpRequestId> ids;
  for (const Waiting& w : mWaiting)
    if (w.held) ids.push_back(w.id);
  return ids;
}

bool FakeHttpClient::Release(HttpRequestId id) {
  Waiting* w = FindWaiting(id);
  if (!w || !w->held) return false;
  w->held = false;
  return true;
}

int FakeHttpClient::ReleaseAll() {
  int released = 0;
  for (Waiting& w : mWaiting)
    if (w.held) {
      w.held = false;
      ++released;
    }
  return released;
}

// Works for held and delayed answers alike and makes them due at the next Poll; once Poll has
// queued the answer, the id is no longer found.
bool FakeHttpClient::Respond(HttpRequestId id, HttpResponse response) {
  Waiting* w = FindWaiting(id);
  if (!w) return false;
  w->response = std::move(response);
  w->held = false;
  w->framesLeft = 0;
  return true;
}

}  // namespace engine
