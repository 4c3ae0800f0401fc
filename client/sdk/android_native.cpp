/*
 * Passes launch and impression calls to the attribution library and turns its answers into game
 * events. InitNimboAttribution starts the library, whose ready callback reports the login and
 * requests a configuration; the answers come back through OnApiResponse.
 */
#include "client/sdk/android_native.h"

#include <string>

#include "client/app/game_platform.h"
#include "client/app/t_logger.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/sdk/attribution_stand_in.h"
#include "client/sdk/sdk_settings.h"
#include "engine/app/app.h"

AndroidNative::AndroidNative(engine::App& app) : mApp(app), mLibrary(&AttributionStandIn::Get(app)) {}

AndroidNative& AndroidNative::Get(engine::App& app) { return app.Get<AndroidNative>(); }

// Every operation goes through this check, so a null result is the normal case off Android, not an
// error.
AttributionLibrary* AndroidNative::Current() { return mApp.Get<GamePlatform>().IsAndroid() ? mLibrary : nullptr; }

void AndroidNative::InitNimboAttribution() {
  AttributionLibrary* library = Current();
  if (!library) return;
  // Set before init, because the ready callback already makes calls whose answers arrive through
  // this listener.
  library->setApiResponseListener(
      [this](const std::string& method, bool success, const std::string& data) { OnApiResponse(method, success, data); });
  const SdkSettings& sdk = SdkSettings::Get(mApp);
  library->init(sdk.attributionServer, sdk.attributionAppId, sdk.attributionAppKey, [this] { OnInitialized(); });
}

void AndroidNative::NimboAttrbutionAdReport(AdType type, std::string_view impressionData) {
  AttributionLibrary* library = Current();
  if (!library) return;
  TLogger::Ad("广告数据上报");
  library->reportImpression(std::to_string(static_cast<int>(type)), impressionData);
}

void AndroidNative::OnInitialized() {
  AttributionLibrary* library = Current();
  if (!library) return;
  TLogger::Debug("native attribution ready");
  library->reportLogin();
  library->getConfiguration("nimbo_compete");
}

void AndroidNative::OnApiResponse(const std::string& methodName, bool success, const std::string& data) {
  EventCenter& events = EventCenter::Get(mApp);
  // Answers are told apart by method name; those to other methods are dropped without an event.
  if (methodName == "reportLogin")
    events.Dispatch<bool, std::string>(GEventId::sNimboAttributionLogin, success, data);
  else if (methodName == "getConfiguration")
    events.Dispatch<bool, std::string>(GEventId::sNimboAttributionConfig, success, data);
}
