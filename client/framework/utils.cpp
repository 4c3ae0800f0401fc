/*
 * Forwards to the services that do the work: Timer runs the delayed action as a routine of the
 * host, and the device gives the version code on Android.
 */
#include "client/framework/utils.h"

#include "client/framework/timer.h"
#include "client/app/game_platform.h"
#include "engine/app/app.h"
#include "engine/device/device.h"

engine::RoutineHandle Utils::DelayInvoke(engine::Component& host, std::function<void()> action, double seconds) {
  return Timer::Schedule(host, seconds, std::move(action));
}

int Utils::GetVersionCode(engine::App& app) {
  return app.Get<GamePlatform>().IsAndroid() ? app.Get<engine::Device>().VersionCode() : 0;
}
