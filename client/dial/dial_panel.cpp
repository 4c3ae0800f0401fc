/*
 * Builds the wheel's objects, lays out the prizes and runs a spin from tap to payout. Open finds
 * or builds the panel and shows it; OnShow then fetches the state machine, shuffles the prizes and
 * has BuildRing give each segment its angle and multiple. OnToken, OnAd and OnVideoClosed get a
 * prize order from the state machine, resolve it with RewardOf and hand the prize to BeginSpan,
 * whose tween ends in SpanEnd, where the result is booked and paid. The isPlaying flag spans that
 * stretch: it turns away taps, closing and balance updates.
 */
#include "client/dial/dial_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/data/dial_config.h"
#include "client/data/player_config.h"
#include "client/data/player_currency.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/i18n/language_manager.h"
#include "client/i18n/local_tool.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/panel_kit.h"
#include "client/net/player_data_server.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/inter_ad_manager.h"
#include "engine/app/app.h"
#include "engine/app/random.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using engine::Color;

// Find looks the canvas up by this name, so Build has to create it under the same one.
constexpr const char* kCanvasName = "DialCanvas";
constexpr int kCanvasOrder = 500;
constexpr float kRingRadius = 250;   // the prize labels sit this far out
constexpr float kMultiRadius = 120;  // and the multipliers this far
constexpr float kSpinCaptionSize = 34;  // "Spin  🪙 4,000" and "FREE" fit their buttons in every language

// The prize icons by ItemType (Null, Dollar, Token, Ball, Fruit).
const char* IconOf(ItemType type) {
  switch (type) {
    case ItemType::Dollar:
      return "💵";
    case ItemType::Token:
      return "🪙";
    case ItemType::Ball:
      return "⚪";
    default:
      return "";
  }
}

}  // namespace

class DialPanelBuilder {
 public:
  static DialPanel& Build(engine::App& app) {
    using panel_kit::Box;
    using panel_kit::Label;
    engine::GameObject& canvas = panel_kit::Canvas(app, kCanvasName, kCanvasOrder);
    engine::GameObject& root = panel_kit::Backdrop(canvas, "DialPanel");
    root.SetActive(false);
    DialPanel& panel = root.AddComponent<DialPanel>();
    // The button callbacks hold this raw pointer, so they may run only while the panel component
    // exists.
    auto self = &panel;

    engine::Text& title = Label(root, "Title", "", {0, 560}, 52, {600, 80}, Color::Hex(0xFFE066));
    LocalTool::ForText(title, "string_wheel_title");
    panel.coinLabel = &Label(root, "Coins", "", {-150, 470}, 34, {280, 60}, Color::Hex(0xFFE066));
    panel.dollarLabel = &Label(root, "Dollars", "", {150, 470}, 34, {280, 60}, Color::Hex(0x69F0AE));
    panel.btnClose = &panel_kit::Button(root, "BtnClose", "X", {305, 575}, {70, 70}, Color::Hex(0xC0392B),
                                        [self] { self->OnClose(); });

    Box(root, "Rim", {0, 60}, {640, 640}, Color::Hex(0xFFB300), 320);
    Box(root, "Face", {0, 60}, {610, 610}, Color::Hex(0x262B52), 305);
    // Transparent, since this box only carries the segments while it turns; the Face behind it
    // stays still.
    panel.rewardCircle = &Box(root, "RewardCircle", {0, 60}, {600, 600}, Color::Hex(0x262B52, 0), 300);
    Box(root, "Hub", {0, 60}, {300, 300}, Color::Hex(0x3949AB), 150);
    panel.multiCircle = &Box(root, "MultiCircle", {0, 60}, {300, 300}, Color::Hex(0x3949AB, 0), 150);
    for (std::size_t i = 0; i < DialConfig::kMultiples.size(); ++i) {
      const float multiple = DialConfig::kMultiples[i];
      engine::GameObject& arm = panel.multiCircle->CreateChild("Multi" + std::to_string(i));
      engine::RectTransform::Of(arm).FillParent();  // turns about the ring's centre
      // Turned the opposite way to the angle BeginSpan gives the ring, so the two cancel: an arm
      // at -90 in a ring turned by 90 stands upright under the pointer.
      arm.SetLocalEulerAngles({0, 0, -static_cast<float>(DialConfig::GetAngleByMultiple(multiple))});
      Label(arm, "Text", "x" + DialPanel::AmountText(multiple), {0, kMultiRadius}, 30, {90, 44}, Color::White());
    }
    Box(root, "Pointer", {0, 395}, {40, 60}, Color::Hex(0xE53935), 8);
    // The prize ring's centre is at y = 60, so this marks the spot kRingRadius above it, where the
    // winning segment comes to rest.
    panel.hitArrow = &Box(root, "HitArrow", {0, 60 + kRingRadius}, {120, 80}, Color::Hex(0xFFFFFF, 0.25f), 20);

    panel.btnToken = &panel_kit::Button(root, "BtnToken", "", {-160, -390}, {300, 110}, Color::Hex(0x27AE60),
                                        [self] { self->OnToken(); });
    LocalTool::ForText(panel_kit::ButtonText(*panel.btnToken), "string_wheel_spin");
    panel_kit::ButtonText(*panel.btnToken).SetFontSize(kSpinCaptionSize);
    panel.btnAd = &panel_kit::Button(root, "BtnAd", "", {160, -390}, {300, 110}, Color::Hex(0x8E24AA),
                                     [self] { self->OnAd(); });
    panel.freeTimesLabel = &panel_kit::ButtonText(*panel.btnAd);
    panel.freeTimesLabel->SetFontSize(kSpinCaptionSize);
    panel.videoIcon = &Label(panel.btnAd->Object(), "VideoIcon", "▶", {-110, 0}, 40, {60, 60}).Object();
    panel.refreshTimeLable = &Label(root, "RefreshTime", "", {0, -500}, 28, {640, 72}, Color::Hex(0xE8ECF4), true);

    engine::GameObject& prize = panel_kit::Backdrop(canvas, "DialRewardPanel");
    prize.SetActive(false);
    auto& rewardPanel = prize.AddComponent<DialRewardPanel>();
    auto panelOf = &rewardPanel;
    Box(prize, "Card", {0, 0}, {520, 520}, Color::Hex(0x1B1F3A), 30);
    engine::Text& prizeTitle = Label(prize, "Title", "", {0, 180}, 44, {480, 70}, Color::Hex(0xFFE066));
    LocalTool::ForText(prizeTitle, "string_you_won");
    rewardPanel.icon = &Label(prize, "Icon", "", {0, 60}, 90, {200, 120});
    rewardPanel.amount = &Label(prize, "Amount", "", {0, -50}, 56, {480, 80}, Color::Hex(0xFFE066));
    const auto hide = [panelOf] { PanelMgr::HidePanel(*panelOf); };
    rewardPanel.btnGet = &panel_kit::Button(prize, "BtnGet", "", {0, -170}, {260, 90}, Color::Hex(0x27AE60), hide);
    LocalTool::ForText(panel_kit::ButtonText(*rewardPanel.btnGet), "string_collect");
    rewardPanel.btnClose = &panel_kit::Button(prize, "BtnClose", "X", {225, 225}, {60, 60}, Color::Hex(0xC0392B), hide);
    // SpanEnd uses this pointer without a null check, so it must be set before any spin.
    panel.mRewardPanel = &rewardPanel;
    return panel;
  }
};

DialPanel& DialPanel::Open(engine::App& app) {
  DialPanel* panel = Find(app);
  if (!panel) panel = &DialPanelBuilder::Build(app);
  PanelMgr::OpenPanel(*panel);
  return *panel;
}

DialPanel* DialPanel::Find(engine::App& app) {
  engine::GameObject* canvas = app.Scenes().Find(kCanvasName);
  engine::GameObject* root = canvas ? canvas->FindChild("DialPanel") : nullptr;
  return root ? root->GetComponent<DialPanel>() : nullptr;
}

void DialPanel::OnInit() {
  PanelBase::OnInit();
  // A currency event during a spin has no effect on the labels, as RefreshBalances returns early;
  // SpanEnd calls it again afterwards.
  EventCenter::Get(GetApp()).Add(GEventId::kRefreshCurrency, EventCallback<>(this, &DialPanel::RefreshBalances));
}

void DialPanel::OnShow() {
  engine::App& app = GetApp();
  hitArrow->SetActive(false);
  adShow = false;
  // Null is allowed here: the counters then read as zero and no spin can start.
  stateMachine = PlayerDataServer::GetStateMachine(app);
  const PlayerConfig* config = PlayerConfig::Instance(app);
  rewardList = config ? config->dialRewards : std::vector<DialReward>{};
  // Shuffling must come before BuildRing, which derives each prize's angle from its place in the
  // list.
  std::shuffle(rewardList.begin(), rewardList.end(), app.Rng().Engine());
  RefreshCounters();
  RefreshBalances();
  BuildRing();
}

void DialPanel::BuildRing() {
  // A shorter list than last time would otherwise leave old segments showing; the loop switches
  // back on those it fills.
  for (engine::GameObject* old : rewardCircle->Children()) old->SetActive(false);
  mSegments.clear();
  const int count = std::min<int>(kSegments, static_cast<int>(rewardList.size()));
  for (int i = 0; i < count; ++i) {
    DialReward& reward = rewardList[static_cast<std::size_t>(i)];
    // This is the ring turn that brings segment i to the top. Segment 3 sits at 45 degrees and
    // gets 315, and 45 + 315 is a full turn.
    reward.angle = 360 - kSegmentDegrees * i;
    // Drawn anew on each opening. It changes the label and the inner ring's stop, not the payout,
    // which uses amount alone.
    reward.multiple = DialConfig::GetOneMultiByConfig(GetApp().Rng(), reward.order);
    // Segments are made once and filled again on every opening.
    const std::string name = "Segment" + std::to_string(i);
    engine::GameObject* segment = rewardCircle->FindChild(name);
    if (!segment) {
      segment = &rewardCircle->CreateChild(name);
      engine::RectTransform::Of(*segment).FillParent();  // turns about the ring's centre
      panel_kit::Box(*segment, "Plate", {0, kRingRadius - 30}, {58, 100}, Color::Hex(i % 2 ? 0x3949AB : 0x5E35B1), 18);
      panel_kit::Label(*segment, "Icon", "", {0, kRingRadius - 10}, 30, {60, 40});
      panel_kit::Label(*segment, "Amount", "", {0, kRingRadius - 50}, 24, {80, 36}, Color::Hex(0xFFE066));
    }
    segment->SetActive(true);
    segment->SetLocalScale({1, 1, 1});
    segment->SetLocalEulerAngles({0, 0, static_cast<float>(kSegmentDegrees * i)});
    DialRewardItem item{segment->FindChild("Icon")->GetComponent<engine::Text>(),
                        segment->FindChild("Amount")->GetComponent<engine::Text>(), kSegmentDegrees * i};
    item.icon->SetText(IconOf(reward.type));
    item.amoutLabel->SetText(SegmentText(reward));
    mSegments.push_back(item);
  }
}

std::string DialPanel::AmountText(float amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(amount));
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // Whole numbers leave a bare point behind: 100.00 becomes "100." and then "100". The point also
  // stops the loop above from eating the zeros of 100.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string DialPanel::SegmentText(const DialReward& reward) {
  // Label times multiplier equals the prize: 100 with a multiple of 4 shows "25". A multiple of
  // zero or less counts as 1, which avoids dividing by zero.
  const std::string base = AmountText(reward.amount / (reward.multiple > 0 ? reward.multiple : 1));
  return reward.type == ItemType::Ball ? "X " + base : base;
}

// Free spins come first: while some remain, the video count and the no-chance text stay hidden.
void DialPanel::RefreshCounters() {
  refreshTimeLable->SetText("");
  const int free = stateMachine ? stateMachine->GetDailyFreeTimes() : 0;
  const int video = stateMachine ? stateMachine->GetDailyAdSpanTimes() : 0;
  const int most = stateMachine ? stateMachine->GetSpanMax() : 0;
  if (free > 0) {
    videoIcon->SetActive(false);
    freeTimesLabel->SetText(LanguageManager::Text(GetApp(), "string_free"));
    return;
  }
  videoIcon->SetActive(true);
  freeTimesLabel->SetText(std::to_string(video) + "/" + std::to_string(most));
  if (video <= 0) refreshTimeLable->SetText(LanguageManager::Text(GetApp(), kNoChanceKey));
}

void DialPanel::RefreshBalances() {
  if (isPlaying || !coinLabel) return;
  coinLabel->SetText("🪙 " + PlayerCurrency::GetCoinStr(GetApp()));
  dollarLabel->SetText("$" + PlayerCurrency::GetDollarStr(GetApp()));
}

// Gives a copy, with the angle and multiple set by BuildRing; empty when there is no order or no
// prize carries it. With duplicate orders the first in the shuffled list wins.
std::optional<DialReward> DialPanel::RewardOf(std::optional<int> order) const {
  if (!order) return std::nullopt;
  const auto found = std::find_if(rewardList.begin(), rewardList.end(), [&](const DialReward& r) { return r.order == *order; });
  if (found == rewardList.end()) return std::nullopt;
  return *found;
}

void DialPanel::OnToken() {
  engine::App& app = GetApp();
  // The token check precedes the isPlaying check, so a tap during a spin can still show the tip.
  if (PlayerCurrency::GetCoin(app) < kSpinTokens) {
    GameTools::ShowTips(app, LanguageManager::Text(app, kNoTokensKey));
    return;
  }
  if (isPlaying || !stateMachine) return;
  const std::optional<DialReward> reward = RewardOf(stateMachine->GetOneNormalSpanOrder());
  if (!reward) return;  // no configured prize carries that order: nothing is charged
  // Charged before BeginSpan sets isPlaying, since RefreshBalances ignores currency events from
  // then on.
  PlayerCurrency::AddCurrency(app, CurrencyType::Coin, -kSpinTokens, true, true);
  BeginSpan(*reward, false, false);
}

void DialPanel::OnAd() {
  engine::App& app = GetApp();
  if (!stateMachine) return;
  const int free = stateMachine->GetDailyFreeTimes();
  if (stateMachine->GetDailyAdSpanTimes() <= 0 && free <= 0) {
    GameTools::ShowTips(app, LanguageManager::Text(app, kNoChanceKey));
    return;
  }
  if (isPlaying) return;
  // A free spin needs no video and starts at once, yet runs as an ad spin with isFree set, so
  // SpanEnd books it through the ad methods.
  if (free > 0) {
    if (const std::optional<DialReward> reward = RewardOf(stateMachine->GetOneAdSpanOrder(false)))
      BeginSpan(*reward, true, true);
    return;
  }
  // Nothing is drawn yet; the order is requested in OnVideoClosed once the video was watched to
  // the end.
  AdManager::Get(app).ShowRewardVideo(AdType::SpanVideo, EventCallback<>(this, &DialPanel::OnVideoClosed));
}

void DialPanel::OnVideoClosed() {
  engine::App& app = GetApp();
  if (!AdManager::Get(app).isComplete()) {
    GameTools::ShowTips(app, LanguageManager::Text(app, "string_ad_not_complete"));
    return;
  }
  // Set even if no spin follows, so that OnClose will not add an interstitial after a watched
  // video.
  adShow = true;
  if (!stateMachine) return;
  if (const std::optional<DialReward> reward = RewardOf(stateMachine->GetOneAdSpanOrder(false)))
    BeginSpan(*reward, true, false);
}

void DialPanel::BeginSpan(DialReward reward, bool isAd, bool isFree) {
  engine::App& app = GetApp();
  const int turns = app.Rng().Range(5, 9);
  const float duration = app.Rng().Range(5.0f, 8.0f);
  // Both flags go up before the tweens start and come down together in SpanEnd.
  isPlaying = true;
  if (PlayerDataServer* server = PlayerDataServer::Instance(app)) server->dialPlaying = true;
  hitArrow->SetActive(false);
  auto& tweens = app.Get<engine::TweenManager>();
  // Whole turns do not alter the resting place: an angle of 315 with 5 turns gives -1485, which
  // together with the segment's 45 is -1440, four full turns back.
  const float prizeAngle = static_cast<float>(reward.angle - 360 * turns);
  tweens.Rotate(*rewardCircle, {0, 0, prizeAngle}, duration, engine::RotateMode::Shortest)
      .SetEase(engine::Ease::OutCubic)
      .OnComplete([this, reward, isAd, isFree] {
        hitArrow->SetActive(true);
        RefreshCounters();
        StartRoutine(SpanEnd(reward, isAd, isFree));
      });
  const float multiAngle = static_cast<float>(360 * turns + DialConfig::GetAngleByMultiple(reward.multiple));
  // Stops a second before the outer ring, so the multiplier is known first. Duration starts at 5,
  // which leaves at least 4 seconds here.
  tweens.Rotate(*multiCircle, {0, 0, multiAngle}, duration - 1, engine::RotateMode::FullTurns)
      .SetEase(engine::Ease::OutCubic);
}

// The prize is taken by value because the routine outlives the tween callback that starts it; a
// reference could dangle across the wait.
engine::Routine DialPanel::SpanEnd(DialReward reward, bool isAd, bool isFree) {
  co_await engine::WaitSeconds(1);
  engine::App& app = GetApp();
  // Lowered before paying, so that the balance updates below are no longer suppressed.
  isPlaying = false;
  if (PlayerDataServer* server = PlayerDataServer::Instance(app)) server->dialPlaying = false;
  if (stateMachine) {
    if (isAd) {
      const AdManager& ads = AdManager::Get(app);
      stateMachine->AdSpanEnd(isFree);
      stateMachine->SpanByAd(isFree, ads.network_id(), ads.ad_source());
    } else {
      stateMachine->NormalSpanEnd();
    }
  }
  switch (reward.type) {
    case ItemType::Ball:
      if (stateMachine) stateMachine->AddBall(static_cast<int>(reward.amount));
      break;
    case ItemType::Dollar:
      PlayerCurrency::AddCurrency(app, CurrencyType::Dollar, reward.amount, true, true);
      if (stateMachine) stateMachine->SetDollarChange(reward.amount);
      break;
    case ItemType::Token:
      PlayerCurrency::AddCurrency(app, CurrencyType::Coin, reward.amount, true, true);
      if (stateMachine) stateMachine->SetTokenChange(reward.amount);
      break;
    default:
      break;
  }
  mRewardPanel->Show(reward);
  RefreshCounters();
  RefreshBalances();
}

void DialPanel::OnClose() {
  if (isPlaying) return;
  // Tried only when no rewarded video was completed since this opening.
  if (!adShow) InterAdManager::Get(GetApp()).TryPlayerInterAd();
  PanelMgr::HidePanel(*this);
}

float DialPanel::RewardRingAngle() const { return rewardCircle->LocalEulerAngles().z; }
float DialPanel::MultiRingAngle() const { return multiCircle->LocalEulerAngles().z; }
std::string DialPanel::FreeTimesText() const { return freeTimesLabel->GetText(); }
std::string DialPanel::RefreshTimeText() const { return refreshTimeLable->GetText(); }
bool DialPanel::VideoIconShown() const { return videoIcon->ActiveSelf(); }
std::string DialPanel::CoinText() const { return coinLabel->GetText(); }

void DialRewardPanel::Show(const DialReward& reward) {
  icon->SetText(IconOf(reward.type));
  // The whole prize, unlike the segment label, which shows it divided by the multiple.
  amount->SetText("X" + DialPanel::AmountText(reward.amount));
  PanelMgr::OpenPanel(*this);
}

std::string DialRewardPanel::AmountText() const { return amount->GetText(); }
