#pragma once
// The game's grab-bag of helpers: device facts, time, display and delays.
// A namespace, so the subsystems that add their own (analytics events, tips,
// the loading panel) declare them in their own headers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "client/framework/time_util.h"
#include "engine/routine/routine.h"

namespace engine {
class App;
class Component;
class GameObject;
}  // namespace engine

namespace GameTools {

// Device and app facts.
std::string GetBundleId();
std::string GetUDID(engine::App& app);
/// The time zone as the device layer names it.
std::string GetTimeZone(engine::App& app);

// Time.
/// UTC time since 1970-01-01: seconds when `bflag`, else milliseconds; rounded.
std::int64_t GetTimeStamp(bool bflag);
/// 1970-01-01 in the local zone plus `seconds` (TimeUtil::GetDateTime(seconds, false)).
DateTime ConvertIntDateTime(std::int64_t seconds);
/// Whole days from t1's day to t2's day, days starting at midnight UTC+8; −1 when t1 is −1 (never).
int GetTimesDtDays(std::int64_t t1, std::int64_t t2);

// Display.
/// 2500 → "2.5K"; B, M and K from 1e9, 1e6 and 1e3 up.
std::string SimplifyNumber(double n);
/// Bytes of the text in UTF-8.
int StringLength(std::string_view text);
/// Destroys every child of `object` (nothing for null).
void RemoveAllChildren(engine::GameObject* object);

// Delays.
/// Calls `action` once after `seconds` of game time, on a routine of `host`.
engine::RoutineHandle DelayToInvoke(engine::Component& host, std::function<void()> action, double seconds);
/// Calls `action` once after `seconds` of real time, whatever the time scale.
void DelayAction(engine::App& app, std::function<void()> action, double seconds);

}  // namespace GameTools
