/*
 * Builds the display over the board and keeps its numbers in step with the player's data. Build
 * creates the views and stores them in the panel's fields, which OnInit then ties to taps, events
 * and the sound switch, so Build has to come first. The Refresh methods read their values afresh,
 * both on show and on their events. Door taps end in Open, which runs a callback only while
 * DoorShown holds; SetDoor and AllowDoor change the two arrays behind that answer and redraw the
 * buttons through ShowDoors. The sock's flight is a tween that the panel keeps in order to stop
 * it.
 */
#include "client/ui/main_panel.h"

#include "client/data/analytics.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/time_util.h"
#include "client/framework/u_check_box.h"
#include "client/i18n/language_listener.h"
#include "client/i18n/language_manager.h"
#include "client/net/player_data_server.h"
#include "client/ui/token_2x_panel.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

constexpr int kRefreshIds[] = {GEventId::kRefreshCurrency, GEventId::kRefreshPower, GEventId::kRefreshFruit};

// A door's value is its index in mDoors and mAllowed, so the enum must run from 0 to kDoorCount -
// 1 without gaps.
int Index(MainPanel::Door door) { return static_cast<int>(door); }

/// A counter pill: a pictogram on the left, the number beside it.
engine::Text& Pill(engine::GameObject& parent, const std::string& name, const std::string& emoji,
                   engine::Vec2 centre, engine::Color ink, engine::GameObject** pill) {
  engine::Image& back = ui_kit::Box(parent, name, centre, {220, 70}, ui_kit::kPill, 35);
  *pill = &back.Object();
  ui_kit::Label(back.Object(), "Icon", emoji, {-78, 0}, {56, 56}, 40);
  // Left empty here; the first refresh fills in the number.
  engine::Text& number = ui_kit::Label(back.Object(), "Value", "", {24, 0}, {150, 60}, 32, ink);
  return number;
}

/// A round door with its caption below it.
engine::GameObject& DoorView(engine::GameObject& parent, const std::string& name, const std::string& emoji,
                               const std::string& captionKey, engine::Vec2 centre, engine::Color color) {
  engine::GameObject& door = ui_kit::IconButton(parent, name, emoji, centre, 80, color);
  // The caption is a child of the door, so hiding the door hides it too.
  engine::Image& tag = ui_kit::Box(door, "Caption", {0, -52}, {94, 30}, ui_kit::kPill, 15);
  tag.SetRaycastTarget(false);
  ui_kit::KeyLabel(tag.Object(), "Text", captionKey, {0, 0}, {92, 28}, 18, engine::Color::White());
  return door;
}

}  // namespace

MainPanel& MainPanel::Build(engine::GameObject& canvas) {
  engine::GameObject& root = canvas.CreateChild("MainPanel");
  engine::RectTransform::Of(root).FillParent();
  root.SetActive(false);
  MainPanel& panel = root.AddComponent<MainPanel>();
  panel.isMask = false;

  // Top row: the three counters where the board's own stood (the ball
  // flights of the board land on the ball counter).
  engine::GameObject* ballPill = nullptr;
  panel.powerLabel = &Pill(root, "PowerBg", "⚪", {-235, 570}, ui_kit::kLightInk, &ballPill);
  // The ball pill also holds the add button, so its number is moved left and narrowed. It now
  // spans -58 to 42, and the button, 54 wide around 78, begins at 51; at the usual place and width
  // the number would reach 99 and run under it.
  engine::RectTransform::Of(panel.powerLabel->Object()).SetAnchoredPosition({-8, 0});
  engine::RectTransform::Of(panel.powerLabel->Object()).SetSizeDelta({100, 60});
  panel.powerAddBtn = &ui_kit::IconButton(*ballPill, "PowerAdd", "➕", {78, 0}, 54, ui_kit::kPrimary);
  panel.coinLabel = &Pill(root, "CoinBg", "🪙", {0, 570}, ui_kit::kTokenInk, &panel.coinBg);
  panel.dollarLabel = &Pill(root, "DollarBg", "💵", {235, 570}, ui_kit::kMoneyInk, &panel.dollarBg);
  panel.powerLeftLabel = &ui_kit::Label(root, "PowerLeft", "", {-220, 518}, {280, 30}, 22, ui_kit::kLightInk);

  // Bottom row, under the pass triggers: menu, fruits, sound, then the doors.
  // The top of the board is the slot cabinet's and the skill offer's.
  constexpr float kRow = -570;
  panel.menuBtn = &ui_kit::IconButton(root, "MenuBtn", "☰", {-310, kRow}, 76, ui_kit::kPill);
  // Relies on IconButton naming its pictogram child "Icon"; the result of FindChild is used
  // unchecked.
  panel.menuBtn->FindChild("Icon")->GetComponent<engine::Text>()->SetFace(engine::FontFace::DejaVuSansBold);
  engine::Image& fruit = ui_kit::Box(root, "FruitBtn", {-195, kRow}, {140, 70}, ui_kit::kPill, 35);
  panel.fruitBtn = &fruit.Object();
  ui_kit::Label(fruit.Object(), "Icon", "🍒", {-42, 0}, {50, 50}, 36);
  panel.fruitLabel = &ui_kit::Label(fruit.Object(), "Value", "", {20, 0}, {86, 60}, 26, ui_kit::kLightInk);

  engine::GameObject& sound = ui_kit::Element(root, "AudioSwitch", {-90, kRow}, {70, 70});
  // Both faces lie on the same spot and are handed to the check box as its on and off views.
  engine::GameObject& soundOn = ui_kit::IconButton(sound, "On", "🔊", {0, 0}, 70, ui_kit::kPill);
  engine::GameObject& soundOff = ui_kit::IconButton(sound, "Off", "🔇", {0, 0}, 70, ui_kit::kGrey);
  panel.audioSwitch = &sound.AddComponent<UCheckBox>();
  panel.audioSwitch->on = &soundOn;
  panel.audioSwitch->off = &soundOff;

  panel.redeemBtn = &DoorView(root, "RedeemBtn", "🎁", "string_door_redeem", {5, kRow}, ui_kit::kPrimary);
  panel.lottoBtn = &DoorView(root, "LottoBtn", "🎟️", "string_door_lotto", {100, kRow}, ui_kit::kSecondary);
  panel.dialBtn = &DoorView(root, "DialBtn", "🎡", "string_door_wheel", {195, kRow}, ui_kit::kSecondary);
  engine::Image& dot = ui_kit::Box(*panel.dialBtn, "DialPoint", {30, 30}, {24, 24}, engine::Color::Hex(0xE74C3C), 12);
  // The dot overlaps the wheel button and must not catch taps meant for it.
  dot.SetRaycastTarget(false);
  panel.dialPoint = &dot.Object();
  panel.xmasBtn = &DoorView(root, "XmasBtn", "🎄", "string_door_xmas", {290, kRow}, engine::Color::Hex(0xC0392B));

  // The sock flies in canvas units from the lower left corner of the panel.
  engine::GameObject& sock = root.CreateChild("XmasMan");
  auto& sockRect = engine::RectTransform::Of(sock);
  // With the anchors in the corner, the canvas points worked out in XmaxCollectAni serve as
  // positions without conversion.
  sockRect.SetAnchors({0, 0}, {0, 0});
  sockRect.SetSizeDelta({70, 70});
  ui_kit::Label(sock, "Icon", "🧦", {0, 0}, {70, 70}, 56);
  sock.SetActive(false);
  panel.xmasMan = &sock;
  return panel;
}

// Null for a view not built yet, which ShowDoors skips. The ball door has no round button of its
// own: it is the plus on the ball pill.
engine::GameObject* MainPanel::DoorButton(Door door) const {
  switch (door) {
    case Door::Redeem: return redeemBtn;
    case Door::Lotto: return lottoBtn;
    case Door::Dial: return dialBtn;
    case Door::Xmas: return xmasBtn;
    case Door::Fruit: return fruitBtn;
    case Door::Ball: return powerAddBtn;
    case Door::Menu: return menuBtn;
  }
  return nullptr;
}

void MainPanel::SetDoor(Door door, std::function<void()> open) {
  // Replaces an earlier callback; an empty function closes the door again.
  mDoors[Index(door)] = std::move(open);
  ShowDoors();
}

void MainPanel::AllowDoor(Door door, bool allowed) {
  mAllowed[Index(door)] = allowed;
  ShowDoors();
}

// An empty std::function counts as false. As both conditions are kept apart, SetDoor and AllowDoor
// may come in either order.
bool MainPanel::DoorShown(Door door) const { return mDoors[Index(door)] && mAllowed[Index(door)]; }

void MainPanel::ShowDoors() {
  for (int i = 0; i < kDoorCount; ++i)
    if (engine::GameObject* button = DoorButton(static_cast<Door>(i))) button->SetActive(DoorShown(static_cast<Door>(i)));
}

void MainPanel::Open(Door door) {
  // The check is needed although hidden doors have no button to tap: the coin and dollar pills
  // also lead to the redeem door and stay visible without it, and calling an empty std::function
  // throws.
  if (DoorShown(door)) mDoors[Index(door)]();
}

void MainPanel::OnInit() {
  // Taken before the base call, which may change the flag. Running the rest twice would double the
  // tap handlers, so that one tap opened a door twice.
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  engine::App& app = GetApp();
  ui_kit::OnTap(*redeemBtn, [this] { RedeemClick(); });
  ui_kit::OnTap(*coinBg, [this] { RedeemClick(); });
  ui_kit::OnTap(*dollarBg, [this] { RedeemClick(); });
  ui_kit::OnTap(*lottoBtn, [this] { Open(Door::Lotto); });
  ui_kit::OnTap(*dialBtn, [this] { Open(Door::Dial); });
  ui_kit::OnTap(*xmasBtn, [this] { Open(Door::Xmas); });
  ui_kit::OnTap(*fruitBtn, [this] {
    Analytics::EventTrigger(GetApp(), "Fruit_click_open");
    Open(Door::Fruit);
  });
  ui_kit::OnTap(*powerAddBtn, [this] {
    Analytics::EventTrigger(GetApp(), "Ball_add_click_open");
    Open(Door::Ball);
  });
  ui_kit::OnTap(*menuBtn, [this] { Open(Door::Menu); });

  EventCenter& events = EventCenter::Get(app);
  events.Add(GEventId::kRefreshCurrency, EventCallback<>(this, &MainPanel::RefreshCurreny));
  events.Add(GEventId::kRefreshPower, EventCallback<>(this, &MainPanel::RefreshPowerAndDial));
  events.Add(GEventId::kRefreshFruit, EventCallback<>(this, &MainPanel::RefreshFruit));
  // The switch takes the stored setting before the listener is added, so this first display does
  // not come back as a change and cause a save.
  RefreshAudioSwitch();
  audioSwitch->onValueChange.AddListener([this](bool on) { OnAudioChanged(on); });
  // The word is kept in a field because RefreshPowerAndDial needs it at each redraw. The listener
  // below fetches it again on a change of language and redraws, or the countdown would stay in the
  // old language.
  nextInStr = LanguageManager::Text(app, "string_nextin");
  LanguageListener::Attach(Object(), [this] {
    nextInStr = LanguageManager::Text(GetApp(), "string_nextin");
    RefreshPowerAndDial();
  });
  // Doors that have no callback by now are hidden here; a later SetDoor brings them up.
  ShowDoors();
}

void MainPanel::OnDestroy() {
  engine::App& app = GetApp();
  EventCenter& events = EventCenter::Get(app);
  // Each Remove mirrors an Add in OnInit with the same id and method; a new subscription there
  // needs its counterpart here.
  events.Remove(GEventId::kRefreshCurrency, EventCallback<>(this, &MainPanel::RefreshCurreny));
  events.Remove(GEventId::kRefreshPower, EventCallback<>(this, &MainPanel::RefreshPowerAndDial));
  events.Remove(GEventId::kRefreshFruit, EventCallback<>(this, &MainPanel::RefreshFruit));
  // The tween moves the sock through a reference to its rect, so it must not outlive the panel's
  // views.
  mSockFlight.Kill();
}

void MainPanel::OnShow() {
  // The three calls together cover the counters, the countdown and the wheel's dot, so nothing
  // stale shows when the panel opens.
  RefreshCurreny();
  RefreshPowerAndDial();
  RefreshFruit();
}

void MainPanel::Update() { EventCenter::Get(GetApp()).Dispatch(GEventId::kRefreshToken2x); }

bool MainPanel::ClockBehindLastLogin(engine::App& app) {
  // Equal times pass: with a last login at 1000, a clock at 1000 gives false and one at 999 gives
  // true. The tip is shown here, so callers need none of their own.
  if (TimeUtil::GetUTCTimeStamp() >= PlayerData::Account(app).lastLoginTimeStamp) return false;
  GameTools::ShowTips(app, LanguageManager::Text(app, "string_time_error"));
  return true;
}

void MainPanel::RedeemClick() {
  engine::App& app = GetApp();
  // Counted first, so a tap is recorded even if the clock check or a closed door stops it.
  Analytics::EventTrigger(app, "Cash_click_open");
  if (!ClockBehindLastLogin(app)) Open(Door::Redeem);
}

void MainPanel::Token_2x_Click() {
  // Does nothing until token2xPanel has been set.
  if (token2xPanel) PanelMgr::OpenPanel(*token2xPanel);
}

void MainPanel::RefreshCurreny() {
  engine::App& app = GetApp();
  coinLabel->SetText(PlayerCurrency::GetCoinStr(app));
  dollarLabel->SetText(PlayerCurrency::GetDollarStr(app));
  economy::StateMachine* machine = PlayerDataServer::GetStateMachine(app);
  // The balls are redrawn here too, so a currency event alone keeps them current. A dash stands
  // for a count that is not known, as opposed to 0.
  powerLabel->SetText(machine ? std::to_string(machine->GetBallCount()) : "-");
}

void MainPanel::RefreshPowerAndDial() {
  economy::StateMachine* machine = PlayerDataServer::GetStateMachine(GetApp());
  // Without a state machine neither the countdown nor the dot has a value to go by, so both are
  // hidden.
  if (!machine) {
    powerLabel->SetText("-");
    powerLeftLabel->Object().SetActive(false);
    dialPoint->SetActive(false);
    return;
  }
  int balls = machine->GetBallCount();
  powerLabel->SetText(std::to_string(balls));
  // At 29 balls the countdown shows, at 30 it is hidden, and its text is then left as it was.
  powerLeftLabel->Object().SetActive(balls < kFullBalls);
  if (balls < kFullBalls) powerLeftLabel->SetText(nextInStr + ":" + TimeUtil::FormatSecond(machine->GetNextBallTime()));
  // One positive count is enough: 0 and 1 show the dot, 0 and 0 hide it.
  dialPoint->SetActive(machine->GetDailyAdSpanTimes() > 0 || machine->GetDailyFreeTimes() > 0);
}

void MainPanel::RefreshFruit() {
  economy::StateMachine* machine = PlayerDataServer::GetStateMachine(GetApp());
  // The fallback here is 0, shown as "0/25", not the dash used for the balls.
  int collected = machine ? machine->GetFruitsCount() : 0;
  fruitLabel->SetText(std::to_string(collected) + "/" + std::to_string(kFruitKinds));
}

void MainPanel::RefreshAudioSwitch() { audioSwitch->SetStatus(PlayerData::Account(GetApp()).audio); }

void MainPanel::OnAudioChanged(bool on) {
  engine::App& app = GetApp();
  PlayerData::Account(app).audio = on;
  // Saved with each change, not left for a later save to pick up.
  PlayerData::Save(app);
}

void MainPanel::XmaxCollectAni(engine::Vec3 worldPos) {
  engine::App& app = GetApp();
  engine::Canvas* canvas = nullptr;
  // Climbs from the panel itself through its parents and stops at the nearest canvas.
  for (engine::GameObject* o = &Object(); o && !canvas; o = o->Parent()) canvas = o->GetComponent<engine::Canvas>();
  // Without a canvas or a button to aim at there is no flight, and the sock stays as it is.
  if (!canvas || !xmasBtn) return;
  engine::Vec3 screen = app.Get<engine::RenderService>().WorldToScreen(worldPos);
  engine::Vec2 from = canvas->ScreenToCanvas({screen.x, screen.y});
  engine::Rect target = engine::RectTransform::Of(*xmasBtn).CanvasRect();
  // The rect gives a corner and a size; adding half the size aims at the button's middle, so x 600
  // with width 80 gives 640.
  engine::Vec2 to{target.x + target.w / 2, target.y + target.h / 2};

  auto& rect = engine::RectTransform::Of(*xmasMan);
  // Moved before it is shown, so the sock does not flash up where the last flight ended.
  rect.SetAnchoredPosition(from);
  xmasMan->SetActive(true);
  // There is one sock for all flights, so a new one stops the one under way. Otherwise two tweens
  // would write the same position, and the older would hide the sock in the middle of the newer
  // flight.
  mSockFlight.Kill();
  // The lambdas may capture rect by reference because it refers to the sock's own component, not
  // to a local object, and stays valid after the method returns. The position travels as a Vec3
  // with z at 0.
  mSockFlight = app.Get<engine::TweenManager>()
                    .To([&rect] { return engine::Vec3{rect.AnchoredPosition().x, rect.AnchoredPosition().y, 0}; },
                        [&rect](engine::Vec3 at) { rect.SetAnchoredPosition({at.x, at.y}); },
                        engine::Vec3{to.x, to.y, 0}, kSockFlightSeconds)
                    .SetEase(engine::Ease::InBack)
                    .OnComplete([sock = xmasMan] { sock->SetActive(false); })
                    .SetTarget(this);
}
