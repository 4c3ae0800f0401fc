/*
 * The game's front to the native library: calls go out as an action id with a text parameter, and
 * callback messages come back through Native_Callback to HandleActionCallback, which raises the
 * matching event. Rewarded videos are tied to a lock key. A play call stores the key and marks it
 * locked, the reward callback unlocks it, and IsGetFreeUnlocked reports the result. The last key
 * and the map are shared by all the play methods, so callbacks are credited to the key stored
 * last. Sound is silenced while an advert runs and restored on close unless the player muted it.
 */
#include "client/sdk/nimbo_utils.h"

#include <charconv>

#include "client/app/t_logger.h"
#include "client/data/data_manager.h"
#include "client/data/game_enums.h"
#include "client/data/pref_keys.h"
#include "client/data/server_ab_test_data.h"
#include "client/sdk/native_callback.h"
#include "client/sdk/native_stand_in.h"
#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "engine/storage/preferences.h"

namespace {

// Only the exact text "Y" is a yes; the empty answer to an unknown action counts as no.
bool IsYes(const std::string& answer) { return answer == "Y"; }

// Builds the parameter of calls that take two values: "Y" and "abc" give "Y;abc", and an empty
// second value leaves "Y;".
std::string Joined(std::string_view a, std::string_view b) {
  std::string text(a);
  text += ';';
  text += b;
  return text;
}

}  // namespace

NimboUtils::NimboUtils(engine::App& app) : mApp(app) { SetLibrary(app.Get<NativeStandIn>()); }

NimboUtils::~NimboUtils() {
  // The receiver captures this, so the library must let go of it before the object is destroyed.
  if (mLibrary) mLibrary->SetReceiver(nullptr);
}

NimboUtils& NimboUtils::Get(engine::App& app) { return app.Get<NimboUtils>(); }

void NimboUtils::SetLibrary(NativeLibrary& library) {
  // The old library is detached first, so that its late messages do not reach this object as well.
  // The library is held by plain pointer and used again in the destructor, so it must live until
  // it is replaced or this object is gone.
  if (mLibrary) mLibrary->SetReceiver(nullptr);
  mLibrary = &library;
  mLibrary->SetReceiver([this](const std::string& message) { Native_Callback(message); });
}

void NimboUtils::CallAction_Void(int action, std::string_view param) { mLibrary->CallActionVoid(action, param); }

std::string NimboUtils::CallAction_Retstr(int action, std::string_view param) {
  return mLibrary->CallActionRetstr(action, param);
}

void NimboUtils::CallAction_Void_Callback(int action, int tag, std::string_view param) {
  mLibrary->CallActionVoidCallback(action, tag, param);
}

void NimboUtils::Native_Callback(const std::string& param) {
  std::optional<NativeCallback> message = ParseNativeCallback(param);
  if (!message) {
    TLogger::Warning("native callback dropped: not tag#$#value#$#action");
    return;
  }
  HandleActionCallback(message->tag, message->value, message->action);
}

bool NimboUtils::HandleActionCallback(int tag, const std::string& value, int action) {
  // A copy: a subscriber may start the next video, which moves the last key.
  const std::string lockKey = s_lastWatchGetFreeLockKey;
  switch (action) {
    case ACTION_RETSTR_GET_APPFLYER_CONVER_DATA:
      OnAppFlyerConversionData(value, tag);
      return true;
    case ACTION_VOID_CALLBACK_VIDEO_START:
      SetVolume(0);
      OnGetFreeRewardVideoStart(value, lockKey, tag);
      return true;
    case ACTION_VOID_CALLBACK_VIDEO_REWARD:
      TLogger::Ad(">>>广告获得奖励回调——————");
      // The key is unlocked before the event is raised, so a subscriber that calls
      // IsGetFreeUnlocked for it already gets true.
      s_getFreeUnlockedMap[lockKey] = true;
      OnGetFreeRewardVideoCallback(value, lockKey, tag);
      return true;
    case ACTION_VOID_CALLBACK_VIDEO_CLOSE:
      // The start callback set the volume to 0. Closing puts it back to full, but a muted player
      // stays at 0. This happens before the event, so subscribers run with the sound restored.
      if (!Mute()) SetVolume(1);
      TLogger::Ad(">>>广告关闭回调——————" + value);
      OnGetFreeRewardVideoClose(value, lockKey, tag);
      return true;
    case ACTION_VOID_CALLBACK_VIDEO_INTERSTITIAL_START:
      SetVolume(0);
      OnInterstitialVideoStart(value, tag);
      return true;
    case ACTION_VOID_CALLBACK_VIDEO_INTERSTITIAL_CLOSE:
      if (!Mute()) SetVolume(1);
      OnInterstitialVideoClose(value, tag);
      return true;
    case ACTION_VOID_CALLBACK_BANNER_DISPLAY:
      TLogger::Ad("banner回调" + value);
      OnBannerVideoDisplay(value, tag);
      return true;
    default:
      // Ids without a case of their own go to the delegate, if one is set. Here false means that
      // no event was raised, not that the message was lost.
      if (last_callback_delegate) last_callback_delegate(tag, value);
      return false;
  }
}

std::string NimboUtils::GetPackageName() { return CallAction_Retstr(ACTION_RETSTR_GET_PACKAGENAME); }
bool NimboUtils::IsNetworkAvailable() { return IsYes(CallAction_Retstr(ACTION_RETSTR_CHECK_NETWORK_AVAILABLE)); }
void NimboUtils::Vibrate(std::int64_t time) { CallAction_Void(ACTION_VOID_CALLBACK_VIBRATE, std::to_string(time)); }
void NimboUtils::SendMail(std::string_view param) { CallAction_Void(ACTION_VOID_SENDMAIL, param); }
// Only makes the request. HandleActionCallback has no case for its result, so callers ask
// IsGAIDGot and then read GetGAID.
void NimboUtils::TryGetGAID() { CallAction_Void(ACTION_VOID_TRY_GET_GAID); }
bool NimboUtils::IsGAIDGot() { return IsYes(CallAction_Retstr(ACTION_RETSTR_IS_GAID_GOT)); }
std::string NimboUtils::GetGAID() { return CallAction_Retstr(ACTION_RETSTR_GET_GAID); }
std::string NimboUtils::GetAppsFlyerId() { return CallAction_Retstr(ACTION_RETSTR_GET_APPFLYER_ID); }
std::string NimboUtils::GetUUID() { return CallAction_Retstr(ACTION_RETSTR_GET_UUID); }
std::string NimboUtils::GetDeviceInfo() { return CallAction_Retstr(ACTION_RETSTR_GET_DEVICE_INFO); }
std::string NimboUtils::GetVersionCode() { return CallAction_Retstr(ACTION_RETSTR_GET_VERSION_CODE); }
std::string NimboUtils::GetVersionName() { return CallAction_Retstr(ACTION_RETSTR_GET_VERSION_NAME); }
bool NimboUtils::HasNotchInScreen() { return IsYes(CallAction_Retstr(ACTION_RETSTR_HAS_NOTCH_IN_SCREEN)); }
std::string NimboUtils::GetTimeZone() { return CallAction_Retstr(ACTION_RETSTR_GET_TIME_ZONE); }
std::string NimboUtils::GetLanguage() { return CallAction_Retstr(ACTION_RETSTR_GET_LANGUAGE); }
void NimboUtils::GotoMarketDetail(std::string_view appPkg) { CallAction_Void(ACTION_VOID_GOTO_MARKET_DETAIL, appPkg); }
void NimboUtils::SetClipText(std::string_view textStr) { CallAction_Void(ACTION_VOID_SET_CLIP_TEXT, textStr); }

void NimboUtils::PlayNimboAds(const std::string& getFreeLockKey) {
  LockForVideo(getFreeLockKey);
  CallAction_Void(ACTION_VOID_PLAY_NIMBO_ADS);
}

void NimboUtils::PlayMoPubAds(const std::string& getFreeLockKey) {
  LockForVideo(getFreeLockKey);
  CallAction_Void(ACTION_VOID_PLAY_MOPUB_REWARD);
}

// These two ids are named VOID but are questions answered with a text, so they go through
// CallAction_Retstr.
bool NimboUtils::IsNimboRewardVideoReady() { return IsYes(CallAction_Retstr(ACTION_VOID_NIMBO_HAS_REWARDED)); }
bool NimboUtils::IsMoPubRewardVideoReady() { return IsYes(CallAction_Retstr(ACTION_VOID_MOPUB_HAS_REWARDED)); }

void NimboUtils::TrackRevenue(int type, double revenue) {
  char buffer[64];
  // to_chars writes the shortest text that reads back as the same double and ignores the locale,
  // so the decimal sign stays a point: type 1 and 0.5 give "1;0.5". It adds no terminator, so the
  // length comes from end.
  auto end = std::to_chars(buffer, buffer + sizeof buffer, revenue).ptr;
  CallAction_Void(ACTION_VOID_TRACK_REVENUE, Joined(std::to_string(type), std::string_view(buffer, end - buffer)));
}

void NimboUtils::TrackEvent(std::string_view eventName) { CallAction_Void(ACTION_VOID_TRACK_EVENT, eventName); }

bool NimboUtils::IsLeastOneRewardVideoReady(bool isBidding, std::string_view mopubAdunit) {
  return IsYes(CallAction_Retstr(ACTION_VOID_LEAST_ONE_HAS_REWARDED, Joined(isBidding ? "Y" : "N", mopubAdunit)));
}

// Sends its parameter in the same form as IsLeastOneRewardVideoReady, so the same bidding flag and
// ad unit should be passed to both.
void NimboUtils::PlayHigherEcpmVideo(const std::string& getFreeLockKey, bool isBidding, std::string_view mopubAdunit) {
  LockForVideo(getFreeLockKey);
  CallAction_Void(ACTION_VOID_PLAY_HIGHER_REWARDED, Joined(isBidding ? "Y" : "N", mopubAdunit));
}

void NimboUtils::PlayMoPubInterstitial() { CallAction_Void(ACTION_VOID_PLAY_MOPUB_INTERSTITIAL); }

bool NimboUtils::IsMoPubInterstitialReady() {
  // Outside group B the library is not even asked. InterAdManager relies on this: its ready flag
  // is false for those players, so its counters never trigger an advert.
  if (!ServerABTestData::Of(mApp).IsGroup(ABTestType::InterAD, "B")) return false;
  return IsYes(CallAction_Retstr(ACTION_RETSTR_MOPUB_HAS_INTERSTITIAL));
}

void NimboUtils::LoadMopubPlayhostsAds(std::string_view rewardsAdsUnitId, std::string_view interstitialAdsUnitId) {
  // The order matters: reward unit first, interstitial unit second.
  CallAction_Void(ACTION_SET_MOPUB_PLAYHOSTSID, Joined(rewardsAdsUnitId, interstitialAdsUnitId));
}

void NimboUtils::LoadMopubBannerAds(std::string_view bannerId) { CallAction_Void(ACTION_VOID_MOPUB_BANNER_INIT, bannerId); }
void NimboUtils::InitMopubA() { CallAction_Void(ACTION_VOID_MOPUB_INIT_A); }
void NimboUtils::InitMopubB(std::string_view unitId) { CallAction_Void(ACTION_VOID_MOPUB_INIT_B, unitId); }
void NimboUtils::LoadNimboAds() { CallAction_Void(ACTION_VOID_CALLBACK_LOAD_NIMBO_ADS); }
void NimboUtils::FacebookLogin() { CallAction_Void(ACTION_VOID_FB_LOGIN); }
void NimboUtils::IronSourcePro(std::string_view rewardsAdsUnitId) { CallAction_Void(ACTION_IRONSOURCE_AD, rewardsAdsUnitId); }

bool NimboUtils::IsGetFreeUnlocked(const std::string& getFreeLockKey) const {
  // Looks the key up without adding it; a key that was never played counts as locked, like one
  // whose video brought no reward.
  auto it = s_getFreeUnlockedMap.find(getFreeLockKey);
  return it != s_getFreeUnlockedMap.end() && it->second;
}

// Only a stored 1 means muted; any other number counts as sound on.
bool NimboUtils::Mute() const { return DataManager::GetInt(mApp, PrefKeys::Sound2DMute) == 1; }

void NimboUtils::SetMute(bool mute) {
  DataManager::SetInt(mApp, PrefKeys::Sound2DMute, mute ? 1 : 0);
  (void)mApp.Get<engine::Preferences>().SaveInBackground();
  // Applies the choice at once; the saved setting is what the advert close callbacks consult
  // later.
  SetVolume(mute ? 0 : 1);
}

// Must run before the play call, because callbacks read the key from here. Setting false also
// withdraws an earlier unlock, so each video has to earn its reward anew: a key unlocked yesterday
// in the same run is locked again until the next reward callback.
void NimboUtils::LockForVideo(const std::string& getFreeLockKey) {
  s_lastWatchGetFreeLockKey = getFreeLockKey;
  s_getFreeUnlockedMap[getFreeLockKey] = false;
}

void NimboUtils::SetVolume(float volume) { mApp.Get<engine::AudioService>().SetMasterVolume(volume); }
