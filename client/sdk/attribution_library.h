#pragma once
// The boundary to the maker's native attribution library. Its answers come
// later, on the main thread, through the two listeners it is given. On the
// desktop the stand-in (attribution_stand_in.h) answers.
#include <functional>
#include <string>
#include <string_view>

class AttributionLibrary {
 public:
  /// (method name, success, data) for "reportLogin", "getConfiguration" and "reportImpression".
  using ApiResponseListener = std::function<void(const std::string& methodName, bool success, const std::string& data)>;
  using SdkInitializedListener = std::function<void()>;
  virtual ~AttributionLibrary() = default;

  virtual void setApiResponseListener(ApiResponseListener listener) = 0;
  virtual void init(std::string_view server, std::string_view appId, std::string_view appKey,
                    SdkInitializedListener initialized) = 0;
  virtual void reportLogin() = 0;
  virtual void getConfiguration(std::string_view key) = 0;
  virtual void reportImpression(std::string_view type, std::string_view data) = 0;
};
