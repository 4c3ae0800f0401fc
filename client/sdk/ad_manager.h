#pragma once
// The one place that starts a rewarded video and learns how it ended.
//
// Who calls it: every feature that pays for a video (ball offer, skills, slot
// once-more, double tokens, lotto second chances, wheel spins). The contract:
//
//   if (!ads.ShowRewardVideo(AdType::SpanVideo, EventCallback<>(this, &DialPanel::OnVideoClosed))) return;
//   ...
//   void DialPanel::OnVideoClosed() {
//     if (!ads.isComplete()) { /* failure tip */ return; }
//     stateMachine.SpanByAd(false, ads.network_id(), ads.ad_source());
//   }
//
// The close handler runs once per video, through event kRewardVideoClose
// (10006, no arguments), on the main thread, from the native library's close
// callback: on the desktop stand-in kVideoSeconds of real time after the
// start when watched to the end, earlier when closed early, on the next frame
// when no video was ready. isComplete() is true only when the library
// reported the reward before the close; network_id() and ad_source() name the
// network that served it, for the state machine operation that books the
// reward. They keep their values until the next video closes.
//
// One AdManager per App (`AdManager::Get(app)`); its first use connects it to
// the native bridge's video, interstitial and banner callbacks.
#include <string>
#include <string_view>

#include "client/data/game_enums.h"
#include "client/framework/event_callback.h"
#include "engine/app/service.h"

namespace engine {
class App;
}

class AdManager : public engine::Service {
 public:
  explicit AdManager(engine::App& app);
  ~AdManager() override;
  static AdManager& Get(engine::App& app);

  /// Whether some rewarded video is ready (bidding off, the built-in reward unit).
  bool RewardVideoReady();
  /// Starts a video for `type` (its number is the lock key) with the configured
  /// reward unit; clears isComplete. Callers normally use ShowRewardVideo.
  void PlayRewardVideo(AdType type);
  /// The whole contract of a video button. No video ready: the tip
  /// "string_ad_not_ready", the analytics event `notReadyEvent`, false.
  /// Otherwise every handler of kRewardVideoClose gives way to `onClosed`,
  /// the video starts, true.
  bool ShowRewardVideo(AdType type, EventCallback<> onClosed, std::string_view notReadyEvent = "Ad_not_ready");

  bool isComplete() const { return mIsComplete; }
  const std::string& network_id() const { return mNetworkId; }
  const std::string& ad_source() const { return mAdSource; }
  /// Revenue of the last video, in plain decimal notation.
  const std::string& reven() const { return mReven; }
  AdType adType() const { return mAdType; }
  const std::string& impressionData() const { return mImpressionData; }
  /// Bidding mode, from the native ad switch at launch.
  bool isRace() const { return mIsRace; }
  void SetRace(bool race) { mIsRace = race; }

  // The native library's callbacks (reward 101, close 102): (value, lock key, tag).
  void OnAndroidRewardVideoComplete(const std::string& value, const std::string& getFreeLockKey, int tag);
  void OnAndroidRewardVideoClose(const std::string& value, const std::string& getFreeLockKey, int tag);
  /// A video ended (`flag`: watched to the end): tells the feature, then reports a complete one.
  void OnRewardVideoClosed(bool flag);

  /// An interstitial closed (114) or a banner was displayed (119), with its impression record.
  void OnAndroidInterAdClose(const std::string& value, int tag);
  void OnAndroidBannerDisplay(const std::string& value, int tag);

  void SetAdInfo(std::string networkId, std::string adsource, std::string value);
  /// The revenue report to the administration server.
  void SendInterAd2CommonServer(int type, std::string networdID, std::string adSource, std::string_view reven);
  /// The revenue text in plain decimal notation ("1.5E-05" → "0.000015"), at
  /// most 15 significant digits; "0" for a text that is no number.
  static std::string ChangeDataToD(std::string_view strData);

 private:
  /// The impression to the attribution library and "sync/otherAd" to the game server.
  void ReportOtherAd(const std::string& value, AdType impression, int serverType, const char* sentLog,
                     const char* failedLog);

  engine::App& mApp;
  int mSubscriptions[4] = {};
  std::string mNetworkId = "Default";
  std::string mAdSource = "Default";
  std::string mReven = "0";
  bool mIsComplete = false;
  AdType mAdType = AdType::BuyBallAd;
  bool mIsRace = false;
  std::string mImpressionData;
};
