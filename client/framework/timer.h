#pragma once
// A task run once, some game seconds from now, by a routine of its host.
#include <functional>

#include "engine/routine/routine.h"

namespace engine {
class Component;
}

class Timer {
 public:
  Timer() = delete;

  /// Starts on `host` a routine that waits `delay` seconds of game time, then
  /// runs `task`. It never runs when the host is destroyed or deactivated
  /// first; nothing starts (a warning is logged) when the host is inactive.
  static engine::RoutineHandle Schedule(engine::Component& host, double delay, std::function<void()> task);
};
