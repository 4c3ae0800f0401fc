#pragma once
// One call of the game server's API: a path, a method, text parameters,
// optional headers and the callbacks that want the result. The request signs
// its parameters, sends them, retries a failed transport at once (3 more
// attempts by default) and hands the raw reply to its completion handler,
// APIManager's router, which calls the callbacks. Requests are made by
// APIManager::CreateRequest and shared between its live list and the caller.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/framework/json.h"
#include "engine/http/http_client.h"
#include "engine/storage/file_writer.h"

namespace engine {
class App;
}

struct SyncData;

class APIRequest : public std::enable_shared_from_this<APIRequest> {
 public:
  /// (HTTP status or 0, the body — or the transport's error text when every attempt failed —, the request).
  using Handler = std::function<void(std::int64_t status, const std::string& content, APIRequest& request)>;
  /// The reply's "data" member (null when the reply has none).
  using SuccessedHandler = std::function<void(const Json& data)>;
  /// The typed "sync/sync" reply's data; null when it could not be read.
  using SuccessedHandlerObject = std::function<void(const SyncData* data)>;
  using FailedHandler = std::function<void(std::int64_t code, const std::string& content)>;

  static constexpr int kRetryTimes = 3;
  /// What every caller passes to Send: real seconds per attempt.
  static constexpr double kTimeoutSeconds = 10;

  /// A `url` that does not begin with "http" is taken relative to the API base URL of the settings.
  APIRequest(engine::App& app, std::string url, std::string method, Handler handler, std::string authKey);
  APIRequest(const APIRequest&) = delete;
  APIRequest& operator=(const APIRequest&) = delete;

  const std::string& Url() const { return url; }
  const std::string& Method() const { return method; }
  /// The parameters in insertion order, every value a JSON string.
  const Json& Forms() const;
  const Json& Headers() const;
  int RetryRemain() const { return retryRemain; }
  bool UseAuth() const { return useAuth; }

  /// Sets `name` (replacing an earlier value in place).
  APIRequest& AddParam(std::string_view name, std::string_view value);
  /// Stored as its decimal text.
  APIRequest& AddParam(std::string_view name, std::int64_t value);
  APIRequest& SetHeader(std::string_view name, std::string_view value);
  APIRequest& SetUseAuth(bool value);
  APIRequest& SetRetryTime(int times);
  /// Callbacks may be added after Send: they are read when the reply arrives.
  APIRequest& AddSuccessedHandler(SuccessedHandler callback);
  APIRequest& AddSuccessedHandlerObject(SuccessedHandlerObject callback);
  APIRequest& AddFailedHandler(FailedHandler callback);

  /// Every callback of the list in the order of addition.
  void ExecSuccessHandler(const Json& data);
  void ExecSuccessHandlerObject(const SyncData* data);
  void ExecFailedHandler(std::int64_t code, const std::string& content);

  /// Starts an attempt with a time-out of `timeout` real seconds. The request
  /// must be owned by a std::shared_ptr (throws std::logic_error otherwise):
  /// the reply finds it through a weak reference.
  void Send(double timeout);
  /// Every attempt goes on the wire only once `written` is on disk (the
  /// stored shot a sync relies on); the frame does not wait for it.
  void SendAfter(engine::WriteTicket written) { mSendAfter = std::move(written); }
  /// Stops the attempt in flight and drops the handler: the request never reports.
  void Clear();
  bool IsCleared() const { return mCleared; }
  /// The last attempt failed at transport level: a network error, an HTTP
  /// status of 400 or above, or no body.
  bool IsFailured() const { return mFailed; }

  /// One signed attempt as it goes on the wire.
  struct Wire {
    std::string url;
    std::string body;  ///< empty for a GET
    std::vector<engine::HttpHeader> headers;
  };
  /// Signs the parameters (storing forms["signature"]) and builds the attempt.
  /// The signed text is the sorted "name=value" pairs joined by "&" and the
  /// key, with the login token in front while `useAuth`; a GET carries the
  /// same pairs in its query, each name and value percent-encoded.
  Wire BuildParams();
  /// SHA-1 of the UTF-8 text as 40 lower-case hexadecimal digits.
  static std::string Sha1Signature(std::string_view text);

 private:
  void OnAttemptDone(const engine::HttpResponse& response);
  bool IsGet() const;

  engine::App& mApp;
  engine::HttpRequestId mInFlight = 0;  ///< the attempt in flight; 0 before the first Send and after completion
  std::optional<engine::WriteTicket> mSendAfter;
  std::string url;
  std::string method;
  std::unique_ptr<Json> forms;
  std::unique_ptr<Json> headers;
  Handler handler;
  std::vector<SuccessedHandler> successedHandler;
  std::vector<FailedHandler> failedHandler;
  std::vector<SuccessedHandlerObject> successedHandlerObject;
  int retryRemain = kRetryTimes;
  bool useAuth = true;
  std::string authKey;
  bool mFailed = false;
  bool mCleared = false;
};
