/*
 * Converts a tick count to and from calendar fields, Unix time, local time and ISO text. Dividing
 * ticks_ by kTicksPerDay gives a day number, which CivilFromDays splits into a date and
 * DaysFromCivil builds again; the remainder is the time of day. Arithmetic and zone shifts go
 * through FromTicks, which stops at tick 0. kind_ steers when the local offset is applied and
 * which suffix the ISO text gets.
 */
#include "framework/core/DateTime.h"

#include <cstdio>

#include "engine/core/Time.h"

namespace {

constexpr int64_t kTicksPerSecond = TimeSpan::TicksPerSecond;
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;

// Days from 0001-01-01 to y-m-d (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  // January and February count as months 10 and 11 of the previous year, which puts the leap day
  // at the end of the counted year.
  y -= m <= 2;
  // Subtracting 399 first makes the division round down for negative years, so yoe stays in
  // 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day within a year that starts on 1 March; (153 * n + 2) / 5 is the number of days before month
  // n. April is n = 1 and gives 155 / 5 = 31, the length of March.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // For 0001-01-01 the year becomes 0 and doy is 306, so the result is 306 - 719468 + 719162 = 0.
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // era*146097 + doe - 719468 counts from 1970-01-01; 0001-01-01 is 719162 days before it.
  return era * 146097 + doe - 719468 + 719162;
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
  // Moves the origin to 0000-03-01, so day 0 becomes z = 306. The steps below then give yoe 0, doy
  // 306 and mp 10, which is day 1 of month 1 in year 1.
  int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365, with the terms for 4, 100 and 400 years;
  // without them the last days of a leap year would fall into the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that DaysFromCivil took them from.
  y = static_cast<int>(yy + (m <= 2));
}

const int64_t kUnixEpochTicks = DaysFromCivil(1970, 1, 1) * kTicksPerDay;

int64_t LocalOffsetTicks() { return static_cast<int64_t>(engine::Clock::UtcOffsetMinutes()) * 60 * kTicksPerSecond; }

}  // namespace

// Adds the fields up without checking them, so hour 24 becomes midnight of the next day. ParseIso
// checks its fields before it calls this.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : ticks_(DaysFromCivil(year, month, day) * kTicksPerDay +
             (static_cast<int64_t>(hour) * 3600 + minute * 60 + second) * kTicksPerSecond +
             static_cast<int64_t>(millisecond) * 10'000),
      kind_(kind) {}

DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind) {
  DateTime d;
  // Times before 0001-01-01 become that date, so the Add methods and zone shifts cannot produce
  // negative ticks, on which the divisions and remainders below rely.
  d.ticks_ = ticks < 0 ? 0 : ticks;
  d.kind_ = kind;
  return d;
}

DateTime DateTime::FromUnixMs(int64_t ms, DateTimeKind kind) {
  DateTime utc = FromTicks(kUnixEpochTicks + ms * 10'000, DateTimeKind::Utc);
  if (kind == DateTimeKind::Local) return utc.ToLocalTime();
  // Keeps the UTC clock reading and drops only the kind.
  if (kind == DateTimeKind::Unspecified) return FromTicks(utc.ticks_, DateTimeKind::Unspecified);
  return utc;
}

DateTime DateTime::UtcNow() { return FromUnixMs(engine::Clock::NowUnixMs(), DateTimeKind::Utc); }
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::Today() { return Now().Date(); }

namespace {
struct Civil {
  int y, m, d;
};
Civil CivilOf(int64_t ticks) {
  Civil c{};
  CivilFromDays(ticks / kTicksPerDay, c.y, c.m, c.d);
  return c;
}
}  // namespace

int DateTime::Year() const { return CivilOf(ticks_).y; }
int DateTime::Month() const { return CivilOf(ticks_).m; }
int DateTime::Day() const { return CivilOf(ticks_).d; }
int DateTime::Hour() const { return static_cast<int>((ticks_ % kTicksPerDay) / (3600 * kTicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>((ticks_ % (3600 * kTicksPerSecond)) / (60 * kTicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>((ticks_ % (60 * kTicksPerSecond)) / kTicksPerSecond); }
int DateTime::Millisecond() const { return static_cast<int>((ticks_ % kTicksPerSecond) / 10'000); }
int DateTime::DayOfYear() const {
  Civil c = CivilOf(ticks_);
  // Difference in whole days from 1 January of the same year, plus 1 so that 1 January is day 1.
  return static_cast<int>(ticks_ / kTicksPerDay - DaysFromCivil(c.y, 1, 1)) + 1;
}
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7); }  // 0001-01-01 was a Monday
DateTime DateTime::Date() const { return FromTicks(ticks_ - ticks_ % kTicksPerDay, kind_); }
bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
bool DateTime::IsLeapYear() const { return IsLeapYear(Year()); }
int DateTime::DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Month 0 or 13 gives 0 days instead of reading outside the table.
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // An unspecified time is taken as local here, although ToUnixMs takes it as UTC.
  return FromTicks(ticks_ - LocalOffsetTicks(), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  // An unspecified time is taken as UTC here, the opposite of ToUniversalTime, so calling both on
  // the same unspecified value shifts it in opposite directions.
  return FromTicks(ticks_ + LocalOffsetTicks(), DateTimeKind::Local);
}

int64_t DateTime::ToUnixMs() const {
  int64_t utcTicks = kind_ == DateTimeKind::Local ? ticks_ - LocalOffsetTicks() : ticks_;
  int64_t d = utcTicks - kUnixEpochTicks;
  // Rounds down on both sides of the epoch: one tick before 1970 gives -1 ms, where plain division
  // would give 0.
  return d >= 0 ? d / 10'000 : -((-d + 9'999) / 10'000);
}

int64_t DateTime::ToUnixSeconds() const {
  int64_t ms = ToUnixMs();
  // Rounds down again: -1500 ms gives -(2499 / 1000) = -2 s.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::string DateTime::ToIsoString() const {
  Civil c = CivilOf(ticks_);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", c.y, c.m, c.d, Hour(), Minute(), Second(),
                static_cast<long long>(ticks_ % kTicksPerSecond));
  std::string out = buf;
  if (kind_ == DateTimeKind::Utc) {
    out += "Z";
  } else if (kind_ == DateTimeKind::Local) {
    int off = engine::Clock::UtcOffsetMinutes();
    char sign = off < 0 ? '-' : '+';
    // The sign is written separately, because -210 minutes would otherwise put a minus on both
    // parts; this way it prints "-03:30".
    if (off < 0) off = -off;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, off / 60, off % 60);
    out += buf;
  }
  return out;
}

std::string DateTime::ToString() const {
  Civil c = CivilOf(ticks_);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.y, c.m, c.d, Hour(), Minute(), Second());
  return buf;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view s) {
  // Reads exactly len digits and refuses signs and spaces. The length is tested first, so a short
  // text fails instead of being read past its end.
  auto num = [&](size_t pos, size_t len, int& out) {
    if (pos + len > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + len; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  int y, mo, d, h = 0, mi = 0, se = 0;
  if (!num(0, 4, y) || s.size() < 10 || s[4] != '-' || !num(5, 2, mo) || s[7] != '-' || !num(8, 2, d)) return std::nullopt;
  // Year 0 is refused because ticks start at year 1.
  if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || y < 1) return std::nullopt;
  size_t p = 10;
  int64_t frac = 0;
  if (p < s.size() && (s[p] == 'T' || s[p] == ' ')) {
    // A time needs at least hours and minutes; the seconds are optional, and a fraction is read
    // after them.
    if (!num(p + 1, 2, h) || s.size() < p + 6 || s[p + 3] != ':' || !num(p + 4, 2, mi)) return std::nullopt;
    p += 6;
    if (p < s.size() && s[p] == ':') {
      if (!num(p + 1, 2, se)) return std::nullopt;
      p += 3;
    }
    if (h > 23 || mi > 59 || se > 59) return std::nullopt;
    if (p < s.size() && s[p] == '.') {
      ++p;
      int digits = 0;
      while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        // Digits after the seventh are skipped, not rounded, as one tick is the smallest step.
        if (digits < 7) {
          frac = frac * 10 + (s[p] - '0');
          ++digits;
        }
        ++p;
      }
      if (digits == 0) return std::nullopt;
      // Pads to seven digits so that frac counts ticks: ".5" becomes 5,000,000.
      for (; digits < 7; ++digits) frac *= 10;
    }
  }
  DateTime base(y, mo, d, h, mi, se, 0, DateTimeKind::Unspecified);
  // Added directly because the constructor takes nothing finer than milliseconds.
  base.ticks_ += frac;
  if (p == s.size()) return base;
  if (s[p] == 'Z' && p + 1 == s.size()) {
    base.kind_ = DateTimeKind::Utc;
    return base;
  }
  if ((s[p] == '+' || s[p] == '-') && s.size() == p + 6 && s[p + 3] == ':') {
    int oh, om;
    if (!num(p + 1, 2, oh) || !num(p + 4, 2, om)) return std::nullopt;
    // The offset is subtracted to reach UTC: 10:37 with +08:00 is 02:37 UTC.
    int64_t off = (static_cast<int64_t>(oh) * 60 + om) * 60 * kTicksPerSecond * (s[p] == '-' ? -1 : 1);
    // A time with an offset is read as the local time it denotes in this time zone.
    DateTime utc = FromTicks(base.ticks_ - off, DateTimeKind::Utc);
    return utc.ToLocalTime();
  }
  // Any other text left after the date or time makes the whole parse fail.
  return std::nullopt;
}
