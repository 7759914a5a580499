/*
 * Converts between a tick count and calendar fields, and reads the system clock. Civil dates
 * become ticks through TicksOf and DaysFromCivil; the date getters go back through CivilFromDays,
 * while the time getters need just division and remainder. The two day helpers count from 1970 and
 * ticks from year 1, so the offset between them is added on the way in and taken off on the way
 * out. The sole mutable shared state is the override of the current time, which a mutex guards.
 */
#include "engine/core/date_time.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
constexpr int64_t kDaysFrom0001To1970 = 719'162;

std::mutex override_mutex;
std::optional<DateTime> now_override;

// Days since 1970-01-01 of a civil date, and back (H. Hinnant's algorithms, valid for the whole range).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day last: 2024-02-29 becomes year 2023,
  // day 365 counted from 0.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 to round down and keep
  // yoe in 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 2024-02-29, era 5 and doe 8765 give 730485 + 8765 - 719468 = 19782 days since 1970.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. The last term matters on the final day of an
  // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp runs from 0 for March to 11 for February; the last two values belong to the next calendar
  // year, hence the added 1 in the year below.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

int64_t TicksOf(int year, int month, int day, int hour, int minute, int second, int ms) {
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                       kDaysFrom0001To1970;
  return days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
         second * TimeSpan::kTicksPerSecond + ms * TimeSpan::kTicksPerMillisecond;
}

DateTime FromSystemClock(bool local) {
  const auto now = std::chrono::system_clock::now();
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1'000'000);
  const int64_t micros = sinceEpoch % 1'000'000;
  std::tm parts{};
  if (local)
    localtime_r(&seconds, &parts);
  else
    gmtime_r(&seconds, &parts);
  // A leap second may be reported as 60; it is held at 59 so that it can't spill into the next
  // minute.
  const int64_t ticks = TicksOf(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                                parts.tm_min, std::min(parts.tm_sec, 59), 0);
  // One tick is 100 ns, so a microsecond is 10 ticks.
  return DateTime(ticks + micros * 10);
}

bool ReadDigits(std::string_view text, size_t pos, size_t count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    // Digits alone pass, so signs and spaces inside a field make the parse fail.
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}
}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  year = std::clamp(year, 1, 9999);
  month = std::clamp(month, 1, 12);
  // Year and month must be clamped first: DaysInMonth gives 0 for a bad month, which would hand
  // std::clamp an upper bound below its lower one. With 2023-02-31 the day becomes 28.
  day = std::clamp(day, 1, DaysInMonth(year, month));
  ticks_ = TicksOf(year, month, day, std::clamp(hour, 0, 23), std::clamp(minute, 0, 59),
                   std::clamp(second, 0, 59), std::clamp(millisecond, 0, 999));
}

std::optional<DateTime> DateTime::Create(int year, int month, int day, int hour, int minute, int second,
                                         int millisecond) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return std::nullopt;
  return DateTime(year, month, day, hour, minute, second, millisecond);
}

DateTime DateTime::MaxValue() { return DateTime(kMaxTicks); }

void DateTime::SetNowOverride(std::optional<DateTime> now) {
  std::lock_guard lock(override_mutex);
  now_override = now;
}

DateTime DateTime::Now() {
  {
    // The lock covers just the override and is released before the system clock is read.
    std::lock_guard lock(override_mutex);
    if (now_override) return *now_override;
  }
  return FromSystemClock(true);
}

DateTime DateTime::UtcNow() {
  {
    std::lock_guard lock(override_mutex);
    if (now_override) return *now_override;
  }
  return FromSystemClock(false);
}

DateTime::Parts DateTime::Civil() const {
  Parts p{};
  CivilFromDays(ticks_ / TimeSpan::kTicksPerDay - kDaysFrom0001To1970, p.year, p.month, p.day);
  return p;
}

int DateTime::Year() const { return Civil().year; }
int DateTime::Month() const { return Civil().month; }
int DateTime::Day() const { return Civil().day; }
int DateTime::Hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000); }

int DateTime::DayOfYear() const {
  const Parts p = Civil();
  // Counted from 1 January of the same year, plus 1: 2024-03-01 is 60 days later, so day 61.
  return static_cast<int>(DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) -
                          DaysFromCivil(p.year, 1, 1)) + 1;
}

DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<engine::DayOfWeek>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay); }
TimeSpan DateTime::TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }

DateTime DateTime::operator+(TimeSpan span) const {
  const int64_t delta = span.Ticks();
  // The limit is compared with a difference instead of the sum, which could overflow before it was
  // tested.
  if (delta > 0 && ticks_ > kMaxTicks - delta) return MaxValue();
  if (delta < 0 && ticks_ <= -(delta + 1)) return MinValue();  // not -delta: it overflows for the most negative span
  return DateTime(ticks_ + delta);
}

std::string DateTime::ToString() const {
  const Parts p = Civil();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, Hour(), Minute(),
                Second());
  return buffer;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  // The length is tested first, which makes the fixed indexes after it valid.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  int year, month, day, hour, minute, second;
  if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day) ||
      !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second))
    return std::nullopt;
  // Create rejects impossible dates where the constructor would clamp them: "2023-02-30 00:00:00"
  // gives nullopt, not the 28th.
  return Create(year, month, day, hour, minute, second);
}

}  // namespace engine
