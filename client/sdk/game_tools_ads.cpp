/*
 * Sends an ad event named after the player's test group, where the codes -1, -2 and so on stand
 * for A, B and onward; an unknown code or an unset source sends nothing.
 */
#include "client/sdk/game_tools_ads.h"

#include "client/data/analytics.h"
#include "client/net/net_bridge.h"
#include "engine/app/app.h"
#include "engine/app/service.h"

namespace {

// Held as a service so that each App has its own source.
struct Token2xGroup : engine::Service {
  explicit Token2xGroup(engine::App&) {}
  std::function<int()> source;
};

}  // namespace

namespace GameTools {

void EventTrigger2x_Token_ABC_AD(engine::App& app) {
  const auto& source = app.Get<Token2xGroup>().source;
  // Asked anew at each trigger, so a changed group counts from the next event on.
  switch (source ? source() : 0) {
    case -1:
      Analytics::EventTrigger(app, "2xTokens_ad_A");
      break;
    case -2:
      Analytics::EventTrigger(app, "2xTokens_ad_B");
      break;
    case -3:
      Analytics::EventTrigger(app, "2xTokens_ad_C");
      break;
    default:
      break;
  }
}

void EventTrigger_NewSlots_AD(engine::App& app) {
  const auto& flag = NetBridge::Of(app).slotVariantFlag;
  // This group comes from the net bridge, not from Token2xGroup, and has no C: -3 sends nothing.
  const int variant = flag ? flag() : 0;
  if (variant == -1) Analytics::EventTrigger(app, "NewSlots_ad_A");
  if (variant == -2) Analytics::EventTrigger(app, "NewSlots_ad_B");
}

// An empty function is accepted and silences the 2x token events, as it reads as group 0.
void SetToken2xGroupSource(engine::App& app, std::function<int()> group) { app.Get<Token2xGroup>().source = std::move(group); }

}  // namespace GameTools
