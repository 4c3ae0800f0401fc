#pragma once
// A stage's notice (masked): the goal at a stage's start, the result at its
// end. A tap anywhere closes it once the first `tapGuard` seconds are over,
// and it closes by itself 3 seconds after opening; either way `onClosed`
// runs once, which is how the result leads to the next stage.
#include <functional>

#include "client/framework/panel_base.h"
#include "engine/tween/tween.h"

class MTimedPanel : public PanelBase {
 public:
  /// Game seconds a notice stays without a tap.
  static constexpr double kShowSeconds = 3;

  /// Runs after the panel closed by a tap or by itself; not when hidden otherwise.
  std::function<void()> onClosed;

  /// Hides the panel and runs `onClosed`; nothing while it is hidden.
  void Close();
  /// A tap on the panel: closes it unless the tap guard is still on.
  void Tapped();

  void OnDestroy() override;

 protected:
  /// `tapGuard`: game seconds after opening during which taps are ignored.
  explicit MTimedPanel(double tapGuard) : mTapGuard(tapGuard) {}

  void OnInit() override;
  void OnShow() override;

 private:
  double mTapGuard;
  double mShownAt = 0;
  engine::Tween mTimer;
};
