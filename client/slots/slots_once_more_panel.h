#pragma once
// The once-more offer after a poor spin: watch a rewarded video (placement
// SlotsOnceMore) for an ad-paid spin, or close. A video watched to the end
// dispatches kStartAdSlots; one closed early leaves the offer open.
#include "client/framework/panel_base.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class SlotsOnceMorePanel final : public PanelBase {
 public:
  static constexpr const char* kVideoButtonName = "VideoButton";
  static constexpr const char* kCloseButtonName = "CloseButton";

  /// A hidden, masked panel under `canvas`.
  static SlotsOnceMorePanel& Build(engine::GameObject& canvas);

  void OnVideo();
  void OnVideoClosed();
  void OnClose();

 protected:
  void OnInit() override;
  void OnShow() override;
};
