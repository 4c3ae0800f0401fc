#pragma once
// The holder of the panels that must outlive scene changes (login, network
// and server states, the loading indicator). One per App: it registers
// itself when it starts and moves its object into the persistent scene.
#include "engine/scene/component.h"

class PanelBase;

class SystemPanel : public engine::Component {
 public:
  /// The holder that started last in `app`, or null when none has.
  static SystemPanel* Instance(engine::App& app);

  // Set by the scene; any may be missing.
  PanelBase* loginExpired = nullptr;
  PanelBase* netWorkErrorPanel = nullptr;
  PanelBase* serverMaintenance = nullptr;
  PanelBase* versionUpdatePanel = nullptr;
  PanelBase* loadingPanel = nullptr;
  PanelBase* appflyerErrPanel = nullptr;

  void Start() override;
};
