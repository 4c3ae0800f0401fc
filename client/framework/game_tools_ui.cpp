/*
 * Routes tips and the loading indicator to UI objects that may be absent. A per-app service slot
 * remembers the toast given to SetTipsToast for later ShowTips calls, while the loading panel is
 * looked up through SystemPanel on each call; with no panel, showing and hiding do nothing.
 */
#include "client/framework/game_tools_ui.h"

#include "client/framework/panel_mgr.h"
#include "client/framework/system_panel.h"
#include "client/framework/toast.h"
#include "client/app/t_logger.h"
#include "engine/app/app.h"

namespace {
struct TipsToastSlot : engine::Service {
  explicit TipsToastSlot(engine::App&) {}
  engine::Ref<Toast> toast;
};

PanelBase* LoadingPanel(engine::App& app) {
  SystemPanel* holder = SystemPanel::Instance(app);
  return holder ? holder->loadingPanel : nullptr;
}
}  // namespace

void GameTools::SetTipsToast(engine::App& app, Toast* toast) {
  app.Get<TipsToastSlot>().toast = engine::MakeRef(toast);
}

void GameTools::ShowTips(engine::App& app, std::string text) {
  Toast* toast = app.Has<TipsToastSlot>() ? app.Get<TipsToastSlot>().toast.Get() : nullptr;
  // The slot can still refer to a toast that has since been destroyed, so a non-null pointer is
  // not enough.
  if (!toast || toast->IsDestroyed()) {
    TLogger::Warning("no toast to show the tip: " + text);
    return;
  }
  toast->ShowMessage(std::move(text), kTipsSeconds);
}

void GameTools::ShowLoading(engine::App& app) {
  if (PanelBase* panel = LoadingPanel(app)) PanelMgr::OpenPanel(*panel);
}

void GameTools::HideLoading(engine::App& app) {
  if (PanelBase* panel = LoadingPanel(app)) PanelMgr::HidePanel(*panel);
}
