/*
 * Implements the GameTools helpers mostly as thin calls into other layers: device facts come from
 * GameDeviceInfo and the Device service, clock values from TimeUtil. The two delays take different
 * paths. DelayToInvoke runs a Timer routine on a host component, whereas DelayAction builds a
 * tween sequence on the app, needs no host and logs a failing callback.
 */
#include "client/framework/game_tools.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <vector>

#include "client/framework/timer.h"
#include "client/app/game_device_info.h"
#include "client/app/t_logger.h"
#include "engine/app/app.h"
#include "engine/device/device.h"
#include "engine/tween/tween_manager.h"
#include "engine/scene/game_object.h"

std::string GameTools::GetBundleId() { return GameDeviceInfo::kBundleId; }

std::string GameTools::GetUDID(engine::App& app) { return GameDeviceInfo::Get(app).UDID; }

std::string GameTools::GetTimeZone(engine::App& app) { return app.Get<engine::Device>().TimeZoneName(); }

std::int64_t GameTools::GetTimeStamp(bool bflag) {
  std::int64_t millis = TimeUtil::GetUTCTimeMills();
  // Rounds to the nearest second, halves away from zero: 1499 ms gives 1 and 1500 ms gives 2, so
  // the result can run up to half a second ahead.
  return bflag ? std::llround(static_cast<double>(millis) / 1000.0) : millis;
}

DateTime GameTools::ConvertIntDateTime(std::int64_t seconds) { return TimeUtil::GetDateTime(seconds, false); }

int GameTools::GetTimesDtDays(std::int64_t t1, std::int64_t t2) {
  if (t1 == -1) return -1;
  constexpr std::int64_t kDay = 86400, kUtc8 = 8 * 3600;
  // Steps back to the last midnight in UTC+8. For t1 = 0 the remainder is 28800, so day1 is
  // -28800; for t2 = 57600 it is 0, so the stamps lie 86400 apart and the answer is 1.
  std::int64_t day1 = t1 - (t1 + kUtc8) % kDay;
  std::int64_t day2 = t2 - (t2 + kUtc8) % kDay;
  // Both days go through ConvertIntDateTime, which adds one offset to each,
  // so the difference of the stamps is the difference of the dates.
  return static_cast<int>(std::lround(static_cast<double>(day2 - day1) / kDay));
}

std::string GameTools::SimplifyNumber(double n) {
  const char* suffix = "";
  if (n >= 1e9) {
    n /= 1e9;
    suffix = "B";
  } else if (n >= 1e6) {
    n /= 1e6;
    suffix = "M";
  } else if (n >= 1e3) {
    n /= 1e3;
    suffix = "K";
  }
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // 1234567 becomes "1.234567M" with no digits cut.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
  return std::string(buffer, end) + suffix;
}

int GameTools::StringLength(std::string_view text) { return static_cast<int>(text.size()); }

void GameTools::RemoveAllChildren(engine::GameObject* object) {
  if (!object) return;
  // Works on a copy of the child list, so destroying children cannot disturb the loop.
  std::vector<engine::GameObject*> children = object->Children();
  for (engine::GameObject* child : children) object->GetApp().Destroy(*child);
}

engine::RoutineHandle GameTools::DelayToInvoke(engine::Component& host, std::function<void()> action,
                                               double seconds) {
  return Timer::Schedule(host, seconds, std::move(action));
}

void GameTools::DelayAction(engine::App& app, std::function<void()> action, double seconds) {
  app.Get<engine::TweenManager>()
      .CreateSequence()
      .AppendInterval(seconds)
      .AppendCallback([action = std::move(action)] {
        // Tweens do not catch: a failing action must not end the frame.
        try {
          action();
        } catch (const std::exception& failure) {
          TLogger::LogEx(failure, "DelayAction callback failed");
        }
      })
      .SetRealTime();
}
