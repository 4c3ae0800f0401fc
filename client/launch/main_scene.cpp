/*
 * Joins the board and the slot machine into the main mode. Register gives the scene its builder,
 * while Install fills hooks that call across the subsystems. The hooks hold the app by reference,
 * so it must outlive them.
 */
#include "client/launch/main_scene.h"

#include "client/board/ball_controller.h"
#include "client/board/board_context.h"
#include "client/board/pegfall_fight.h"
#include "client/board/skill_manager.h"
#include "client/data/game_enums.h"
#include "client/launch/main_mode_hooks.h"
#include "client/net/net_bridge.h"
#include "client/sdk/ad_panel.h"
#include "client/slots/ab_slot.h"
#include "client/slots/big_win_panel.h"
#include "client/slots/slot_ball_streams.h"
#include "client/slots/slot_machine_scene.h"
#include "engine/app/app.h"

namespace main_scene {

void Register(engine::App& app) {
  app.Scenes().Register(pegfall_fight::kSceneName, [](engine::App& a, engine::Scene&) {
    // The board is built first, because the slot machine's build takes its result.
    slot_machine_scene::Build(a, pegfall_fight::Build(a));
  });
}

void Install(engine::App& app) {
  BallController::Get(app).SetSlotStarter([&app] { AB_Slot::BallThroughHole(app); });
  // Entries filled before (by a test's stand-in) are kept.
  if (auto& variant = MainModeHooks::Of(app).setSlotVariant; !variant)
    variant = [&app](int value) { AB_Slot::SetAB(app, value); };
  if (auto& flag = NetBridge::Of(app).slotVariantFlag; !flag) flag = [&app] { return AB_Slot::AB(app); };
  BoardContext::Get(app).SetBigWin([&app](float dollars) { BigWinPanel::Show(app, dollars, CurrencyType::Dollar); });
  // The ball offer's daily jackpot wins on the same banner.
  AdPanel::Get(app).bigWinBanner = [&app](float amount, CurrencyType currency) {
    // Unlike the passes above, the offer names its own currency.
    BigWinPanel::Show(app, amount, currency);
  };
  SlotBallStreams::Of(app).Bind([&app] { SkillManager::Get(app).Ball15For10s(); });
}

}  // namespace main_scene
