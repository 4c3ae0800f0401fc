#pragma once
// Requests, responses and the asynchronous client every backend implements.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post, Put, Delete };

/// One header line. Lists keep the order given; lookups ignore case.
struct HttpHeader {
  std::string name;
  std::string value;
  bool operator==(const HttpHeader&) const = default;
};

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;  ///< absolute, "http://" or "https://"
  std::vector<HttpHeader> headers;
  std::string body;  ///< sent as is; a GET must leave it empty
  double timeoutSeconds = 10;  ///< real seconds for the whole exchange, connecting included
  /// When set, the request goes on the wire only once this returns true
  /// (what it reports must be on disk first); the transport asks on every
  /// Poll and the time-out starts then. Test doubles, which put nothing on
  /// a wire, may ignore it.
  std::function<bool()> sendWhen;
};

/// Why no usable answer came.
enum class HttpFailure {
  None,       ///< an HTTP answer arrived (any status, 500 included)
  Timeout,    ///< the time-out ran out first
  Network,    ///< refused, unknown host, connection lost, invalid request
  Cancelled,  ///< HttpClient::Cancel before the answer was delivered
  TooLarge,   ///< the answer was bigger than the backend accepts
};

struct HttpResponse {
  int status = 0;  ///< 0 on every failure, so a failure never reads as an HTTP status
  std::string body;  ///< empty on failure
  std::vector<HttpHeader> headers;  ///< as received; empty on failure
  std::string error;  ///< empty on success
  HttpFailure failure = HttpFailure::None;

  bool Failed() const { return failure != HttpFailure::None; }
  /// The value of the first header called `name` (any case), or null.
  const std::string* Header(std::string_view name) const;
};

/// Names a request for Cancel; never 0.
using HttpRequestId = std::uint64_t;

/// An asynchronous HTTP client driven by Poll on the main thread.
///
/// Every Send gets exactly one callback, from inside a later Poll, never from
/// inside Send or Cancel. Cancel before that callback ran turns its outcome
/// into `Cancelled`, delivered on the next Poll; Cancel of a delivered or
/// unknown id does nothing. A callback that captures an object which may be
/// freed meanwhile should hold a Ref to it. Destroying the client drops what
/// is still in flight without calling back.
class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  virtual ~HttpClient() = default;
  /// Starts `request`; `done` may be empty. An invalid request (CheckRequest)
  /// is not sent and fails as Network.
  virtual HttpRequestId Send(HttpRequest request, Callback done) = 0;
  virtual void Cancel(HttpRequestId id) = 0;
  /// Moves transfers on without blocking and delivers what finished.
  /// A callback that throws is logged; the others still run.
  virtual void Poll() = 0;
};

std::string_view HttpMethodName(HttpMethod method);
std::string_view HttpFailureName(HttpFailure failure);

/// The path of `url` without scheme, user, host, port, query or fragment:
/// the only part of a URL that may be logged (queries carry tokens).
std::string UrlPathForLog(std::string_view url);

/// Empty when `request` may be sent, otherwise what is wrong with it. Only
/// http and https URLs pass, and no header may carry a line break.
std::string CheckRequest(const HttpRequest& request);

}  // namespace engine
