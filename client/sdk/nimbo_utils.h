#pragma once
// The game's side of the native base library: a wrapper per action, the
// callback messages turned into calls of the subscribers below, and the lock
// keys of rewarded videos. One per App; it talks to the desktop stand-in
// unless a platform sets another library. Everything runs on the main thread;
// callbacks arrive from the library's messages, never inside a call.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "client/sdk/callback_chain.h"
#include "client/sdk/native_library.h"
#include "client/sdk/nimbo_actions.h"
#include "engine/app/service.h"

namespace engine {
class App;
}

class NimboUtils : public engine::Service, public NimboActions {
 public:
  explicit NimboUtils(engine::App& app);
  ~NimboUtils() override;
  static NimboUtils& Get(engine::App& app);

  /// Puts `library` (kept alive by the caller for the App's life) behind the bridge.
  void SetLibrary(NativeLibrary& library);
  NativeLibrary& Library() { return *mLibrary; }

  void CallAction_Void(int action, std::string_view param = {});
  std::string CallAction_Retstr(int action, std::string_view param = {});
  /// The game keeps no callback per call: `tag` travels to the library only.
  void CallAction_Void_Callback(int action, int tag, std::string_view param = {});

  /// One callback message from the library; a malformed one is dropped.
  void Native_Callback(const std::string& param);
  /// True when `action` is one the bridge handles; otherwise the remembered
  /// delegate (if any) gets (tag, value).
  bool HandleActionCallback(int tag, const std::string& value, int action);

  // Wrappers of the actions.
  std::string GetPackageName();
  bool IsNetworkAvailable();
  void Vibrate(std::int64_t time);
  void SendMail(std::string_view param);
  void TryGetGAID();
  bool IsGAIDGot();
  std::string GetGAID();
  std::string GetAppsFlyerId();
  std::string GetUUID();
  std::string GetDeviceInfo();
  std::string GetVersionCode();
  std::string GetVersionName();
  bool HasNotchInScreen();
  std::string GetTimeZone();
  std::string GetLanguage();
  void GotoMarketDetail(std::string_view appPkg);
  void SetClipText(std::string_view textStr);
  void PlayNimboAds(const std::string& getFreeLockKey);
  void PlayMoPubAds(const std::string& getFreeLockKey);
  bool IsNimboRewardVideoReady();
  bool IsMoPubRewardVideoReady();
  /// Revenue as the platform writes a double (shortest text that reads back).
  void TrackRevenue(int type, double revenue);
  void TrackEvent(std::string_view eventName);
  bool IsLeastOneRewardVideoReady(bool isBidding, std::string_view mopubAdunit);
  void PlayHigherEcpmVideo(const std::string& getFreeLockKey, bool isBidding, std::string_view mopubAdunit);
  void PlayMoPubInterstitial();
  /// Asks the library only for players in group "B" of the InterAD test; false otherwise.
  bool IsMoPubInterstitialReady();
  void LoadMopubPlayhostsAds(std::string_view rewardsAdsUnitId, std::string_view interstitialAdsUnitId);
  void LoadMopubBannerAds(std::string_view bannerId);
  void InitMopubA();
  void InitMopubB(std::string_view unitId);
  void LoadNimboAds();
  void FacebookLogin();
  void IronSourcePro(std::string_view rewardsAdsUnitId);

  // Reward lock keys: a video plays under a key, which its reward unlocks.
  bool IsGetFreeUnlocked(const std::string& getFreeLockKey) const;
  void ClearGetFreeUnlocked() { s_getFreeUnlockedMap.clear(); }
  const std::string& GetLastRewardVideoLockKey() const { return s_lastWatchGetFreeLockKey; }

  /// The stored preference "isSound2DMute" = 1. Setting it stores and saves
  /// it and sets the global volume to 0 (muted) or 1.
  bool Mute() const;
  void SetMute(bool mute);

  // Subscriptions: (value, lock key, tag) for videos, (value, tag) for the rest.
  CallbackChain<const std::string&, const std::string&, int> OnGetFreeRewardVideoCallback;
  CallbackChain<const std::string&, const std::string&, int> OnGetFreeRewardVideoClose;
  CallbackChain<const std::string&, const std::string&, int> OnGetFreeRewardVideoStart;
  CallbackChain<const std::string&, int> OnInterstitialVideoStart;
  CallbackChain<const std::string&, int> OnInterstitialVideoClose;
  CallbackChain<const std::string&, int> OnAppFlyerConversionData;
  CallbackChain<const std::string&, int> OnBannerVideoDisplay;
  /// Gets (tag, value) of every message no subscription handles.
  std::function<void(int tag, const std::string& value)> last_callback_delegate;

 private:
  void LockForVideo(const std::string& getFreeLockKey);
  void SetVolume(float volume);

  engine::App& mApp;
  NativeLibrary* mLibrary = nullptr;
  std::map<std::string, bool, std::less<>> s_getFreeUnlockedMap;  ///< key → unlocked
  std::string s_lastWatchGetFreeLockKey;
};
