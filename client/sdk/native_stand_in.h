#pragma once
// The desktop's native base library: it answers every action the way the
// phone library does, and sends its callback messages later, on the app's
// real-time clock (never inside the call that caused them).
//
// A rewarded video runs kVideoSeconds and then reports its reward (101) and
// its close (102, with an impression record); closed before its end it
// reports only the close. `SetVideoAnswer` scripts the viewer: watch to the
// end, close early after kSkipSeconds, or no video ready at all. Whatever
// the script, `CloseVideo()` (the overlay's close button) ends a video early.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/sdk/delayed_calls.h"
#include "client/sdk/native_library.h"
#include "engine/app/service.h"

namespace engine {
class App;
}

class NativeStandIn : public engine::Service, public NativeLibrary {
 public:
  enum class FacebookAnswer { Success, Cancel, Error };
  enum class VideoAnswer {
    Complete,    ///< the viewer watches to the end
    Incomplete,  ///< the viewer closes the video after kSkipSeconds
    NotReady,    ///< no video is ready; playing one closes at once, unwatched
  };

  /// Real seconds a rewarded video lasts, an interstitial lasts, a scripted viewer waits before closing early.
  static constexpr double kVideoSeconds = 5;
  static constexpr double kInterstitialSeconds = 3;
  static constexpr double kSkipSeconds = 2;
  /// Real seconds from loading a banner to its display, and from the sign-in to its answer.
  static constexpr double kAnswerSeconds = 0.5;

  explicit NativeStandIn(engine::App& app);
  ~NativeStandIn() override;
  static NativeStandIn& Get(engine::App& app);

  void CallActionVoid(int action, std::string_view param) override;
  std::string CallActionRetstr(int action, std::string_view param) override;
  void CallActionVoidCallback(int action, int tag, std::string_view param) override;
  void SetReceiver(Receiver receiver) override { mReceiver = std::move(receiver); }
  void SetFacebookReceiver(FacebookReceiver receiver) override { mFacebook = std::move(receiver); }

  void SetVideoAnswer(VideoAnswer answer) { mVideoAnswer = answer; }
  VideoAnswer GetVideoAnswer() const { return mVideoAnswer; }
  void SetInterstitialReady(bool ready) { mInterstitialReady = ready; }
  /// The sign-in answers as the test identity of the SDK settings.
  void SetFacebookAnswer(FacebookAnswer answer) { mFacebookAnswer = answer; }
  /// The sign-in answer's "token_for_business" for `id`: the id, ".", and the
  /// HMAC-SHA256 of the id under `secret` in hexadecimal.
  static std::string FacebookToken(std::string_view secret, std::string_view id);

  /// What is on screen, for the overlay.
  enum class Showing { Nothing, RewardVideo, Interstitial };
  Showing NowShowing() const { return mShowing; }
  /// Real seconds until the video or interstitial on screen ends; 0 when nothing is shown.
  double SecondsLeft() const;
  /// Whether a banner has been loaded and is displayed.
  bool BannerShown() const { return mBannerShown; }
  /// The viewer closes what is on screen: a rewarded video before its end goes unrewarded.
  void CloseVideo();

  struct Call {
    int action;
    std::string param;
    bool operator==(const Call&) const = default;
  };
  /// Every action asked of the library, in order.
  const std::vector<Call>& Calls() const { return mCalls; }
  /// The impression record the stand-in's videos, interstitials and banners report.
  static std::string ImpressionRecord(std::string_view placement);

 private:
  void Send(double delay, int action, std::string_view value, int tag = 0);
  /// Puts `what` on screen for `seconds`; a scripted viewer closes it after `skipAfter` (0: never).
  void Show(Showing what, double seconds, double skipAfter);
  void PlayVideo();
  void PlayInterstitial();
  void EndShowing(bool watched);
  void SignIn();

  engine::App& mApp;
  DelayedCalls mLater;
  Receiver mReceiver;
  FacebookReceiver mFacebook;
  FacebookAnswer mFacebookAnswer = FacebookAnswer::Success;
  std::vector<Call> mCalls;
  VideoAnswer mVideoAnswer = VideoAnswer::Complete;
  bool mInterstitialReady = true;
  bool mBannerShown = false;
  Showing mShowing = Showing::Nothing;
  double mShowingEnd = 0;  ///< real time the thing on screen ends by itself
  int mShowingSerial = 0;  ///< tells a timer of the advert on screen from one of an earlier advert
};
