// Calendar date and time with a kind (unspecified, UTC, local), counted in 100-ns ticks
// from 0001-01-01 00:00:00. Local times use the engine clock's time zone (fixed offset, which
// tests can set). The text form is ISO 8601 round trip: "2026-12-26T10:37:42.1234567+08:00"
// for local times, a trailing "Z" for UTC, no suffix for unspecified times; parsing takes
// 0 to 7 fractional digits.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct TimeSpan {
  int64_t ticks = 0;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = TicksPerSecond * 86400;
  double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks) / 10'000; }
  double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
  double TotalHours() const { return TotalSeconds() / 3600; }
  int64_t Days() const { return ticks / TicksPerDay; }
  auto operator<=>(const TimeSpan&) const = default;
  static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * TicksPerSecond)}; }
};

class DateTime {
 public:
  DateTime() = default;  // MinValue
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime MinValue() { return {}; }
  static DateTime UtcNow();
  static DateTime Now();
  static DateTime Today();  // local midnight of today, kind Local
  static DateTime FromUnixMs(int64_t ms, DateTimeKind kind = DateTimeKind::Utc);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfYear() const;  // 1..366
  int DayOfWeek() const;  // 0 = Sunday
  DateTime Date() const;  // midnight of the same day, same kind
  bool IsLeapYear() const;
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  DateTime AddTicks(int64_t t) const { return FromTicks(ticks_ + t, kind_); }
  DateTime AddSeconds(double s) const { return AddTicks(static_cast<int64_t>(s * TimeSpan::TicksPerSecond)); }
  DateTime AddMilliseconds(double ms) const { return AddTicks(static_cast<int64_t>(ms * 10'000)); }
  DateTime AddMinutes(double m) const { return AddSeconds(m * 60); }
  DateTime AddHours(double h) const { return AddSeconds(h * 3600); }
  DateTime AddDays(double d) const { return AddSeconds(d * 86400); }
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  // Seconds since 1970-01-01 UTC; an unspecified time is taken as UTC.
  int64_t ToUnixSeconds() const;
  int64_t ToUnixMs() const;

  TimeSpan operator-(const DateTime& o) const { return {ticks_ - o.ticks_}; }
  DateTime operator+(TimeSpan s) const { return AddTicks(s.ticks); }
  bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
  auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

  std::string ToIsoString() const;
  static std::optional<DateTime> ParseIso(std::string_view text);
  // "yyyy-MM-dd HH:mm:ss"
  std::string ToString() const;

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};
