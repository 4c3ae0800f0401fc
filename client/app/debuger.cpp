/*
 * Keeps one log switch per App as a service and drops messages while it is off.
 */
#include "client/app/debuger.h"

#include "engine/app/app.h"
#include "engine/app/log.h"

namespace {
struct DebugerSwitch : engine::Service {
  explicit DebugerSwitch(engine::App&) {}
  bool enabled = false;
};
}  // namespace

// Has is asked first, so a query alone does not create the switch and an App that never set it
// reads as off.
bool Debuger::EnableLog(engine::App& app) { return app.Has<DebugerSwitch>() && app.Get<DebugerSwitch>().enabled; }

void Debuger::SetEnableLog(engine::App& app, bool enable) { app.Get<DebugerSwitch>().enabled = enable; }

void Debuger::Log(engine::App& app, std::string_view message) {
  if (EnableLog(app)) engine::LogInfo(message);
}

void Debuger::LogError(engine::App& app, std::string_view message) {
  if (EnableLog(app)) engine::LogError(message);
}
