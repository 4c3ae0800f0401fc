#pragma once
#include <memory>
#include <stdexcept>

#include "engine/app/service.h"
#include "engine/http/http_client.h"

namespace engine {

class App;

/// The App's HTTP client (`app.Get<HttpService>()`). It polls its backend in
/// the Network phase of every frame, so callbacks run there, on the main
/// thread, after Update, LateUpdate and tweens. The backend is libcurl unless
/// a test installs another before sending.
class HttpService final : public Service {
 public:
  explicit HttpService(App& app);
  ~HttpService() override;
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  /// See HttpClient: exactly one callback per request, never from inside Send.
  HttpRequestId Send(HttpRequest request, HttpClient::Callback done);
  void Cancel(HttpRequestId id);

  HttpClient& Backend();
  /// Replaces the backend; requests still in flight on the old one are
  /// dropped without a callback. Returns the new backend.
  template <class T>
  T& SetBackend(std::unique_ptr<T> backend) {
    if (!backend) throw std::invalid_argument("HttpService needs a backend");
    T& installed = *backend;
    Install(std::move(backend));
    return installed;
  }

 private:
  void Install(std::unique_ptr<HttpClient> backend);

  App& mApp;
  int mHook = 0;
  std::unique_ptr<HttpClient> mBackend;  ///< made on first use
};

}  // namespace engine
