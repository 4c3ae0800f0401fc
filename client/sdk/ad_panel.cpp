/*
 * Sells balls for a rewarded video or for dollars, and counts the videos towards a daily jackpot.
 * Get builds the hidden panel once per App; each OnShow reads the remaining chances and the test
 * group, on which the bonus and jackpot views depend. A press on a video button leads through
 * AdManager to OnVideoClosed, which credits the balls, hides the panel and runs JackpotStep. The
 * amount paid is addBalls, set while the panel is shown, so the label and the credit agree. The
 * counts live in the state machine, the player data and the server object, not in the panel.
 */
#include "client/sdk/ad_panel.h"

#include <algorithm>

#include "client/data/analytics.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/data/server_ab_test_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/time_util.h"
#include "client/i18n/language_manager.h"
#include "client/net/api_manager.h"
#include "client/net/player_data_server.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/game_tools_ads.h"
#include "client/sdk/sdk_ui.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

const engine::Color kCard = engine::Color::Hex(0xFFF6D5);
const engine::Color kInk = engine::Color::Hex(0x2C3E50);
const engine::Color kGreen = engine::Color::Hex(0x27AE60);
const engine::Color kGold = engine::Color::Hex(0xF39C12);

constexpr int kDaySeconds = 86400;

// Can be null, so callers test the result before using it.
economy::StateMachine* Machine(engine::App& app) { return PlayerDataServer::GetStateMachine(app); }

}  // namespace

AdPanel& AdPanel::Get(engine::App& app) {
  for (engine::Component* c : app.AllComponents())
    if (auto* panel = dynamic_cast<AdPanel*>(c); panel && !panel->IsDestroyed()) return *panel;
  engine::GameObject& root = app.CreateObject("AdPanelCanvas");
  app.Scenes().DontDestroyOnLoad(root);
  root.AddComponent<engine::Canvas>().SetSortOrder(kSortOrder);
  engine::GameObject& object = sdk_ui::Backdrop(root, kObjectName, 0.6f);
  // Switched off before the component is added, so the panel stays out of sight until PanelMgr
  // opens it.
  object.SetActive(false);
  AdPanel& panel = object.AddComponent<AdPanel>();
  panel.Build();
  return panel;
}

void AdPanel::Open(engine::App& app) { PanelMgr::OpenPanel(Get(app)); }

void AdPanel::Build() {
  engine::GameObject& card = sdk_ui::Box(Object(), "Card", {0, 0}, {640, 900}, kCard, 28);
  sdk_ui::KeyLabel(card, "Title", "string_more_balls", {0, 390}, 48, {560, 70}, kInk);
  freeChances = &sdk_ui::Label(card, "FreeChances", "", {0, 320}, 28, {560, 50}, kInk);

  adGroupB = &sdk_ui::Box(card, "AdGroupB", {0, 200}, {560, 170}, engine::Color::Hex(0xFDEBD0), 20);
  ballCount = &sdk_ui::Label(*adGroupB, "BallCount", "", {-140, 20}, 64, {240, 90}, kInk);
  extraBalls = &sdk_ui::Label(*adGroupB, "ExtraBalls", "", {110, 20}, 28, {300, 60}, kInk);
  ballUpBadge = &sdk_ui::Box(*adGroupB, "BallUpBadge", {220, 55}, {90, 44}, engine::Color::Hex(0xE74C3C), 22);
  sdk_ui::Label(*ballUpBadge, "Text", "⬆️", {0, 0}, 30, {80, 40}, engine::Color::White());
  sdk_ui::KeyLabel(*adGroupB, "Caption", "string_balls_per_video", {0, -55}, 24, {520, 40}, kInk);

  engine::GameObject& jackpot = sdk_ui::Box(card, "Jackpot", {0, -20}, {560, 220}, engine::Color::Hex(0x1B1F3A), 20);
  sdk_ui::KeyLabel(jackpot, "Title", "string_video_jackpot", {0, 75}, 30, {520, 50}, engine::Color::White());
  jackpotTokens = &sdk_ui::KeyLabel(jackpot, "JackpotTokens", "string_jackpot_tokens", {0, 25}, 36, {520, 50}, kGold).Object();
  // The fixed text repeats kFirstDayJackpotDollars, so the two have to change together. It shares
  // its place with the token label; RefreshJackpot shows one of them.
  jackpotDollar = &sdk_ui::Label(jackpot, "JackpotDollar", "$5.00", {0, 25}, 36, {520, 50}, kGold).Object();
  jackpotCount = &sdk_ui::Label(jackpot, "JackpotCount", "", {-130, -35}, 30, {240, 50}, engine::Color::White());
  jackpotTime = &sdk_ui::Label(jackpot, "JackpotTime", "", {130, -35}, 28, {260, 50}, engine::Color::White());
  jackpotComplete = &sdk_ui::Box(jackpot, "JackpotComplete", {0, -80}, {200, 36}, kGreen, 18);
  sdk_ui::KeyLabel(*jackpotComplete, "Text", "string_jackpot_complete", {0, 0}, 24, {190, 34}, engine::Color::White());

  // Passing the handler as a member pointer lets one lambda serve all the panel's buttons.
  auto bind = [this](engine::Button& button, void (AdPanel::*action)()) {
    button.OnClick().AddListener([this, action] { (this->*action)(); });
  };
  engine::Button& video = sdk_ui::KeyButtonBox(card, kVideoButtonName, "string_watch_video", {0, -230}, {420, 100}, kGreen);
  bind(video, &AdPanel::OnVideoButton);
  videoBtn = &video.Object();
  // Lies exactly over the other video button and runs the same handler, so OnShow keeps just one
  // of the two active.
  engine::Button& notOrganic = sdk_ui::KeyButtonBox(card, kNotOrganicButtonName, "string_watch_video", {0, -230}, {420, 100}, kGreen);
  bind(notOrganic, &AdPanel::OnVideoButton);
  notOranicBtn = &notOrganic.Object();
  // The caption repeats kBallPrice as text and does not follow a change of the constant.
  engine::Button& dollar = sdk_ui::ButtonBox(card, kDollarButtonName, "$0.50", {0, -350}, {420, 90}, kGold);
  bind(dollar, &AdPanel::OnDollarButton);
  dollarBtn = &dollar.Object();
  engine::Button& close =
      sdk_ui::ButtonBox(card, kCloseButtonName, "X", {280, 410}, {70, 70}, engine::Color::Hex(0x95A5A6));
  bind(close, &AdPanel::OnCloseButton);
}

void AdPanel::OnInit() {
  PanelBase::OnInit();
  EventCenter::Get(GetApp()).Add(GEventId::kRefreshJackpotTme, this, &AdPanel::OnJackpotTime);
}

void AdPanel::OnShow() {
  engine::App& app = GetApp();
  economy::StateMachine* machine = Machine(app);
  const int left = machine ? machine->GetTodayADBallCount() : 0;
  freeChances->SetText(LanguageManager::Text(app, "string_today_free_chance") + ":" + std::to_string(left));
  videoBtn->SetActive(false);
  dollarBtn->SetActive(false);
  notOranicBtn->SetActive(true);
  // Must be set before the two calls below, since both branch on it. A player without a group gets
  // "X", which counts as outside group B.
  ab = ServerABTestData::Of(app).GetServerABTestInfo(ABTestType::Ball_AD).value_or("X");
  RefreshGroupB();
  OnJackpotTime();
}

// Sets the ball bonus from the videos already watched today: none pays 30, one pays 40, two or
// more pay 50. Outside group B it returns before touching addBalls.
void AdPanel::RefreshGroupB() {
  engine::App& app = GetApp();
  if (ab != "B") {
    adGroupB->SetActive(false);
    return;
  }
  adGroupB->SetActive(true);
  economy::StateMachine* machine = Machine(app);
  // This asks a different test from the one in ab. The allowance has to equal the day's starting
  // count in the state machine, because the watched videos are found by subtraction.
  const int allowance = ServerABTestData::Of(app).IsGroup(ABTestType::AD_Bll, "B") ? 40 : 30;
  // With 30 allowed and 29 left, one video was watched: addBalls becomes 40 and the extra text
  // ends in 10. Without a machine the allowance is subtracted from itself, giving 0 and the base
  // offer.
  const int watched = allowance - (machine ? machine->GetTodayADBallCount() : allowance);
  if (watched == 0) {
    addBalls = kBaseBalls;
    ballUpBadge->SetActive(false);
  } else if (watched == 1) {
    addBalls = 40;
    ballUpBadge->SetActive(true);
  } else if (watched > 1) {
    addBalls = 50;
    ballUpBadge->SetActive(true);
  }
  ballCount->SetText(std::to_string(addBalls));
  extraBalls->SetText(" 30 + Extra" + std::to_string(addBalls - kBaseBalls));
  RefreshJackpot();
}

void AdPanel::RefreshJackpot() {
  engine::App& app = GetApp();
  PlayerDataServer* server = PlayerDataServer::Instance(app);
  // Without a server object the panel falls back to day 1, which shows the dollar prize.
  const int day = server ? server->GetJackpotDays() : 1;
  jackpotTokens->SetActive(day > 1);
  jackpotDollar->SetActive(day == 1);
  const int n = PlayerData::GetJackpotADTimesByIndex(app, day);
  jackpotComplete->SetActive(n >= kJackpotVideos);
  // Capped for display: a stored count of 20 still reads 18/18.
  jackpotCount->SetText(std::to_string(std::min(n, kJackpotVideos)) + "/" + std::to_string(kJackpotVideos));
}

void AdPanel::OnJackpotTime() {
  // Refresh events that arrive while the panel is not shown, or for a player outside group B, are
  // dropped here.
  if (!isShow || ab != "B") return;
  engine::App& app = GetApp();
  RefreshJackpot();
  PlayerDataServer* server = PlayerDataServer::Instance(app);
  APIManager* api = APIManager::Instance(app);
  if (!server || !api) return;
  // The account day runs from the creation time; a clock behind it still counts a whole day.
  std::int64_t into = (api->GetServerTime() - server->userCreatTime) % kDaySeconds;
  // The remainder keeps the sign of its left side in C++. A clock 100 seconds before the creation
  // time gives -100, which becomes 86300 and leaves 100 seconds to show.
  if (into < 0) into += kDaySeconds;
  // Time left in the account day: 90000 seconds after creation, the remainder is 3600 and 82800
  // seconds, or 23 hours, are left.
  jackpotTime->SetText(TimeUtil::GetDateStrByTimeDt(kDaySeconds - into));
}

void AdPanel::OnVideoButton() {
  engine::App& app = GetApp();
  economy::StateMachine* machine = Machine(app);
  if (!machine || machine->GetTodayADBallCount() <= 0) {
    GameTools::ShowTips(app, LanguageManager::Text(app, "string_nochance_today"));
    return;
  }
  AdManager& ads = AdManager::Get(app);
  // Asked before ShowRewardVideo, which makes the same check, so that the watch event below is not
  // sent when no video is ready.
  if (!ads.RewardVideoReady()) {
    GameTools::ShowTips(app, LanguageManager::Text(app, "string_ad_not_ready"));
    Analytics::EventTrigger(app, "Ad_not_ready");
    return;
  }
  Analytics::EventTrigger(app, "Ball_add_AD_watch");
  ads.ShowRewardVideo(AdType::BuyBallAd, EventCallback<>(this, &AdPanel::OnVideoClosed));
}

void AdPanel::OnVideoClosed() {
  engine::App& app = GetApp();
  AdManager& ads = AdManager::Get(app);
  // Unsubscribes ahead of every return, so one press on the video button leads to at most one
  // credit.
  EventCenter::Get(app).Remove(GEventId::kRewardVideoClose, EventCallback<>(this, &AdPanel::OnVideoClosed));
  if (!ads.isComplete()) {
    Analytics::EventTrigger(app, "Ball_add_AD_fail");
    GameTools::ShowTips(app, LanguageManager::Text(app, "string_ad_not_complete"));
    return;
  }
  economy::StateMachine* machine = Machine(app);
  if (!machine) return;
  // Exactly one side may credit the balls. An effect that answers true does it itself, so
  // RecoverBall runs only when the effect is unset or answers false. Testing the std::function
  // first matters, as calling an empty one throws.
  if (!addBallEffect || !addBallEffect(addBalls, ads.network_id(), ads.ad_source()))
    machine->RecoverBall(addBalls, ads.network_id(), ads.ad_source());
  PlayerData::Account(app).AddPowerBuyTimes(app);
  machine->ReduceAdTimes();
  PanelMgr::HidePanel(*this);
  GameTools::EventTrigger2x_Token_ABC_AD(app);
  GameTools::EventTrigger_NewSlots_AD(app);
  // Works from ab and stored data, not from the views, so it can run after the panel is hidden.
  JackpotStep();
}

// Books one complete video for the current jackpot day and pays the prize when the count is
// reached. Called from OnVideoClosed after the completeness check, so a video closed early does
// not count.
void AdPanel::JackpotStep() {
  engine::App& app = GetApp();
  if (ab != "B") return;
  PlayerDataServer* server = PlayerDataServer::Instance(app);
  economy::StateMachine* machine = Machine(app);
  if (!server || !machine) return;
  const int day = server->GetJackpotDays();
  PlayerData::AddJackpotADTimesByIndex(app, day);
  // The new video is counted first, so the one that brings the count to 18 pays at once. At 17 the
  // step ends here; above 18 it ends here too once the day's reward state is set.
  if (PlayerData::GetJackpotADTimesByIndex(app, day) < kJackpotVideos || PlayerData::GetJackpotRewardState(app, day))
    return;
  machine->GetDailyJackpot(day);
  PlayerData::JackpotGetReward(app, day);
  const bool firstDay = day == 1;
  const CurrencyType currency = firstDay ? CurrencyType::Dollar : CurrencyType::Coin;
  // Day 1 pays 5 dollars and other days 50000 coins, matching the label RefreshJackpot shows.
  // Amount and currency are chosen by the same flag and must stay paired.
  const float amount = firstDay ? kFirstDayJackpotDollars : static_cast<float>(kJackpotTokens);
  PlayerCurrency::AddCurrency(app, currency, amount);
  if (bigWinBanner) bigWinBanner(amount, currency);
}

void AdPanel::OnDollarButton() {
  engine::App& app = GetApp();
  economy::StateMachine* machine = Machine(app);
  // Both conditions are tested before any money moves, so a missing machine cannot cost the player
  // the price.
  if (PlayerCurrency::GetDollar(app) < kBallPrice || !machine) {
    GameTools::ShowTips(app, "Out Of Coins");
    return;
  }
  // A negative amount spends. The balls follow only after the charge is accepted.
  if (!PlayerCurrency::AddCurrency(app, CurrencyType::Dollar, -kBallPrice)) return;
  machine->BuyBall();
  PanelMgr::HidePanel(*this);
}

void AdPanel::OnCloseButton() {
  Analytics::EventTrigger(GetApp(), "Ball_add_click_close");
  PanelMgr::HidePanel(*this);
}
