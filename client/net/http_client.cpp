/*
 * Signs parameters, sends them as a JSON POST or a GET query, and turns the response into one
 * result call. Post and Get both run Sign first, then build on BaseRequest and pass the request to
 * Start, which owns the sending, logging and reply handling. The parameters stay in a sorted map
 * throughout, so the signed text and the transmitted pairs follow the same order.
 */
#include "client/net/http_client.h"

#include <nlohmann/json.hpp>

#include "client/data/game_config.h"
#include "client/net/dev_log.h"
#include "client/net/net_clock.h"
#include "client/net/persistent_object.h"
#include "client/net/reply_depth.h"
#include "client/net/sha1_hex.h"
#include "client/net/url_escape.h"
#include "engine/app/app.h"
#include "engine/http/http_service.h"
#include "engine/scene/ref.h"

HTTPClient& HTTPClient::Instance(engine::App& app) { return PersistentInstance<HTTPClient>(app, kObjectName); }

std::int64_t HTTPClient::GetTimeStamp(engine::App& app, bool seconds) {
  std::int64_t unixSeconds = NetClock::Of(app).UnixSeconds();
  // Milliseconds are derived from whole seconds, so 1700000000 becomes 1700000000000 and the last
  // three digits are always zero.
  return seconds ? unixSeconds : unixSeconds * 1000;
}

const std::string& HTTPClient::auth_key(engine::App& app) { return GameConfig::Settings(app).signingKey; }

std::string HTTPClient::ValueText(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return std::to_string(std::get<std::int64_t>(value));
}

// Hashes raw values, not the percent-encoded ones of a GET. Nothing separates the token or the key
// from the pairs: token "T", a=1, b=x and key "K" give "Ta=1&b=xK".
std::string HTTPClient::Signature(std::string_view authKey, std::string_view token, const Parameters& parameters) {
  std::string text(token);
  bool first = true;
  for (const auto& [name, value] : parameters) {
    if (!first) text += '&';
    first = false;
    text += name;
    text += '=';
    text += ValueText(value);
  }
  text += authKey;
  return net::Sha1Hex(text);
}

std::string HTTPClient::GETParameter(const Parameters& parameters) {
  std::string query;
  for (const auto& [name, value] : parameters) {
    // An empty query marks the first pair, so a=1 and b=2 give "?a=1&b=2".
    query += query.empty() ? '?' : '&';
    query += net::PercentEncode(name);
    query += '=';
    query += net::PercentEncode(ValueText(value));
  }
  return query;
}

void HTTPClient::Sign(Parameters& parameters, const std::optional<std::string>& token) {
  // A "signature" passed in by the caller must not become part of the signed text.
  parameters.erase("signature");
  // Set before signing so that the hash covers it; a caller's own "timestamp" is overwritten.
  parameters["timestamp"] = GetTimeStamp(GetApp(), true);
  // The right side of the assignment is evaluated first, so the map holds no "signature" entry
  // while the text is hashed. A missing token signs like an empty one.
  parameters["signature"] = Signature(auth_key(GetApp()), token.value_or(""), parameters);
}

namespace {

engine::HttpRequest BaseRequest(engine::HttpMethod method, std::string url, const std::optional<std::string>& token) {
  engine::HttpRequest request;
  request.method = method;
  request.url = std::move(url);
  request.timeoutSeconds = HTTPClient::kTimeoutSeconds;
  request.headers.push_back({"Content-Type", "application/json;charset=utf-8"});
  if (token) request.headers.push_back({"Authorization", *token});
  return request;
}

}  // namespace

void HTTPClient::Post(std::string serverURL, Parameters parameters, Result result, std::optional<std::string> token) {
  Sign(parameters, token);
  Json body = Json::object();
  for (const auto& [name, value] : parameters) {
    // Integers stay JSON numbers in the body, although the signature covers their decimal text.
    if (const auto* text = std::get_if<std::string>(&value))
      body[name] = *text;
    else
      body[name] = std::get<std::int64_t>(value);
  }
  engine::HttpRequest request = BaseRequest(engine::HttpMethod::Post, std::move(serverURL), token);
  request.body = body.dump();
  // Copied before the request is moved into Start.
  std::string logged = request.body;
  Start(std::move(request), std::move(logged), std::move(result));
}

void HTTPClient::Get(std::string serverURL, Parameters parameters, Result result, std::optional<std::string> token) {
  Sign(parameters, token);
  // GETParameter begins with "?", so serverURL must come without a query of its own.
  engine::HttpRequest request =
      BaseRequest(engine::HttpMethod::Get, std::move(serverURL) + GETParameter(parameters), token);
  Start(std::move(request), {}, std::move(result));
}

void HTTPClient::Start(engine::HttpRequest request, std::string loggedBody, Result result) {
  engine::App& app = GetApp();
  bool isPost = request.method == engine::HttpMethod::Post;
  // Kept for the log lines, because the request is moved away below.
  std::string url = request.url;
  auto self = engine::MakeRef(this);
  app.Get<engine::HttpService>().Send(
      std::move(request), [self, &app, url, isPost, loggedBody = std::move(loggedBody),
                           result = std::move(result)](const engine::HttpResponse& response) {
        if (!self) return;  // the client went with its object: nobody is waiting
        // An answer of 400 or above counts as failed too: a 404 reports "HTTP error 404" with its
        // status, and its body is not passed on.
        bool failed = response.Failed() || response.status >= 400;
        if (failed) {
          std::string error = response.Failed() ? response.error : "HTTP error " + std::to_string(response.status);
          net::DevLog(app, "请求失败: " + url);
          net::DevLog(app, "错误描述: " + error);
          if (result) result(response.status, error, nullptr, nullptr);
          return;
        }
        // Only a text of bounded nesting is parsed: deeper ones cannot be copied or written safely.
        Json parsed = net::NestedWithin(response.body) ? Json::parse(response.body, nullptr, /*allow_exceptions=*/false)
                                                       : Json();
        net::DevLog(app, "请求成功: " + url);
        if (isPost) net::DevLog(app, "请求参数: " + loggedBody);
        net::DevLog(app, "返回结果: " + response.body);
        // A body that is no JSON object still reports "success", with a null reply, so callers
        // must check the pointer. Both pointers refer to data of this callback; copy whatever is
        // needed later.
        if (result) result(response.status, "success", &response.body, parsed.is_object() ? &parsed : nullptr);
      });
}
