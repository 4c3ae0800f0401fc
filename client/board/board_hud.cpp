/*
 * Draws the ball supply, tokens and money as three badges at the top of the screen. Awake builds
 * the badges, subscribes Refresh to the refresh events and draws once. Each event then rereads all
 * three values, and OnDestroy takes the same subscriptions back.
 */
#include "client/board/board_hud.h"

#include <cstdio>

#include "client/board/board_context.h"
#include "client/data/player_currency.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

// Awake and OnDestroy both walk this list, so an id added here is subscribed and removed alike.
constexpr int kRefreshIds[] = {GEventId::kRefreshCurrency, GEventId::kRefreshPower, GEventId::kRefreshFruit};

engine::Text& Badge(engine::GameObject& parent, const char* name, float x, engine::Color colour) {
  engine::GameObject& badge = parent.CreateChild(name);
  auto& rect = engine::RectTransform::Of(badge);
  // Anchored to the parent's top centre, so x counts from the middle. At 220 wide and 235 apart,
  // neighbouring badges keep a gap of 15.
  rect.SetAnchors({0.5f, 1}, {0.5f, 1});
  rect.SetSizeDelta({220, 70});
  rect.SetAnchoredPosition({x, -70});
  auto& back = badge.AddComponent<engine::Image>();
  back.SetColor(engine::Color::Hex(0x101430, 0.8f));
  back.SetCornerRadius(30);
  // The badges only display; as raycast targets they could take clicks meant for something beneath
  // them.
  back.SetRaycastTarget(false);
  engine::GameObject& label = badge.CreateChild("Label");
  engine::RectTransform::Of(label).FillParent();
  auto& text = label.AddComponent<engine::Text>();
  text.SetFontSize(32);
  text.SetColor(colour);
  text.SetRaycastTarget(false);
  return text;
}

}  // namespace

void BoardHud::Awake() {
  mBalls = &Badge(Object(), "Balls", -235, engine::Color::Hex(0xE8ECF4));
  mCoins = &Badge(Object(), "Coins", 0, engine::Color::Hex(0xFFE066));
  mDollars = &Badge(Object(), "Dollars", 235, engine::Color::Hex(0x69F0AE));
  EventCenter& events = EventCenter::Get(GetApp());
  for (int id : kRefreshIds) events.Add(id, EventCallback<>(this, &BoardHud::Refresh));
  // Without this first draw the badges would have no text until one of the events fires.
  Refresh();
}

void BoardHud::OnDestroy() {
  EventCenter& events = EventCenter::Get(GetApp());
  // A subscription left behind would call into this component after it is gone.
  for (int id : kRefreshIds) events.Remove(id, EventCallback<>(this, &BoardHud::Refresh));
}

void BoardHud::Refresh() {
  engine::App& app = GetApp();
  std::string balls = "⚪ ";
  if (economy::StateMachine* sm = BoardContext::Get(app).Machine()) {
    balls += std::to_string(sm->GetBallCount());
    // A negative time means no countdown is shown. 75 seconds reads as 01:15.
    if (const int next = sm->GetNextBallTime(); next >= 0) {
      char clock[16];
      std::snprintf(clock, sizeof clock, " %02d:%02d", next / 60, next % 60);
      balls += clock;
    }
  } else {
    balls += "-";
  }
  mBalls->SetText(balls);
  mCoins->SetText("🪙 " + PlayerCurrency::GetCoinStr(app));
  mDollars->SetText("$" + PlayerCurrency::GetDollarStr(app));
}
