#include "client/launch/redeem_entrance.h"

#include "client/framework/panel_mgr.h"
#include "client/net/net_bridge.h"
#include "client/redeem/redeem_area.h"
#include "client/ui/fruit_panel.h"
#include "client/ui/main_panels.h"
#include "client/ui/menu_panel.h"
#include "engine/app/app.h"

namespace redeem_entrance {

void Install(engine::App& app) {
  RedeemArea* area = RedeemArea::Of(app);
  if (!area) area = &RedeemArea::Build(app);
  // Each door looks the area up when it is used: a new game scene brings a new one.
  MainPanels& panels = MainPanels::Get(app);
  panels.SetDoor(MainPanel::Door::Redeem, [&app] {
    if (RedeemArea* a = RedeemArea::Of(app)) a->OpenHub();
  });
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
