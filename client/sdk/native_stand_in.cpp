/*
 * Simulates the native library: each action is recorded in mCalls, questions are answered at once,
 * and adverts and the sign-in are answered later through mLater. A video or interstitial goes from
 * a play call to Show, which sets the state and starts the timers, and ends in EndShowing, reached
 * by a timer or by CloseVideo. mShowing allows one advert at a time, and mShowingSerial keeps old
 * timers away from a newer one. Messages reach the game through the receiver, so it has to be set
 * before they fall due.
 */
#include "client/sdk/native_stand_in.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "client/app/game_device_info.h"
#include <nlohmann/json.hpp>

#include "client/framework/json.h"
#include "client/sdk/native_callback.h"
#include "client/sdk/nimbo_actions.h"
#include "client/sdk/sdk_settings.h"
#include "engine/app/app.h"
#include "engine/device/device.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

using A = NimboActions;

/// A stable hexadecimal text of `digits` characters derived from `seed`.
std::string HexOf(std::string_view seed, int digits) {
  // Each round appends 16 digits and hashes the text so far to seed the next round; 32 digits take
  // two rounds, and resize cuts any surplus.
  std::string text;
  std::size_t h = std::hash<std::string_view>{}(seed);
  while (static_cast<int>(text.size()) < digits) {
    char part[17];
    std::snprintf(part, sizeof part, "%016zx", h);
    text += part;
    h = std::hash<std::string>{}(text);
  }
  text.resize(digits);
  return text;
}

}  // namespace

NativeStandIn::NativeStandIn(engine::App& app) : mApp(app), mLater(app) {}

NativeStandIn::~NativeStandIn() = default;

NativeStandIn& NativeStandIn::Get(engine::App& app) { return app.Get<NativeStandIn>(); }

// The placement name ends up in two fields: "rewarded" gives "standin_rewarded" and "StandIn
// rewarded". The revenue is the same for every placement.
std::string NativeStandIn::ImpressionRecord(std::string_view placement) {
  Json record = Json::object();
  record["publisher_revenue"] = 0.000015;
  record["network_name"] = "standin";
  record["network_placement_id"] = "standin_" + std::string(placement);
  record["adgroup_name"] = "StandIn " + std::string(placement);
  return record.dump();
}

void NativeStandIn::CallActionVoid(int action, std::string_view param) {
  mCalls.push_back({action, std::string(param)});
  switch (action) {
    case A::ACTION_VOID_PLAY_NIMBO_ADS:
    case A::ACTION_VOID_PLAY_MOPUB_REWARD:
    case A::ACTION_VOID_PLAY_HIGHER_REWARDED:
      PlayVideo();
      break;
    case A::ACTION_VOID_PLAY_MOPUB_INTERSTITIAL:
      PlayInterstitial();
      break;
    case A::ACTION_VOID_MOPUB_BANNER_INIT:
      // Only the first load is answered. The flag is set at once, although the display message
      // follows kAnswerSeconds later.
      if (!mBannerShown) {
        mBannerShown = true;
        Send(kAnswerSeconds, A::ACTION_VOID_CALLBACK_BANNER_DISPLAY, ImpressionRecord("banner"));
      }
      break;
    case A::ACTION_VOID_FB_LOGIN:
      SignIn();
      break;
    default:
      // Vibration, mail, store page, clipboard, tracking and ad loading have
      // nothing to answer; the call list is their record.
      break;
  }
}

std::string NativeStandIn::CallActionRetstr(int action, std::string_view param) {
  mCalls.push_back({action, std::string(param)});
  const GameDeviceInfo& device = GameDeviceInfo::Get(mApp);
  // Incomplete counts as ready too: that video does start, it just ends without a reward. The ad
  // unit in param plays no part in the answer.
  const bool videoReady = mVideoAnswer != VideoAnswer::NotReady;
  switch (action) {
    case A::ACTION_RETSTR_GET_PACKAGENAME:
      return device.BundleID;
    case A::ACTION_RETSTR_CHECK_NETWORK_AVAILABLE:
    case A::ACTION_RETSTR_IS_GAID_GOT:
      return "Y";
    case A::ACTION_RETSTR_GET_GAID: {
      // Cuts the 32 digits into groups of 8, 4, 4, 4 and 12, the usual layout of a UUID.
      std::string hex = HexOf("gaid:" + device.UDID, 32);
      return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
             hex.substr(20);
    }
    case A::ACTION_RETSTR_GET_APPFLYER_ID:
      return "1700000000000-" + HexOf("af:" + device.UDID, 16);
    case A::ACTION_RETSTR_GET_UUID:
      return device.UDID;
    case A::ACTION_RETSTR_GET_DEVICE_INFO:
      return device.DeviceName + " / " + device.SystemVision;
    case A::ACTION_RETSTR_GET_VERSION_CODE:
      return "21";
    case A::ACTION_RETSTR_GET_VERSION_NAME:
      return "2.1.0";
    case A::ACTION_RETSTR_HAS_NOTCH_IN_SCREEN:
      return "N";
    case A::ACTION_RETSTR_GET_TIME_ZONE:
      return mApp.Get<engine::Device>().TimeZoneName();
    case A::ACTION_RETSTR_GET_LANGUAGE:
      return device.Language;
    case A::ACTION_VOID_NIMBO_HAS_REWARDED:
    case A::ACTION_VOID_MOPUB_HAS_REWARDED:
    case A::ACTION_VOID_LEAST_ONE_HAS_REWARDED:
      return videoReady ? "Y" : "N";
    case A::ACTION_RETSTR_MOPUB_HAS_INTERSTITIAL:
      return mInterstitialReady ? "Y" : "N";
    default:
      return "";
  }
}

void NativeStandIn::CallActionVoidCallback(int action, int tag, std::string_view param) {
  // The phone library answers this form only for actions the game never sends
  // this way; an empty answer under the caller's tag keeps the contract.
  mCalls.push_back({action, std::string(param)});
  Send(0, action, "", tag);
}

double NativeStandIn::SecondsLeft() const {
  if (mShowing == Showing::Nothing) return 0;
  // The end time may have passed before the timer has run, so the result is held at 0 instead of
  // going negative.
  return std::max(0.0, mShowingEnd - mApp.Time().RealTime());
}

void NativeStandIn::CloseVideo() {
  // Closing at or after the end time still counts as watched, even if the timer has not run yet. A
  // video started at 100 s and closed at 103 s earns nothing; closed at 105 s it is rewarded.
  if (mShowing != Showing::Nothing) EndShowing(mApp.Time().RealTime() >= mShowingEnd);
}

void NativeStandIn::Send(double delay, int action, std::string_view value, int tag) {
  // The text is built now, but the receiver is looked up on delivery. A message still waiting when
  // the receiver is replaced goes to the new one, and is dropped if the receiver was cleared.
  mLater.Post(delay, [this, message = FormatNativeCallback(tag, value, action)] {
    if (mReceiver) mReceiver(message);
  });
}

void NativeStandIn::Show(Showing what, double seconds, double skipAfter) {
  mShowing = what;
  mShowingEnd = mApp.Time().RealTime() + seconds;
  // Timers are not cancelled, so each remembers the serial of its own advert. If video 1 is closed
  // after 1 s and video 2 starts at 2 s, the timer due at 5 s carries serial 1, finds 2 and does
  // nothing.
  const int serial = ++mShowingSerial;
  auto endIfStillShown = [this, serial](bool watched) {
    if (serial == mShowingSerial && mShowing != Showing::Nothing) EndShowing(watched);
  };
  mLater.Post(seconds, [endIfStillShown] { endIfStillShown(true); });
  // With a scripted skip both timers are posted: the one at 2 s ends the video, and the one at 5 s
  // then finds nothing shown or a newer serial.
  if (skipAfter > 0) mLater.Post(skipAfter, [endIfStillShown] { endIfStillShown(false); });
}

void NativeStandIn::PlayVideo() {
  if (mShowing != Showing::Nothing) return;  // one advert at a time; the one on screen goes on
  if (mVideoAnswer == VideoAnswer::NotReady) {
    // The caller gets a close with no start, no reward and an empty value, so code waiting for the
    // close still goes on.
    Send(0, A::ACTION_VOID_CALLBACK_VIDEO_CLOSE, "");
    return;
  }
  Show(Showing::RewardVideo, kVideoSeconds, mVideoAnswer == VideoAnswer::Incomplete ? kSkipSeconds : 0);
  Send(0, A::ACTION_VOID_CALLBACK_VIDEO_START, "");
}

void NativeStandIn::PlayInterstitial() {
  if (mShowing != Showing::Nothing || !mInterstitialReady) return;
  Show(Showing::Interstitial, kInterstitialSeconds, 0);
  Send(0, A::ACTION_VOID_CALLBACK_VIDEO_INTERSTITIAL_START, "");
}

void NativeStandIn::EndShowing(bool watched) {
  if (mShowing == Showing::RewardVideo) {
    // The reward is queued ahead of the close, so that a listener can know the outcome by the time
    // the video closes. An interstitial has no reward, and watched makes no difference to it.
    if (watched) Send(0, A::ACTION_VOID_CALLBACK_VIDEO_REWARD, "");
    Send(0, A::ACTION_VOID_CALLBACK_VIDEO_CLOSE, ImpressionRecord("rewarded"));
  } else if (mShowing == Showing::Interstitial) {
    Send(0, A::ACTION_VOID_CALLBACK_VIDEO_INTERSTITIAL_CLOSE, ImpressionRecord("interstitial"));
  }
  // The messages above are only queued, so the screen is already free when the receiver hears of
  // the close and may start another advert.
  mShowing = Showing::Nothing;
}

std::string NativeStandIn::FacebookToken(std::string_view secret, std::string_view id) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(id.data()),
       id.size(), mac, &size);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token(id);
  token += '.';
  // Each byte becomes two digits, high half first: 0xa3 gives "a3". SHA-256 yields 32 bytes, so 64
  // digits follow the dot.
  for (unsigned int i = 0; i < size; ++i) {
    token += kDigits[mac[i] >> 4];
    token += kDigits[mac[i] & 15];
  }
  return token;
}

void NativeStandIn::SignIn() {
  mLater.Post(kAnswerSeconds, [this] {
    // The scripted answer is read when the delay is over, so a SetFacebookAnswer made during the
    // wait still decides the result.
    switch (mFacebookAnswer) {
      case FacebookAnswer::Success: {
        const SdkSettings& identity = SdkSettings::Get(mApp);
        Json answer = Json::object();
        answer["token_for_business"] = FacebookToken(identity.facebookSecret, identity.facebookId);
        answer["name"] = identity.facebookName;
        // The nested pairs become JSON objects, which puts the address at picture.data.url.
        answer["picture"] = {{"data", {{"url", "https://pictures.pegfall.test/" + identity.facebookId + ".png"}}}};
        if (mFacebook.OnLoginSuccess) mFacebook.OnLoginSuccess(answer.dump());
        break;
      }
      case FacebookAnswer::Cancel:
        if (mFacebook.OnLoginCancel) mFacebook.OnLoginCancel();
        break;
      case FacebookAnswer::Error:
        if (mFacebook.OnLoginError) mFacebook.OnLoginError("the sign-in failed");
        break;
    }
  });
}
