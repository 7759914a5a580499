/*
 * Converts between ticks and day, hour, minute and second parts, fractional totals and text. The
 * factories that take a double share FromUnits, which rounds and saturates. ToString drops what is
 * below a second, and Parse walks the same two text forms with ReadNumber, so a span written and
 * read back loses only its sub-second part.
 */
#include "engine/core/time_span.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {
namespace {
// Rounds to the nearest tick, halves away from zero: FromSeconds(1.5) gives 15,000,000 ticks.
TimeSpan FromUnits(double value, int64_t ticksPerUnit) {
  const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
  // Only NaN differs from itself. It would fail both range tests below and reach the cast, which
  // is undefined for it, so it becomes a zero span.
  if (!(ticks == ticks)) return TimeSpan();
  // Saturate instead of overflowing: a garbage duration from a file must not become undefined behaviour.
  if (ticks >= 9.2e18) return TimeSpan(std::numeric_limits<int64_t>::max());
  // -max, not min: the span must still be negatable.
  if (ticks <= -9.2e18) return TimeSpan(-std::numeric_limits<int64_t>::max());
  // Both bounds lie just inside the int64_t limit of about 9.223e18, so the cast is in range.
  return TimeSpan(static_cast<int64_t>(ticks));
}

// Reads 1..maxDigits decimal digits at text[pos]; advances pos.
std::optional<int64_t> ReadNumber(std::string_view text, size_t& pos, size_t maxDigits) {
  size_t start = pos;
  int64_t value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < maxDigits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == start) return std::nullopt;
  // A digit left over means the number is too long: with maxDigits 2, "123" is refused, not read
  // as 12.
  if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') return std::nullopt;
  return value;
}
}  // namespace

// The tick constants are int64_t, so the products are 64-bit. Parts may exceed their clock range:
// 90 minutes reads back as 1 hour 30 minutes.
TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : ticks_(hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond +
             milliseconds * kTicksPerMillisecond) {}

TimeSpan TimeSpan::FromMilliseconds(double ms) { return FromUnits(ms, kTicksPerMillisecond); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return FromUnits(seconds, kTicksPerSecond); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return FromUnits(minutes, kTicksPerMinute); }
TimeSpan TimeSpan::FromHours(double hours) { return FromUnits(hours, kTicksPerHour); }
TimeSpan TimeSpan::FromDays(double days) { return FromUnits(days, kTicksPerDay); }

int TimeSpan::Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
// Division and % truncate toward zero, so each part carries the span's sign: -90 minutes gives
// Hours() -1 and Minutes() -30.
int TimeSpan::Hours() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
int TimeSpan::Minutes() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
int TimeSpan::Seconds() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }
int TimeSpan::Milliseconds() const { return static_cast<int>((ticks_ / kTicksPerMillisecond) % 1000); }
// The totals express the whole span in one unit, fraction included: 90 minutes gives TotalHours()
// 1.5.
double TimeSpan::TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
double TimeSpan::TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
double TimeSpan::TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
double TimeSpan::TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
double TimeSpan::TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

std::string TimeSpan::ToString() const {
  // Work on the magnitude in unsigned arithmetic so the most negative span does not overflow.
  const bool negative = ticks_ < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  const uint64_t totalSeconds = magnitude / kTicksPerSecond;
  const uint64_t days = totalSeconds / 86400;
  // Each part is cut from the total seconds: 93784 gives 1 day and 2, 3 and 4, printed as
  // "1.02:03:04".
  const unsigned hours = static_cast<unsigned>(totalSeconds / 3600 % 24);
  const unsigned minutes = static_cast<unsigned>(totalSeconds / 60 % 60);
  const unsigned seconds = static_cast<unsigned>(totalSeconds % 60);
  char buffer[48];
  if (days > 0)
    std::snprintf(buffer, sizeof buffer, "%s%llu.%02u:%02u:%02u", negative ? "-" : "",
                  static_cast<unsigned long long>(days), hours, minutes, seconds);
  else
    std::snprintf(buffer, sizeof buffer, "%s%02u:%02u:%02u", negative ? "-" : "", hours, minutes, seconds);
  return buffer;
}

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && text[pos] == '-') {
    negative = true;
    ++pos;
  }
  int64_t days = 0;
  // Days or hours, not known until the next character is seen, hence eight digits. In "1.02:03:04"
  // it becomes the days; in "02:03:04" it stays the hours.
  auto first = ReadNumber(text, pos, 8);
  if (!first) return std::nullopt;
  int64_t hours = *first;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    days = *first;
    auto h = ReadNumber(text, pos, 2);
    if (!h) return std::nullopt;
    hours = *h;
  }
  if (pos >= text.size() || text[pos] != ':') return std::nullopt;
  ++pos;
  auto minutes = ReadNumber(text, pos, 2);
  if (!minutes || pos >= text.size() || text[pos] != ':') return std::nullopt;
  ++pos;
  auto seconds = ReadNumber(text, pos, 2);
  // The text must end here, so trailing spaces or a fraction such as "00:00:01.5" are refused.
  if (!seconds || pos != text.size()) return std::nullopt;
  // Hours stop at 23 even without a day part: 24 hours must be written "1.00:00:00".
  if (hours > 23 || *minutes > 59 || *seconds > 59) return std::nullopt;
  const int64_t within_day = hours * kTicksPerHour + *minutes * kTicksPerMinute + *seconds * kTicksPerSecond;
  // Eight digits of days reach past the largest span (10675199 days): refuse rather than overflow.
  if (days > (std::numeric_limits<int64_t>::max() - within_day) / kTicksPerDay) return std::nullopt;
  const int64_t ticks = days * kTicksPerDay + within_day;
  // The sign covers the whole span: "-1.02:00:00" is minus 26 hours.
  return TimeSpan(negative ? -ticks : ticks);
}

}  // namespace engine
