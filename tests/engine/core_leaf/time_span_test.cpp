/*
 * Checks TimeSpan's parsing, printing and unit conversions with tables of fixed values, including
 * the ends of the 64-bit tick range. Spans are plain values, so the tests share no state and need
 * no setup.
 */
#include "engine/core/time_span.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// An empty seconds entry means the text must be refused. Accepted text is
// [-][days.]hours:minutes:seconds; "2.03:00:00" is 2 * 86400 + 3 * 3600 = 183600 seconds.
TEST(TimeSpanTest, ParseTable) {
  struct Case {
    const char* text;
    std::optional<int64_t> seconds;
  };
  const Case cases[] = {
      {"00:00:00", 0},         {"01:02:03", 3723},     {"23:59:59", 86399},   {"1:2:3", 3723},
      {"2.03:00:00", 183600},  {"-00:00:10", -10},     {"24:00:00", {}},      {"00:60:00", {}},
      {"00:00:60", {}},        {"00:00", {}},          {"", {}},              {"aa:bb:cc", {}},
      {"01:02:03 ", {}},       {" 01:02:03", {}},      {"01:002:03", {}},     {"1.24:00:00", {}},
      {"01:02:03:04", {}},     {"01::03", {}},
      // The largest span there is, and one day past it (which overflowed the tick count).
      {"10675199.02:48:05", 922337203685},  {"-10675199.02:48:05", -922337203685},
      {"10675200.00:00:00", {}},            {"99999999.23:59:59", {}},
  };
  for (const auto& c : cases) {
    auto span = TimeSpan::Parse(c.text);
    // Both sides must agree on whether there is a value before either one is read.
    ASSERT_EQ(span.has_value(), c.seconds.has_value()) << c.text;
    if (span) {
      EXPECT_EQ(span->Ticks(), *c.seconds * TimeSpan::kTicksPerSecond) << c.text;
    }
  }
}

// Fractions are cut, not rounded: 3723.9 s prints as 01:02:03. The way back is therefore compared
// as text, not as a span.
TEST(TimeSpanTest, ToStringRoundTrips) {
  const std::pair<TimeSpan, const char*> cases[] = {
      {TimeSpan::FromSeconds(0), "00:00:00"},
      {TimeSpan::FromSeconds(3723.9), "01:02:03"},
      {TimeSpan(1, 2, 3, 4), "1.02:03:04"},
      {TimeSpan::FromSeconds(-90), "-00:01:30"},
  };
  for (const auto& [span, text] : cases) {
    EXPECT_EQ(span.ToString(), text);
    auto back = TimeSpan::Parse(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->ToString(), text);
  }
  // INT64_MIN has no positive counterpart in 64 bits, so printing cannot simply negate it.
  EXPECT_FALSE(TimeSpan(INT64_MIN).ToString().empty());
}

TEST(TimeSpanTest, UnitsAndParts) {
  // 90.5 minutes are 1 h 30 min 30 s: Hours, Minutes and Seconds give these parts, while
  // TotalSeconds gives the whole span.
  TimeSpan span = TimeSpan::FromMinutes(90.5);
  EXPECT_DOUBLE_EQ(span.TotalSeconds(), 5430.0);
  EXPECT_EQ(span.Hours(), 1);
  EXPECT_EQ(span.Minutes(), 30);
  EXPECT_EQ(span.Seconds(), 30);
  EXPECT_EQ(TimeSpan::FromMilliseconds(1.5).Ticks(), 15'000);
  // Values too large for the tick count stop at its limits instead of overflowing in the cast.
  EXPECT_EQ(TimeSpan::FromSeconds(1e30).Ticks(), INT64_MAX);
  EXPECT_EQ(TimeSpan::FromSeconds(-1e30).Ticks(), -INT64_MAX);  // still negatable
}

}  // namespace
}  // namespace engine
