/*
 * Checks the calendar arithmetic of DateTime against fixed values: ticks to and from date fields,
 * leap years, sums with TimeSpan, text and the clock. Dates are plain values, so most tests stand
 * alone. The last one replaces the global clock and has to put it back, or later tests would see a
 * frozen time.
 */
#include "engine/core/date_time.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A tick is 100 ns counted from 0001-01-01, so a day has 864,000,000,000 of them. 2000-03-01 is 31
// + 29 = 60 days after New Year. Reading the fields back checks the reverse conversion too.
TEST(DateTimeTest, TicksOfKnownDates) {
  struct Case {
    int y, mo, d, h, mi, s;
    int64_t ticks;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0},
      {1, 1, 2, 0, 0, 0, 864'000'000'000},
      {1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000},
      {2000, 1, 1, 0, 0, 0, 630'822'816'000'000'000},
      {2000, 3, 1, 0, 0, 0, 630'822'816'000'000'000 + 60LL * 864'000'000'000},  // 2000 is a leap year
      {9999, 12, 31, 23, 59, 59, 3'155'378'975'990'000'000},
  };
  for (const auto& c : cases) {
    DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(t.Ticks(), c.ticks) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.mo);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.h);
    EXPECT_EQ(t.Minute(), c.mi);
    EXPECT_EQ(t.Second(), c.s);
  }
}

TEST(DateTimeTest, CalendarFieldsAcrossLeapYears) {
  EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
  EXPECT_EQ(DateTime(2023, 12, 31).DayOfYear(), 365);
  EXPECT_EQ(DateTime(2026, 12, 22).DayOfWeek(), DayOfWeek::Tuesday);
  EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), DayOfWeek::Monday);
  EXPECT_FALSE(DateTime::Create(2023, 2, 29));
  EXPECT_TRUE(DateTime::Create(2024, 2, 29));
  // 1900 divides by 100 but not by 400, so it has no 29 February.
  EXPECT_FALSE(DateTime::Create(1900, 2, 29));
  EXPECT_FALSE(DateTime::Create(2024, 13, 1));
  EXPECT_FALSE(DateTime::Create(2024, 1, 1, 24));
}

TEST(DateTimeTest, ArithmeticAcrossMidnightAndYear) {
  DateTime end(2026, 12, 31, 23, 59, 30);
  // 30 + 45 = 75 seconds carry over into the next minute, and with it into a new day, month and
  // year.
  DateTime next = end + TimeSpan::FromSeconds(45);
  EXPECT_EQ(next.ToString(), "2027-01-01 00:00:15");
  EXPECT_DOUBLE_EQ((next - end).TotalSeconds(), 45.0);
  EXPECT_LT(end, next);
  EXPECT_EQ(next - TimeSpan::FromSeconds(45), end);
  EXPECT_EQ(end.AddDays(1).Date(), DateTime(2027, 1, 1));
  // Results outside the range stop at its ends instead of wrapping. The INT64_MIN case below is
  // the most negative span there is and must end at the minimum too.
  EXPECT_EQ(DateTime::MaxValue() + TimeSpan::FromDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue() - TimeSpan::FromDays(1), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue() + TimeSpan(INT64_MIN), DateTime::MinValue());
}

// The text holds whole seconds, so the 750 ms are dropped and the parsed value equals the time
// without them.
TEST(DateTimeTest, ToStringParsesBackToTheSecond) {
  DateTime t(2026, 12, 22, 23, 20, 5, 750);
  EXPECT_EQ(t.ToString(), "2026-12-22 23:20:05");
  auto parsed = DateTime::Parse(t.ToString());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, DateTime(2026, 12, 22, 23, 20, 5));
  EXPECT_EQ(DateTime::Parse("0001-01-01 00:00:00"), DateTime());
}

// The format is strict: both parts, fixed separators, digits alone, nothing after the seconds, and
// a date that exists. 30 February, hour 24 and year 0 are refused like broken text.
TEST(DateTimeTest, ParseRejectsMalformedText) {
  for (const char* text : {"", "2026-12-22", "2026-12-22 23:20", "2026-12-22T23:20:05", "2026-13-22 23:20:05",
                           "2026-02-30 10:00:00", "2026-12-22 24:00:00", "2026-12-22 23:60:00",
                           "2026-12-22 23:20:5x", "2026-12-22 23:20:05 ", "+026-12-22 23:20:05",
                           "0000-01-01 00:00:00"})
    EXPECT_FALSE(DateTime::Parse(text)) << text;
}

TEST(DateTimeTest, NowOverrideFixesTheClock) {
  DateTime fixed(2030, 5, 6, 7, 8, 9);
  DateTime::SetNowOverride(fixed);
  EXPECT_EQ(DateTime::Now(), fixed);
  EXPECT_EQ(DateTime::UtcNow(), fixed);
  DateTime::SetNowOverride(std::nullopt);
  EXPECT_GT(DateTime::Now().Year(), 2020);
  // West of UTC this difference is positive, at most about 12 hours, so 15 leaves room in any time
  // zone.
  EXPECT_LT((DateTime::UtcNow() - DateTime::Now()).TotalHours(), 15.0);
}

}  // namespace
}  // namespace engine
