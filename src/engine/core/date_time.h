#pragma once
// A calendar date and time of day in ticks of 100 ns since 0001-01-01 00:00:00 (proleptic Gregorian).
// There is no time zone attached: Now() is the local wall clock, UtcNow() is UTC. Text form is
// "yyyy-MM-dd HH:mm:ss" (general date, long time: "2026-12-22 23:20:05"); Parse reads that back.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/time_span.h"

namespace engine {

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  constexpr DateTime() = default;                            // 0001-01-01 00:00:00
  constexpr explicit DateTime(int64_t ticks) : ticks_(ticks) {}
  // Out-of-range parts are clamped (month 1..12, day to the month's length, ...); use Create to check.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
  static std::optional<DateTime> Create(int year, int month, int day, int hour = 0, int minute = 0,
                                        int second = 0, int millisecond = 0);  // nullopt when a part is invalid

  static DateTime Now();     // local wall clock (or the test override)
  static DateTime UtcNow();  // UTC (or the test override)
  static void SetNowOverride(std::optional<DateTime> now);  // fixes both Now and UtcNow; nullopt = real clock
  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue();                               // 9999-12-31 23:59:59.9999999

  constexpr int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;         // 1..12
  int Day() const;           // 1..31
  int Hour() const;          // 0..23
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfYear() const;     // 1..366
  engine::DayOfWeek DayOfWeek() const;
  DateTime Date() const;     // the same day at 00:00:00
  TimeSpan TimeOfDay() const;

  DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
  DateTime AddMinutes(double minutes) const { return *this + TimeSpan::FromMinutes(minutes); }
  DateTime AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
  DateTime AddDays(double days) const { return *this + TimeSpan::FromDays(days); }

  std::string ToString() const;                                 // "yyyy-MM-dd HH:mm:ss"
  static std::optional<DateTime> Parse(std::string_view text);  // reads ToString() output; nullopt otherwise

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for an invalid month

  DateTime operator+(TimeSpan span) const;  // clamped to MinValue..MaxValue
  DateTime operator-(TimeSpan span) const { return *this + -span; }
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
  constexpr auto operator<=>(const DateTime&) const = default;

 private:
  struct Parts {
    int year, month, day;
  };
  Parts Civil() const;
  int64_t ticks_ = 0;
};

}  // namespace engine
