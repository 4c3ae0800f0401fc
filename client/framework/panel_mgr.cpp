/*
 * Drives a panel's show and hide, setting isShow first so that OnShow and OnHide already see the
 * new value.
 */
#include "client/framework/panel_mgr.h"

void PanelMgr::OpenPanel(PanelBase& panel) {
  if (panel.isShow || panel.state == PanelState::EaseOut) return;
  panel.isShow = true;
  panel.PlayShow();
  panel.OnShow();
}

void PanelMgr::OpenPanel(PanelBase& panel, int id) {
  panel.SetId(id);
  OpenPanel(panel);
}

void PanelMgr::HidePanel(PanelBase& panel) {
  panel.isShow = false;
  panel.PlayHide();
}
