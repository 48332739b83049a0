/*
 * Sets the clock to chosen instants and zones and checks the time helpers against it. A test calls
 * At with Unix milliseconds and a zone offset, often built by LocalMs from a local reading, and
 * then calls helpers that read the current time or convert a given one. The cases settle which
 * helpers count in UTC and which in local time, how fractions round, and how durations and
 * configured times of day are written and read. The clock override is shared state, so the fixture
 * clears it after each test.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Time.h"
#include "framework/core/DateTime.h"
#include "framework/util/CoreExtension.h"
#include "framework/util/GameUtil.h"
#include "framework/util/Util.h"

namespace {

using T = GameUtil::Time;

// Unix milliseconds of a local wall-clock reading in a zone of `offsetMin` minutes.
int64_t LocalMs(int y, int mo, int d, int h, int mi, int s, int ms, int offsetMin) {
  // The reading is first taken as if it were UTC, then the offset is subtracted: midnight in a
  // zone of 480 minutes is 16:00 UTC on the day before.
  return DateTime(y, mo, d, h, mi, s, ms, DateTimeKind::Utc).ToUnixMs() -
         static_cast<int64_t>(offsetMin) * 60'000;
}

class TimeTest : public ::testing::Test {
 protected:
  // The override is not part of the fixture object, so it would stay in force for later tests if
  // it were not cleared here.
  void TearDown() override { engine::Clock::ClearOverride(); }
  void At(int64_t unixMs, int offsetMin) { engine::Clock::SetOverride(unixMs, offsetMin); }
};

// The day stamp follows the local calendar date in any zone: the same for the whole local
// day, and exactly one day more from local midnight on.
TEST_F(TimeTest, DayStampChangesExactlyAtLocalMidnight) {
  // The offsets in minutes cover both signs, UTC itself, a zone that is not on a full hour (345 is
  // 5:45) and far ends where the local and UTC dates often differ.
  for (int offset : {480, -300, 345, 0, 840, -720}) {
    // For offset 480 the clock stands at 2025-12-30 16:00 UTC, yet the stamp must be 00:00 UTC of
    // December 31. It encodes the local date, not the instant at which local midnight happens.
    At(LocalMs(2025, 12, 31, 0, 0, 0, 0, offset), offset);
    const int64_t midnight = T::GetZeroMillisecondsByUtcNow();
    At(LocalMs(2025, 12, 31, 23, 59, 59, 999, offset), offset);
    EXPECT_EQ(T::GetZeroMillisecondsByUtcNow(), midnight) << offset;
    At(LocalMs(2026, 1, 1, 0, 0, 0, 0, offset), offset);
    EXPECT_EQ(T::GetZeroMillisecondsByUtcNow(), midnight + 86'400'000) << offset;
    // Days since 1970-01-01 of the local date.
    EXPECT_EQ(midnight, DateTime(2025, 12, 31, 0, 0, 0, 0, DateTimeKind::Utc).ToUnixMs()) << offset;
  }
}

TEST_F(TimeTest, SecondsSinceLocalMidnight) {
  // Fractions round to the nearest second with halves going to the even one, so 1.5 and 2.5 both
  // give 2. The last row rounds 86399.6 up to 86400, so callers can see a full day's count just
  // before midnight.
  struct Case {
    int h, mi, s, ms;
    int64_t expected;
  } cases[] = {{0, 0, 0, 0, 0},        {0, 0, 0, 400, 0},      {0, 0, 1, 500, 2},       {0, 0, 2, 500, 2},
               {12, 30, 15, 0, 45015}, {23, 59, 59, 0, 86399}, {23, 59, 59, 600, 86400}};
  for (const Case& c : cases) {
    At(LocalMs(2026, 3, 8, c.h, c.mi, c.s, c.ms, 480), 480);
    EXPECT_EQ(T::GetTotalSecondNow(), c.expected) << c.h << ":" << c.mi << ":" << c.s << "." << c.ms;
  }
  At(LocalMs(2026, 3, 8, 0, 0, 0, 0, -300), -300);
  EXPECT_EQ(T::TOTAL_DAY_SECOND - T::GetTotalSecondNow(), 86400) << "just after midnight a full day is left";
}

TEST_F(TimeTest, UtcStampsRoundHalvesToEvenAndAre64Bit) {
  struct Case {
    int64_t ms;
    int64_t seconds;
  } cases[] = {{1'700'000'000'499, 1'700'000'000},
               {1'700'000'000'500, 1'700'000'000},
               {1'700'000'001'500, 1'700'000'002},
               {1'700'000'000'501, 1'700'000'001},
               {4'102'444'800'000, 4'102'444'800}};  // the last is 2100
  for (const Case& c : cases) {
    // The zone is set away from UTC to show that these stamps ignore it.
    At(c.ms, 480);
    EXPECT_EQ(T::GetTimeStampByUtcNow(), c.seconds) << c.ms;
    EXPECT_EQ(T::GetMillisecondsByUtcNow(), c.ms);
    EXPECT_EQ(T::GetTimeStampStrByUtcNow(), std::to_string(c.seconds));
  }
}

TEST_F(TimeTest, LocalCountersUseTheLocalWallClockAndPass2038) {
  const int64_t utc = DateTime(2040, 6, 1, 12, 0, 0, 250, DateTimeKind::Utc).ToUnixMs();
  At(utc, 480);
  // The local counters add the eight hours of the zone to the UTC time. This one drops the 250 ms,
  // while the millisecond and double forms keep them.
  EXPECT_EQ(Util::GetCurrentTime(), utc / 1000 + 8 * 3600);
  EXPECT_GT(Util::GetCurrentTime(), INT32_MAX);
  EXPECT_EQ(Util::GetCurrentTimeInMills(), utc + 8 * 3'600'000LL);
  EXPECT_EQ(Util::GetCurrentTimeInDays(), (utc + 8 * 3'600'000LL) / 86'400'000);
  EXPECT_DOUBLE_EQ(Util::GetCurrentTimeInDouble(), static_cast<double>(utc + 8 * 3'600'000LL) / 1000.0);
}

TEST_F(TimeTest, DateTimeStampsTakeTheClockReadingAsItIs) {
  At(0, 480);
  // The stamp ignores the kind of the DateTime: local and UTC readings of the same date both give
  // 86400, even in a +8 zone. ToUnixTime below does convert, so 09:00 local becomes 01:00 UTC, or
  // 3600. The two are not interchangeable.
  EXPECT_EQ(T::GetTimeStampByDateTime(DateTime(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Local)), 86400);
  EXPECT_EQ(T::GetTimeStampByDateTime(DateTime(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc)), 86400);
  EXPECT_EQ(T::GetTimeStampByDateTime(DateTime(1970, 1, 1, 0, 0, 1, 500)), 2);
  DateTime local = T::GetDateTimeByTimeStamp(3600);
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.Hour(), 9);  // 01:00 UTC in a +8 zone
  EXPECT_EQ(CoreExtension::ToDateTime(3600).Hour(), 9);
  EXPECT_EQ(CoreExtension::ToUnixTime(DateTime(1970, 1, 1, 9, 0, 0, 0, DateTimeKind::Local)), 3600);
  EXPECT_EQ(CoreExtension::ToUnixTime(DateTime(1970, 1, 1, 9, 0, 0, 0)), 3600) << "no zone counts as local";
  EXPECT_EQ(CoreExtension::ToUnixTime(DateTime(1970, 1, 1, 1, 0, 0, 0, DateTimeKind::Utc)), 3600);
}

TEST_F(TimeTest, ClockTexts) {
  // Days appear only above 86400 seconds, so exactly one day still reads as 24 hours. Days and
  // hours are cut, not rounded: 7199 seconds show as one hour. Below an hour the minutes are not
  // padded, unlike in GetTimeStrToMMSS.
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {{86401, "1 天"},  {172800 + 5, "2 天"}, {86400, "24 小时"}, {3600, "1 小时"},
               {7199, "1 小时"}, {3599, "59:59"},      {754, "12:34"},     {600, "10:00"},
               {599, "9:59"},    {75, "1:15"},         {0, "0:00"}};
  for (const Case& c : cases) EXPECT_EQ(T::GetTimeStr(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(T::GetTimeStrToMMSS(754), "12:34");
  EXPECT_EQ(T::GetTimeStrToMMSS(5), "00:05");
}

// Day counts compare local calendar dates, also across New Year.
TEST_F(TimeTest, DayCountsCompareLocalCalendarDates) {
  At(LocalMs(2026, 1, 1, 12, 0, 0, 0, 480), 480);
  auto L = [](int y, int mo, int d, int h, int mi) {
    return DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Local);
  };
  struct Case {
    // The later date comes first, since the result is d2 minus d1.
    DateTime d2, d1;
    double days;
  } cases[] = {
      {L(2026, 1, 1, 0, 10), L(2025, 12, 31, 23, 50), 1},  // across New Year: one calendar day
      {L(2025, 3, 2, 0, 1), L(2025, 3, 1, 23, 59), 1},
      {L(2025, 3, 1, 23, 59), L(2025, 3, 1, 0, 0), 0},
      {L(2026, 1, 2, 8, 0), L(2025, 12, 30, 20, 0), 3},
      {L(2024, 3, 1, 0, 0), L(2024, 2, 28, 23, 0), 2},  // leap day between
      {L(2025, 3, 1, 0, 0), L(2025, 3, 3, 0, 0), -2},   // clock set back: negative
      {L(2024, 12, 31, 0, 0), L(2025, 1, 1, 0, 0), -1},
      // A UTC reading counts by its local date: 2025-12-31 17:00 UTC is 2026-01-01 01:00 here.
      {DateTime(2025, 12, 31, 17, 0, 0, 0, DateTimeKind::Utc), L(2025, 12, 31, 23, 0), 1},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(CoreExtension::GetToTatalDays(c.d2, c.d1), c.days)
        << c.d1.ToIsoString() << " -> " << c.d2.ToIsoString();
}

TEST_F(TimeTest, TimeOfDayFromTheConfiguration) {
  // The configured text holds only a time of day, so the date in the result comes from this clock
  // setting.
  At(LocalMs(2026, 5, 20, 15, 0, 0, 0, -300), -300);
  // A full-width colon separates pieces just like an ASCII one, and single digits are accepted.
  // The literal is broken before the 3, which would otherwise be read as part of the hex escape.
  DateTime t = UtilExtension::ConfigStringToDateTime(
      "8\xEF\xBC\x9A"
      "30:0");  // 8：30:0
  EXPECT_EQ(t.Year(), 2026);
  EXPECT_EQ(t.Month(), 5);
  EXPECT_EQ(t.Day(), 20);
  EXPECT_EQ(t.Hour(), 8);
  EXPECT_EQ(t.Minute(), 30);
  EXPECT_EQ(t.Second(), 0);
  EXPECT_EQ(UtilExtension::ConfigStringToDateTime("::21::05:09").Hour(), 21) << "empty pieces are dropped";
  // These fail for too few pieces, for pieces that are not numbers, and for an hour out of range.
  for (const char* bad : {"8:30", "", "a:b:c", "8:30:x", "25:00:00"})
    EXPECT_THROW(UtilExtension::ConfigStringToDateTime(bad), std::invalid_argument) << bad;
}

TEST_F(TimeTest, SpanTextsAndPaddedNumbers) {
  // The span is 1 day, 2 hours, 3 minutes and 4 seconds. The text leaves the day out, so it cannot
  // be told from a span one day shorter.
  TimeSpan span{((((1LL * 24 + 2) * 60 + 3) * 60) + 4) * TimeSpan::TicksPerSecond};
  EXPECT_EQ(CoreExtension::GetTimeSpanStr(span), "02:03:04");
  EXPECT_EQ(CoreExtension::GetTimeSpanStr(TimeSpan{0}), "00:00:00");
  EXPECT_EQ(CoreExtension::VampZero(-3), "00");
  EXPECT_EQ(CoreExtension::VampZero(7), "07");
  EXPECT_EQ(CoreExtension::VampZero(12), "12");
  EXPECT_EQ(CoreExtension::VampZero(0), "00");
}

}  // namespace
