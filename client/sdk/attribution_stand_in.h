#pragma once
// The desktop's native attribution library: it is ready kAnswerSeconds after
// init, accepts every login and impression, and answers the configuration
// key "nimbo_compete" with the value it is given (the native ad switch:
// 0 off, 1 on, 2 on with bidding).
#include <string>
#include <vector>

#include "client/sdk/attribution_library.h"
#include "client/sdk/delayed_calls.h"
#include "engine/app/service.h"

namespace engine {
class App;
}

class AttributionStandIn : public engine::Service, public AttributionLibrary {
 public:
  static constexpr double kAnswerSeconds = 0.3;

  explicit AttributionStandIn(engine::App& app) : mLater(app) {}
  static AttributionStandIn& Get(engine::App& app);

  void setApiResponseListener(ApiResponseListener listener) override { mListener = std::move(listener); }
  void init(std::string_view server, std::string_view appId, std::string_view appKey,
            SdkInitializedListener initialized) override;
  void reportLogin() override;
  void getConfiguration(std::string_view key) override;
  void reportImpression(std::string_view type, std::string_view data) override;

  void SetNimboCompete(int compete) { mCompete = compete; }
  /// (type, data) of every impression reported, in order.
  const std::vector<std::pair<std::string, std::string>>& Impressions() const { return mImpressions; }

 private:
  void Answer(std::string method, bool success, std::string data);

  DelayedCalls mLater;
  ApiResponseListener mListener;
  int mCompete = 1;
  std::vector<std::pair<std::string, std::string>> mImpressions;
};
