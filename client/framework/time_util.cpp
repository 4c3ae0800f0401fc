/*
 * Reads the system clock and time zone, and turns counts of seconds into dates and countdown
 * texts. GetDateTime shifts its input by the zone's offset first and leaves the calendar split to
 * FromCivilSeconds, which therefore knows no zone.
 */
#include "client/framework/time_util.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

std::int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::tm LocalTm(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The zone's offset from UTC at 1970-01-01, in seconds.
std::int64_t EpochOffset() { return LocalTm(0).tm_gmtoff; }

DateTime FromCivilSeconds(std::int64_t seconds) {
  using namespace std::chrono;
  sys_seconds at{std::chrono::seconds(seconds)};
  // Floor goes to the earlier day where a truncating cast would not: -1 gives 1969-12-31 23:59:59,
  // not a negative time of day.
  sys_days day = floor<days>(at);
  year_month_day ymd{day};
  hh_mm_ss<std::chrono::seconds> time{at - day};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count())};
}

std::string TwoDigits(std::int64_t n) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(n));
  return buffer;
}

}  // namespace

std::int32_t TimeUtil::GetUTCTimeStamp() {
  // Rounds to the nearest second, so the result may run up to half a second ahead: 1500 ms gives
  // 2.
  return static_cast<std::int32_t>(std::llround(static_cast<double>(NowMillis()) / 1000.0));
}

std::int64_t TimeUtil::GetUTCTimeMills() { return NowMillis(); }

std::int32_t TimeUtil::GetTimeStamp() {
  std::time_t now = std::time(nullptr);
  return static_cast<std::int32_t>(now + LocalTm(now).tm_gmtoff);
}

std::string TimeUtil::GetToday() {
  std::tm tm = LocalTm(std::time(nullptr));
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%Y%m%d", &tm);
  return buffer;
}

std::string TimeUtil::FormatZero(int n) { return n <= 9 ? "0" + std::to_string(n) : std::to_string(n); }

// Minutes do not wrap at the hour: 75 gives " 01:15" and 3600 gives " 60:00".
std::string TimeUtil::FormatSecond(int s) { return " " + FormatZero(GetMin(s)) + ":" + FormatZero(GetSec(s)); }

DateTime TimeUtil::GetDateTime(std::int64_t ts, bool utc) {
  // In a zone 8 hours ahead of UTC in 1970, ts 0 gives 1970-01-01 08:00:00.
  if (!utc) return FromCivilSeconds(ts + EpochOffset());
  // GetTimeStamp adds the offset in force now, daylight hour included, so that hour has to come
  // off as well.
  std::int64_t dst = LocalTm(std::time(nullptr)).tm_isdst > 0 ? 3600 : 0;
  return FromCivilSeconds(ts - EpochOffset() - dst);
}

std::string TimeUtil::GetDateStr(std::int64_t ts) {
  DateTime d = GetDateTime(ts, false);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buffer;
}

std::string TimeUtil::GetDateStrByTimeDt(std::int64_t dt) {
  if (dt < 0) return "00:00:00";
  // 3725 gives "01 : 02 : 05" and 90000 gives "25 : 00 : 00".
  return TwoDigits(dt / 3600) + " : " + TwoDigits(dt / 60 % 60) + " : " + TwoDigits(dt % 60);
}
