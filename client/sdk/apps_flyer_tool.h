#pragma once
// Install attribution and analytics through the attribution service's
// client. On the desktop its stand-in answers the conversion data from the
// SDK settings ("attribution": "Organic", "Non-organic" or "fail"; "media_source"),
// and every event goes, as one JSON line, to "analytics_events.jsonl" in the
// data folder: {"time": Unix seconds, "name": …, "values": {…}}.
//
// The organic decision is made once per run, from the attribution's answer
// and the login's, once the configuration names the platform's channel mark;
// it is reported to the server ("support/set_user_organic").
#include <map>
#include <string>
#include <string_view>

#include "engine/app/service.h"

namespace engine {
class App;
}

class AppsFlyerTool : public engine::Service {
 public:
  static constexpr const char* kEventsFile = "analytics_events.jsonl";
  /// Real seconds from Setup to the stand-in's conversion answer.
  static constexpr double kAnswerSeconds = 1.0;
  using Values = std::map<std::string, std::string>;

  explicit AppsFlyerTool(engine::App& app) : mApp(app) {}
  static AppsFlyerTool& Get(engine::App& app);

  /// Starts the client: installs the analytics sink (native event, then this
  /// service's in-app event) and asks for the conversion data.
  void Setup();
  /// One in-app event: a line of the events file.
  void TrackEvent(std::string_view name, const Values& values = {});

  // The service's callbacks.
  void onConversionDataSuccess(const std::string& coversionInfo);
  void onConversionDataFail(const std::string& error);

  /// The organic decision (index 1: the attribution's answer, 2: the login's;
  /// any other index only tries the decision again, as when the configuration arrives).
  void HandleUserAF(int index, const std::string& organic, const std::string& sources);

 private:
  engine::App& mApp;
  bool mDecided = false;
};

namespace GameTools {

/// A revenue report: the native library's (type 1) and the event "af_purchase"
/// with "af_currency" USD, "af_revenue" `value` and "af_quantity" 1.
void WorthTrigger(engine::App& app, std::string_view value);

}  // namespace GameTools
