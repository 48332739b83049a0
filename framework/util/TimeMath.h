// Calendar arithmetic shared by the time helpers: integer division rounding halves to the
// even neighbour, and day numbers of proleptic Gregorian dates counted from 1970-01-01.
#pragma once

#include <cstdint>

namespace timemath {

// Ticks (100 ns) from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;

// num / den (den > 0) rounded to the nearest integer, halves to the even one.
constexpr int64_t RoundDivHalfEven(int64_t num, int64_t den) {
  int64_t q = num / den;
  int64_t r = num % den;
  if (r < 0) {  // floor division
    r += den;
    --q;
  }
  int64_t twice = 2 * r;
  if (twice > den || (twice == den && (q % 2 != 0))) ++q;
  return q;
}

// Days from 1970-01-01 to the given date (negative before it).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace timemath
