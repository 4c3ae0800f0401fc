#pragma once
// Opens and hides panels. Opening a panel that is shown, or still popping
// out, does nothing.
#include "client/framework/panel_base.h"

class PanelMgr {
 public:
  PanelMgr() = delete;

  /// `isShow` = true, the show animation starts, then the panel's OnShow().
  static void OpenPanel(PanelBase& panel);
  /// Sets the panel's id, then as OpenPanel(panel).
  static void OpenPanel(PanelBase& panel, int id);
  /// `isShow` = false and the hide animation starts.
  static void HidePanel(PanelBase& panel);
  static bool IsShow(const PanelBase& panel) { return panel.isShow; }
};
