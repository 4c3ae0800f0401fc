#pragma once
// Unix time stamps, local dates as text and countdown texts, from the
// system clock and the process's time zone.
#include <cstdint>
#include <string>

/// A calendar date and time of day, in whichever zone the function that made it says.
struct DateTime {
  int year = 1970, month = 1, day = 1;  ///< month and day count from 1
  int hour = 0, minute = 0, second = 0;
  bool operator==(const DateTime&) const = default;
};

class TimeUtil {
 public:
  TimeUtil() = delete;

  /// UTC seconds since 1970-01-01, rounded.
  static std::int32_t GetUTCTimeStamp();
  /// UTC milliseconds since 1970-01-01.
  static std::int64_t GetUTCTimeMills();
  /// The local wall-clock time counted as if it were UTC, in seconds since 1970-01-01.
  static std::int32_t GetTimeStamp();
  /// The local date as "yyyyMMdd".
  static std::string GetToday();

  static int GetMin(int s) { return s / 60; }
  static int GetSec(int s) { return s % 60; }
  /// n as text, with a leading "0" when n <= 9.
  static std::string FormatZero(int n);
  /// " mm:ss" — note the leading space.
  static std::string FormatSecond(int s);

  /// 1970-01-01 in the local zone (utc false) plus ts seconds: the local
  /// wall clock of ts, at the zone's offset of 1970. With utc true, 1970-01-01
  /// local time taken to UTC plus ts, an hour less while the local zone is on
  /// daylight saving time: it turns a GetTimeStamp() value back into UTC.
  static DateTime GetDateTime(std::int64_t ts, bool utc);
  /// The local date of ts as "yyyy-MM-dd".
  static std::string GetDateStr(std::int64_t ts);
  /// "hh : mm : ss" of a duration in seconds (hours not wrapped at a day); "00:00:00" when negative.
  static std::string GetDateStrByTimeDt(std::int64_t dt);
};
