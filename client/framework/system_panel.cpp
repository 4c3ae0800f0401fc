/*
 * Keeps one slot per App that refers to the SystemPanel started last.
 */
#include "client/framework/system_panel.h"

#include "engine/app/app.h"
#include "engine/scene/game_object.h"

namespace {
struct SystemPanelSlot : engine::Service {
  explicit SystemPanelSlot(engine::App&) {}
  engine::Ref<SystemPanel> holder;
};
}  // namespace

SystemPanel* SystemPanel::Instance(engine::App& app) {
  if (!app.Has<SystemPanelSlot>()) return nullptr;
  SystemPanel* holder = app.Get<SystemPanelSlot>().holder.Get();
  // A destroyed holder counts as none, so callers need to test only for null.
  return holder && !holder->IsDestroyed() ? holder : nullptr;
}

void SystemPanel::Start() {
  GetApp().Get<SystemPanelSlot>().holder = engine::MakeRef(this);
  GetApp().Scenes().DontDestroyOnLoad(Object());
}
