#pragma once
#include <cstddef>
#include <memory>

#include "engine/http/http_client.h"

namespace engine {

/// The real backend: libcurl's multi interface, moved on by Poll without
/// ever waiting. One multi handle lives as long as the client, so
/// connections to the same server are reused. HTTPS certificates are
/// verified; only http and https are spoken; redirects are not followed.
class CurlHttpClient final : public HttpClient {
 public:
  static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{8} << 20;

  /// Answers whose body, or whose headers, exceed `maxBodyBytes` fail as TooLarge.
  explicit CurlHttpClient(std::size_t maxBodyBytes = kDefaultMaxBodyBytes);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpRequestId Send(HttpRequest request, Callback done) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;

  /// Transfers started and not finished or cancelled yet.
  std::size_t InFlight() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace engine
