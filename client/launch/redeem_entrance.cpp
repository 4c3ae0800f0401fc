#include "client/launch/redeem_entrance.h"

#include "client/board/pegfall_fight.h"
#include "client/board/xmas_controller.h"
#include "client/framework/panel_mgr.h"
#include "client/net/net_bridge.h"
#include "client/redeem/redeem_area.h"
#include "client/sdk/facebook_panels.h"
#include "client/ui/fruit_panel.h"
#include "client/ui/main_panels.h"
#include "client/ui/menu_panel.h"
#include "engine/app/app.h"
#include "engine/scene/scene.h"

namespace redeem_entrance {

void Install(engine::App& app) {
  // The game is entered while the launch scene is still the active one: the
  // area and the panels it hangs its doors on belong to the game scene.
  engine::SceneManager& scenes = app.Scenes();
  engine::Scene& active = scenes.ActiveScene();
  if (engine::Scene* game = scenes.GetScene(pegfall_fight::kSceneName)) scenes.SetActiveScene(*game);
  RedeemArea* area = RedeemArea::Of(app);
  if (!area) area = &RedeemArea::Build(app);
  MainPanels& panels = MainPanels::Get(app);
  scenes.SetActiveScene(active);
  // Each door looks the area up when it is used: a new game scene brings a new one.
  panels.SetDoor(MainPanel::Door::Redeem, [&app] {
    if (RedeemArea* a = RedeemArea::Of(app)) a->OpenHub();
  });
  // The Christmas tree's last level: the list on its dollar tab, or the card.
  XmasController::Get(app).SetRedeemDoors(
      [&app] {
        if (RedeemArea* a = RedeemArea::Of(app)) a->OpenList("dollar");
      },
      [&app](const CashItem& item) {
        if (RedeemArea* a = RedeemArea::Of(app)) a->OpenCard(item);
      });
  area->openFacebookLogin = [&app] { PanelMgr::OpenPanel(*FacebookPanels::Get(app).loginPanel); };
  area->openFruitPanel = [&app] {
    if (MainPanels* p = MainPanels::Find(app)) PanelMgr::OpenPanel(*p->fruit);
  };
  area->menuShowing = [&app] {
    MainPanels* p = MainPanels::Find(app);
    return p && p->menu->isShow;
  };

  NetBridge& bridge = NetBridge::Of(app);
  bridge.hasGamePanels = [&app] { return RedeemArea::Of(app) != nullptr; };
  bridge.openWalletVerified = [&app] {
    if (RedeemArea* a = RedeemArea::Of(app)) a->OpenWalletVerified();
  };
  bridge.openGift = [&app](int kind, float amount, const std::string& messageId, std::function<void()> closed) {
    if (RedeemArea* a = RedeemArea::Of(app)) a->OpenGift(kind, amount, messageId, std::move(closed));
  };
  bridge.openCashReturn = [&app](int kind, float amount, const std::string& messageId, const std::string& cashId,
                                 std::function<void()> closed) {
    if (RedeemArea* a = RedeemArea::Of(app)) a->OpenCashReturn(kind, amount, messageId, cashId, std::move(closed));
  };
}

}  // namespace redeem_entrance
