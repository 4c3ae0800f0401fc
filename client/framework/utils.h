#pragma once
// Small conveniences of the game. A namespace, so the subsystems that add
// their own (the native bridge, the panels) declare them in their own headers.
#include <functional>

#include "engine/routine/routine.h"

namespace engine {
class App;
class Component;
}  // namespace engine

namespace Utils {

/// Calls `action` once after `seconds` of game time, on a routine of `host`.
engine::RoutineHandle DelayInvoke(engine::Component& host, std::function<void()> action, double seconds);

/// The installed package's version code on the Android paths; 0 on the others.
int GetVersionCode(engine::App& app);

}  // namespace Utils
