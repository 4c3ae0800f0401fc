#pragma once
// The game's side of the native attribution library. On the Android paths it
// talks to the library (the desktop stand-in unless a platform sets another);
// on the other platforms every operation returns at once. The library's
// answers become events sNimboAttributionLogin (20001) and
// sNimboAttributionConfig (20002), which the launch handles.
#include <string_view>

#include "client/data/game_enums.h"
#include "engine/app/service.h"

namespace engine {
class App;
}
class AttributionLibrary;

class AndroidNative : public engine::Service {
 public:
  explicit AndroidNative(engine::App& app);
  static AndroidNative& Get(engine::App& app);

  void SetLibrary(AttributionLibrary& library) { mLibrary = &library; }
  /// The library on the Android paths; none elsewhere.
  AttributionLibrary* Current();

  /// Listens to the library's answers and starts it; once it is ready it
  /// reports the login and asks for "nimbo_compete".
  void InitNimboAttribution();
  /// Hands a complete video's (or an interstitial's) impression record to the library.
  void NimboAttrbutionAdReport(AdType type, std::string_view impressionData);

 private:
  void OnInitialized();
  void OnApiResponse(const std::string& methodName, bool success, const std::string& data);

  engine::App& mApp;
  AttributionLibrary* mLibrary;
};
