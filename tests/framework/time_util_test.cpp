#include "client/framework/time_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  std::int64_t before = std::time(nullptr);
  std::int64_t seconds = TimeUtil::GetUTCTimeStamp();
  std::int64_t millis = TimeUtil::GetUTCTimeMills();
  std::int64_t local = TimeUtil::GetTimeStamp();
  std::int64_t after = std::time(nullptr);
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after + 1);
  EXPECT_GE(millis / 1000, before);
  EXPECT_LE(millis / 1000, after);
  EXPECT_GE(local - 8 * 3600, before);
  EXPECT_LE(local - 8 * 3600, after);
  EXPECT_NEAR(static_cast<double>(GameTools::GetTimeStamp(true)), static_cast<double>(seconds), 1);
  EXPECT_NEAR(static_cast<double>(GameTools::GetTimeStamp(false)), static_cast<double>(millis), 1000);
  EXPECT_THAT(TimeUtil::GetToday(), MatchesRegex("20[0-9]{6}"));
  std::string dashed = TimeUtil::GetDateStr(after);
  EXPECT_EQ(TimeUtil::GetToday(), dashed.substr(0, 4) + dashed.substr(5, 2) + dashed.substr(8, 2));
}

}  // namespace
