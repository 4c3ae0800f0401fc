#pragma once
// The request and reply as the server's handlers see them, free of the HTTP
// library underneath.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace pegfall::server {

struct HttpRequest {
  std::string method;  ///< "GET", "POST", … as sent
  std::string path;    ///< the target before "?", e.g. "/api/sync/sync"
  std::string query;   ///< the target after "?", undecoded
  bool hasAuthorization = false;
  std::string authorization;  ///< the "Authorization" header; a secret, never logged
  std::string body;
  std::string peer;  ///< the client's address, as text (named by a trusted proxy when one forwarded it)
  std::chrono::steady_clock::time_point receivedAt;  ///< when the whole request had been read
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json;charset=utf-8";
  int refusal = 0;  ///< the handler's refusal code (the game envelope's "code"), 0 when served; for the metrics only
};

/// Answers one request; runs on a worker thread, never on an I/O thread.
using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

/// Answers, on the I/O thread itself, a request that needs no database (a
/// version check): nothing in it may block. None hands the
/// request on to the worker pool and its HttpHandler.
using HttpQuickHandler = std::function<std::optional<HttpReply>(const HttpRequest&)>;

/// Why a request never reached its handler.
enum class HttpRefusal {
  BodyTooLarge,    ///< 413
  HeaderTooLarge,  ///< 431
  Malformed,       ///< 400: not HTTP
  Busy,            ///< 503: the memory for unfinished bodies is taken; the client retries
  HandlerFailed,   ///< 500: the handler threw; it should never happen
};

/// The reply, in the handler's own envelope, for a request refused before its handler.
using HttpRefusalReply = std::function<HttpReply(HttpRefusal)>;

}  // namespace pegfall::server
