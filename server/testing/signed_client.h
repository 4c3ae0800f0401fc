#pragma once
// A small blocking HTTP client that speaks the client's protocol: it signs
// requests exactly as the game does and keeps one connection alive. For tests
// and benchmarks; one instance per thread.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/auth/request_params.h"

namespace pegfall::server::testing {

using Json = nlohmann::ordered_json;

struct ApiReply {
  int status = 0;        ///< HTTP status
  std::string body;
  Json json;             ///< the parsed body; null when it is no JSON
  int code = -1;         ///< the envelope's "code" (or the admin reply's "status"), -1 when absent
  const Json& Data() const { return json.at("data"); }
};

class SignedClient {
 public:
  SignedClient(std::string host, std::uint16_t port, std::string signingKey);
  ~SignedClient();

  /// The four parameters every game request carries.
  static ParamMap CommonParams(std::string_view udid, std::int64_t timestamp);
  /// What the client sends as "signature".
  std::string Sign(std::string_view token, const ParamMap& params) const;

  /// A signed GET of "/api/" + `endpoint`; `token` also goes into "Authorization" when not empty.
  ApiReply Get(std::string_view endpoint, ParamMap params, std::string_view token = {});
  /// A signed POST with the parameters as a JSON object of texts; `headers` ("Name: value") go with it.
  ApiReply Post(std::string_view endpoint, ParamMap params, std::string_view token = {},
                const std::vector<std::string>& headers = {});
  /// An administration POST: integers as JSON numbers, the authorization text signing and in the header.
  ApiReply AdminPost(std::string_view path, const Json& params, std::string_view authorization);
  /// Any request: method, target, headers (each "Name: value"), body.
  ApiReply Send(std::string_view method, std::string_view target, const std::vector<std::string>& headers,
                std::string_view body);
  /// Raw bytes on a fresh connection; what came back before the server closed it or `seconds` passed.
  std::string SendRaw(std::string_view bytes, double seconds = 5);

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace pegfall::server::testing
