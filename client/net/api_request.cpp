/*
 * Builds one signed HTTP request, sends it, and repeats failed attempts while retries remain.
 * Parameters and headers collect in two JSON objects; each Send turns them into a fresh URL,
 * header list and body through BuildParams, so settings must be made before sending to count for
 * that attempt. The final outcome goes to the single completion handler, which decides which of
 * the callback lists to run through the Exec methods. Clear ends the request for good: later sends
 * and replies are ignored.
 */
#include "client/net/api_request.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/net/dev_log.h"
#include "client/net/sha1_hex.h"
#include "client/net/url_escape.h"
#include "engine/app/app.h"
#include "engine/http/http_service.h"

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts matter: tolower is undefined for negative char values.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

APIRequest::APIRequest(engine::App& app, std::string url_, std::string method_, Handler handler_,
                       std::string authKey_)
    : mApp(app),
      url(url_.starts_with("http") ? std::move(url_) : GameConfig::ServerUrl(app) + url_),
      method(std::move(method_)),
      forms(std::make_unique<Json>(Json::object())),
      headers(std::make_unique<Json>(Json::object())),
      handler(std::move(handler_)),
      authKey(std::move(authKey_)) {}

const Json& APIRequest::Forms() const { return *forms; }
const Json& APIRequest::Headers() const { return *headers; }

APIRequest& APIRequest::AddParam(std::string_view name, std::string_view value) {
  (*forms)[std::string(name)] = std::string(value);
  return *this;
}

APIRequest& APIRequest::AddParam(std::string_view name, std::int64_t value) {
  // Numbers are stored as text, so the JSON body carries them in quotes. BuildParams relies on
  // this: it reads each form value as a string and would throw on a number.
  return AddParam(name, std::to_string(value));
}

APIRequest& APIRequest::SetHeader(std::string_view name, std::string_view value) {
  (*headers)[std::string(name)] = std::string(value);
  return *this;
}

APIRequest& APIRequest::SetUseAuth(bool value) {
  useAuth = value;
  return *this;
}

APIRequest& APIRequest::SetRetryTime(int times) {
  // Counts the attempts after the first: with 2, a request that keeps failing is sent three times.
  retryRemain = times;
  return *this;
}

APIRequest& APIRequest::AddSuccessedHandler(SuccessedHandler callback) {
  successedHandler.push_back(std::move(callback));
  return *this;
}

APIRequest& APIRequest::AddSuccessedHandlerObject(SuccessedHandlerObject callback) {
  successedHandlerObject.push_back(std::move(callback));
  return *this;
}

APIRequest& APIRequest::AddFailedHandler(FailedHandler callback) {
  failedHandler.push_back(std::move(callback));
  return *this;
}

// Index loops: a callback may add further callbacks to the same request.
void APIRequest::ExecSuccessHandler(const Json& data) {
  // Each callback is copied out before it runs, because one that adds another can make the vector
  // reallocate and destroy the function being executed. The size is read anew each round, so
  // additions run in the same pass.
  for (std::size_t i = 0; i < successedHandler.size(); ++i)
    if (auto callback = successedHandler[i]) callback(data);
}

void APIRequest::ExecSuccessHandlerObject(const SyncData* data) {
  for (std::size_t i = 0; i < successedHandlerObject.size(); ++i)
    if (auto callback = successedHandlerObject[i]) callback(data);
}

void APIRequest::ExecFailedHandler(std::int64_t code, const std::string& content) {
  for (std::size_t i = 0; i < failedHandler.size(); ++i)
    if (auto callback = failedHandler[i]) callback(code, content);
}

bool APIRequest::IsGet() const { return SameLetters(method, "get"); }

std::string APIRequest::Sha1Signature(std::string_view text) { return net::Sha1Hex(text); }

APIRequest::Wire APIRequest::BuildParams() {
  struct Pair {
    std::string name, value;
  };
  std::vector<Pair> pairs;
  for (const auto& [name, value] : forms->items()) {
    // A retry finds the signature of the previous attempt among the forms; it must not be signed
    // itself.
    if (name == "signature") continue;
    Pair pair{name, value.get<std::string>()};
    // Inserting before the first greater name keeps the pairs sorted. The four common parameters,
    // added as udid, bundle_id, version, timestamp, end up as bundle_id, timestamp, udid, version.
    auto at = std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return p.name > pair.name; });
    pairs.insert(at, std::move(pair));
  }
  std::string canonical;
  for (const Pair& p : pairs) {
    if (!canonical.empty()) canonical += '&';
    canonical += p.name + "=" + p.value;
  }

  Wire wire;
  for (const auto& [name, value] : headers->items()) wire.headers.push_back({name, value.get<std::string>()});
  // The signed text is the token (if used), the sorted pairs, then the key, with no separators
  // between the three. Names and values enter it unescaped; percent-encoding is applied only to
  // the GET URL.
  std::string toSign = canonical + authKey;
  if (useAuth) {
    const std::string& token = PlayerData::Account(mApp).auth;
    toSign = token + toSign;
    // Added to the wire headers and not to `headers`, so a retry does not carry the token twice
    // and picks up the account's current one.
    wire.headers.push_back({"authorization", token});
  }
  std::string signature = Sha1Signature(toSign);
  (*forms)["signature"] = signature;

  if (IsGet()) {
    std::string query;
    // Each pair ends in '&', so the signature can be appended directly: a=1&b=2&signature=…
    for (const Pair& p : pairs) query += net::PercentEncode(p.name) + "=" + net::PercentEncode(p.value) + "&";
    wire.url = url + "?" + query + "signature=" + signature;
  } else {
    wire.url = url;
    wire.headers.push_back({"Content-Type", "application/json"});
    // Has to follow the storing of the signature in the forms, since the body carries it as one
    // more member.
    wire.body = forms->dump();
  }
  return wire;
}

void APIRequest::Send(double timeout) {
  if (mCleared) return;
  // The callback holds a weak_ptr, so a pending exchange does not keep the request alive; if the
  // last owner lets go, the reply is dropped.
  std::weak_ptr<APIRequest> weak = weak_from_this();
  if (weak.expired()) throw std::logic_error("an APIRequest is sent only while a shared_ptr owns it");
  Wire wire = BuildParams();
  engine::HttpRequest request;
  request.method = IsGet() ? engine::HttpMethod::Get : engine::HttpMethod::Post;
  request.url = std::move(wire.url);
  request.headers = std::move(wire.headers);
  request.body = std::move(wire.body);
  request.timeoutSeconds = timeout;
  if (mSendAfter) request.sendWhen = [written = *mSendAfter] { return written.Done(); };
  net::DevLog(mApp, [&] { return ">>>>>开始发出请求" + request.url; });
  mInFlight = mApp.Get<engine::HttpService>().Send(std::move(request), [weak](const engine::HttpResponse& response) {
    if (auto self = weak.lock()) self->OnAttemptDone(response);
  });
}

void APIRequest::OnAttemptDone(const engine::HttpResponse& response) {
  // Reset first, so that a Clear from within the handler does not try to cancel an exchange that
  // is already over.
  mInFlight = 0;
  if (mCleared) return;
  mFailed = response.Failed() || response.status >= 400 || response.body.empty();
  if (mFailed && retryRemain > 0) {
    net::DevLog(mApp, [&] { return ">>>>>开始重试请求: " + url; });
    --retryRemain;
    Send(kTimeoutSeconds);
    return;
  }
  if (!handler) return;
  // A copy: the handler may Clear this request.
  Handler report = handler;
  if (!mFailed) {
    report(response.status, response.body, *this);
  } else {
    // An empty body with a status below 400 gives an empty error text, which the manager's router
    // treats as an unusable reply.
    std::string error = response.Failed()          ? response.error
                        : response.status >= 400 ? "HTTP error " + std::to_string(response.status)
                                                 : std::string();
    report(response.status, error, *this);
  }
}

void APIRequest::Clear() {
  mCleared = true;
  handler = {};
  if (mInFlight != 0) mApp.Get<engine::HttpService>().Cancel(std::exchange(mInFlight, 0));
}
