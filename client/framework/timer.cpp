/*
 * Runs a task after a delay as a routine on a host component and hands the routine's handle back.
 */
#include "client/framework/timer.h"

#include "client/app/t_logger.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace {
// A free function taking values: a capturing coroutine lambda would dangle.
engine::Routine RunAfter(double delay, std::function<void()> task) {
  auto wait = engine::WaitSeconds(delay);
  co_await wait;
  task();
}
}  // namespace

engine::RoutineHandle Timer::Schedule(engine::Component& host, double delay, std::function<void()> task) {
  engine::RoutineHandle handle = host.StartRoutine(RunAfter(delay, std::move(task)));
  // An empty handle means the task will not run; the caller still receives it and can test it.
  if (!handle) TLogger::Warning("a delayed call was not started: its host '" + host.Object().Name() + "' is not active");
  return handle;
}
