#pragma once
// The ball offer: more balls for a rewarded video (up to the day's free
// chances), or 30 balls for half a dollar; players of group "B" of the
// Ball_AD test also see the daily video jackpot, paid once a day after 18
// videos. One per App, on its own canvas above the board, kept across scene
// loads.
//
// Who opens it: the board when a tap finds no ball left, and the main panel's
// add-balls button — both through AdPanel::Open(app).
#include <functional>
#include <string>

#include "client/data/game_enums.h"
#include "client/framework/panel_base.h"

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine

class AdPanel final : public PanelBase {
 public:
  static constexpr const char* kObjectName = "AdPanel";
  static constexpr const char* kVideoButtonName = "VideoButton";
  static constexpr const char* kNotOrganicButtonName = "NotOranicBtn";
  static constexpr const char* kDollarButtonName = "DollarButton";
  static constexpr const char* kCloseButtonName = "CloseButton";
  static constexpr int kSortOrder = 600;
  /// Balls a video pays before the B group's bonus, and with it.
  static constexpr int kBaseBalls = 30;
  static constexpr float kBallPrice = 0.5f;  ///< dollars for the paid offer
  static constexpr int kJackpotVideos = 18;  ///< videos a day until the jackpot pays
  static constexpr float kFirstDayJackpotDollars = 5;
  static constexpr int kJackpotTokens = 50000;

  /// The panel of `app`, built on first use.
  static AdPanel& Get(engine::App& app);
  /// Opens the ball offer.
  static void Open(engine::App& app);

  /// Shows the add-ball effect, which credits `balls` through the state machine
  /// with the video's network (set by the composition root to the board's
  /// effect layer). Unset or answering false (no effect layer on screen), the
  /// panel credits the balls itself, at once.
  std::function<bool(int balls, const std::string& networkId, const std::string& adSource)> addBallEffect;
  /// The big-win banner with an amount and its currency (set by the slot
  /// machine's win presentation; unset, the jackpot is paid without it).
  std::function<void(float amount, CurrencyType currency)> bigWinBanner;

  std::string ab = "X";
  int addBalls = kBaseBalls;

  // The views, for tests and the screenshot.
  engine::GameObject* videoBtn = nullptr;
  engine::GameObject* notOranicBtn = nullptr;
  engine::GameObject* dollarBtn = nullptr;
  engine::GameObject* adGroupB = nullptr;
  engine::GameObject* ballUpBadge = nullptr;
  engine::GameObject* jackpotTokens = nullptr;
  engine::GameObject* jackpotDollar = nullptr;
  engine::GameObject* jackpotComplete = nullptr;
  engine::Text* freeChances = nullptr;
  engine::Text* ballCount = nullptr;
  engine::Text* extraBalls = nullptr;
  engine::Text* jackpotCount = nullptr;
  engine::Text* jackpotTime = nullptr;

  void OnVideoButton();
  void OnDollarButton();
  void OnCloseButton();

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  void Build();
  void RefreshGroupB();
  void RefreshJackpot();
  void OnJackpotTime();
  void OnVideoClosed();
  void JackpotStep();
};
