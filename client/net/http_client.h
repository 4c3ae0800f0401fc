#pragma once
// The administration server's transport: signed JSON over HTTP with its own
// signature, one attempt per call, every outcome reported to the caller's
// single result callback. Game-server requests do not use it (APIRequest).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "client/framework/json.h"
#include "engine/http/http_client.h"
#include "engine/scene/component.h"

class HTTPClient : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "[HTTPClient]";
  /// Real seconds for the whole exchange.
  static constexpr double kTimeoutSeconds = 10;

  using Value = std::variant<std::string, std::int64_t>;
  /// Sorted by name in byte order (the names sent are lower-case ASCII).
  using Parameters = std::map<std::string, Value, std::less<>>;
  /// (HTTP status, "success" or the error text, reply body or null, the body
  /// parsed when it is a JSON object, else null). Status 0: no answer came.
  using Result = std::function<void(std::int64_t status, const std::string& statusText, const std::string* body,
                                    const Json* reply)>;

  /// The App's client on the persistent object "[HTTPClient]", made on first use.
  static HTTPClient& Instance(engine::App& app);

  /// POSTs the parameters, with "timestamp" and "signature" added, as one
  /// JSON object (sorted names; texts as strings, integers as numbers).
  /// A `token` is sent as "Authorization" and signed in front.
  void Post(std::string serverURL, Parameters parameters, Result result, std::optional<std::string> token = {});
  /// GETs `serverURL` + GETParameter of the signed parameters.
  void Get(std::string serverURL, Parameters parameters, Result result, std::optional<std::string> token = {});

  /// UTC time since 1970: whole seconds (rounded) when `seconds`, else milliseconds.
  static std::int64_t GetTimeStamp(engine::App& app, bool seconds);
  /// SHA-1, in lower-case hex, of `token` + "name=value" pairs in name order
  /// joined by "&" + `authKey`.
  static std::string Signature(std::string_view authKey, std::string_view token, const Parameters& parameters);
  /// "?" + pairs in name order joined by "&", each name and value
  /// percent-encoded; the empty text for no parameters.
  static std::string GETParameter(const Parameters& parameters);
  /// The signing key of the settings (the game server's).
  static const std::string& auth_key(engine::App& app);

  /// The decimal text of an integer, the text itself otherwise.
  static std::string ValueText(const Value& value);

 private:
  void Sign(Parameters& parameters, const std::optional<std::string>& token);
  void Start(engine::HttpRequest request, std::string loggedBody, Result result);
};
