#include "client/framework/time_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "client/framework/game_tools.h"

using ::testing::MatchesRegex;

namespace {

/// Sets the process's time zone (a POSIX TZ rule) for one test.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* rule) {
    if (const char* old = std::getenv("TZ")) mOld = old;
    setenv("TZ", rule, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (mOld)
      setenv("TZ", mOld->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> mOld;
};

constexpr std::int64_t kMidnightUtc8 = 1699977600;  // 2023-11-14 16:00:00 UTC

TEST(TimeUtil, CountdownTexts) {
  struct Case {
    int seconds;
    const char* formatSecond;
  } cases[] = {{75, " 01:15"}, {0, " 00:00"}, {600, " 10:00"}, {3599, " 59:59"}, {6000, " 100:00"}};
  for (const Case& c : cases) EXPECT_EQ(TimeUtil::FormatSecond(c.seconds), c.formatSecond) << c.seconds;

  struct Span {
    std::int64_t seconds;
    const char* text;
  } spans[] = {{3725, "01 : 02 : 05"}, {0, "00 : 00 : 00"}, {-1, "00:00:00"}, {90061, "25 : 01 : 01"}};
  for (const Span& s : spans) EXPECT_EQ(TimeUtil::GetDateStrByTimeDt(s.seconds), s.text) << s.seconds;

  EXPECT_EQ(TimeUtil::FormatZero(9), "09");
  EXPECT_EQ(TimeUtil::FormatZero(10), "10");
  EXPECT_EQ(TimeUtil::GetMin(125), 2);
  EXPECT_EQ(TimeUtil::GetSec(125), 5);
}

TEST(GameTools, DaysBetweenStampsCountMidnightsOfUtcPlusEight) {
  struct Case {
    std::int64_t t1, t2;
    int days;
  } cases[] = {
      {kMidnightUtc8 - 300, kMidnightUtc8 + 300, 1},      // ten minutes across 16:00 UTC
      {kMidnightUtc8 - 900, kMidnightUtc8 - 300, 0},      // same day
      {kMidnightUtc8, kMidnightUtc8 + 86399, 0},          // first and last second of one day
      {kMidnightUtc8 + 300, kMidnightUtc8 - 300, -1},     // backwards
      {kMidnightUtc8 - 1, kMidnightUtc8 + 7 * 86400, 8},  // a week and a second
      {-1, kMidnightUtc8, -1},                            // never
  };
  for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0"}) {
    ScopedTimeZone tz(zone);
    for (const Case& c : cases) EXPECT_EQ(GameTools::GetTimesDtDays(c.t1, c.t2), c.days) << zone << " " << c.t1;
  }
}

TEST(TimeUtil, LocalDatesUseTheZonesOffset) {
  ScopedTimeZone tz("CST-8");
  EXPECT_EQ(TimeUtil::GetDateTime(0, false), (DateTime{1970, 1, 1, 8, 0, 0}));
  EXPECT_EQ(TimeUtil::GetDateTime(kMidnightUtc8, false), (DateTime{2023, 11, 15, 0, 0, 0}));
  EXPECT_EQ(GameTools::ConvertIntDateTime(kMidnightUtc8 + 3661), (DateTime{2023, 11, 15, 1, 1, 1}));
  EXPECT_EQ(TimeUtil::GetDateStr(kMidnightUtc8 - 1), "2023-11-14");
  EXPECT_EQ(TimeUtil::GetDateStr(kMidnightUtc8), "2023-11-15");
  // A local stamp (wall clock counted as UTC) goes back to UTC.
  EXPECT_EQ(TimeUtil::GetDateTime(kMidnightUtc8 + 8 * 3600, true), (DateTime{2023, 11, 14, 16, 0, 0}));
}

TEST(TimeUtil, UtcDatesLoseAnHourMoreWhileTheZoneIsOnSummerTime) {
  // Summer time from 2 January to 1 January, so 1970-01-01 is winter time and today is summer time.
  ScopedTimeZone tz("XST-8XDT,J2/0,J365/25");
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (local.tm_isdst <= 0) GTEST_SKIP() << "1 January: the zone is on winter time today";
  EXPECT_EQ(TimeUtil::GetDateTime(kMidnightUtc8 + 9 * 3600, true), (DateTime{2023, 11, 14, 16, 0, 0}));
  EXPECT_EQ(TimeUtil::GetDateTime(kMidnightUtc8, false), (DateTime{2023, 11, 15, 0, 0, 0}));  // 1970's offset
  // So GetTimeStamp, which counts today's offset, turns back into the UTC time of now.
  std::int64_t stamp = TimeUtil::GetTimeStamp();
  DateTime back = TimeUtil::GetDateTime(stamp, true);
  std::tm utc{};
  gmtime_r(&now, &utc);
  EXPECT_EQ(back.hour, utc.tm_hour);
  EXPECT_EQ(back.day, utc.tm_mday);
}

TEST(TimeUtil, StampsFollowTheSystemClock) {
  ScopedTimeZone tz("CST-8");
  // Each stamp is bracketed by the clock read just before and after it, so a loaded machine
  // that stalls between two calls cannot fail the check.
  auto nowMillis = [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  };
  auto bracket = [&](auto stamp, std::int64_t unit, std::int64_t offset) {
    std::int64_t before = nowMillis();
    std::int64_t value = static_cast<std::int64_t>(stamp()) - offset;
    std::int64_t after = nowMillis();
    // Seconds may be rounded to the nearest or cut down: allow one unit below or above.
    EXPECT_GE(value * unit, before - unit);
    EXPECT_LE(value * unit, after + unit);
  };
  bracket([] { return TimeUtil::GetUTCTimeStamp(); }, 1000, 0);
  bracket([] { return TimeUtil::GetUTCTimeMills(); }, 1, 0);
  bracket([] { return TimeUtil::GetTimeStamp(); }, 1000, 8 * 3600);
  bracket([] { return GameTools::GetTimeStamp(true); }, 1000, 0);
  bracket([] { return GameTools::GetTimeStamp(false); }, 1, 0);
  EXPECT_THAT(TimeUtil::GetToday(), MatchesRegex("20[0-9]{6}"));
  // Read the day twice around the stamp so a midnight between the calls cannot split them.
  std::string today;
  std::string dashed;
  do {
    today = TimeUtil::GetToday();
    dashed = TimeUtil::GetDateStr(std::time(nullptr));
  } while (today != TimeUtil::GetToday());
  EXPECT_EQ(today, dashed.substr(0, 4) + dashed.substr(5, 2) + dashed.substr(8, 2));
}

}  // namespace
