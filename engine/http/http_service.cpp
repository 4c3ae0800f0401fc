/*
 * Passes requests to a replaceable backend and polls that backend from an App hook in the Network
 * phase. The backend is created by the first Send, Cancel or Backend call if none was installed;
 * until then the hook does nothing. Send wraps the caller's callback so that the outcome is logged
 * before the caller hears it.
 */
#include "engine/http/http_service.h"

#include <string>
#include <utility>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/http/curl_http_client.h"

namespace engine {

HttpService::HttpService(App& app) : mApp(app) {
  mHook = mApp.AddHook(App::Phase::Network, 0, [this] {
    if (mBackend) mBackend->Poll();
  });
}

// The hook captures `this`, so it has to be gone before the service is.
HttpService::~HttpService() { mApp.RemoveHook(mHook); }

HttpClient& HttpService::Backend() {
  if (!mBackend) mBackend = std::make_unique<CurlHttpClient>();
  return *mBackend;
}

void HttpService::Install(std::unique_ptr<HttpClient> backend) { mBackend = std::move(backend); }

HttpRequestId HttpService::Send(HttpRequest request, HttpClient::Callback done) {
  // Method and path only: headers, queries and bodies carry tokens.
  std::string what = std::string(HttpMethodName(request.method)) + " " + UrlPathForLog(request.url);
  LogDebug("HTTP " + what);
  // The lambda outlives this call, so it owns a copy of `what` and the caller's callback.
  auto logged = [what, done = std::move(done)](const HttpResponse& response) {
    LogDebug("HTTP " + what + " -> " +
             (response.Failed() ? std::string(HttpFailureName(response.failure)) : std::to_string(response.status)));
    if (done) done(response);
  };
  return Backend().Send(std::move(request), std::move(logged));
}

void HttpService::Cancel(HttpRequestId id) { Backend().Cancel(id); }

}  // namespace engine
