#pragma once
// The slot rules, opened by a press and release on the machine.
#include "client/framework/panel_base.h"

namespace engine {
class GameObject;
}

class SlotsRulePanel final : public PanelBase {
 public:
  static constexpr const char* kCloseButtonName = "CloseButton";

  /// A hidden, masked panel under `canvas`.
  static SlotsRulePanel& Build(engine::GameObject& canvas);

 protected:
  void OnInit() override;
};
