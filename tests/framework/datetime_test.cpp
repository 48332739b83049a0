/*
 * Checks DateTime's calendar fields, its Unix and ISO conversions and its local time. Tests that
 * depend on a zone fix the clock and its offset with engine::Clock::SetOverride and clear it at
 * the end, since later tests share that clock.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "framework/core/DateTime.h"

namespace {

TEST(DateTimeTest, CalendarFieldsAndUnixTime) {
  DateTime d(2024, 2, 29, 13, 45, 30, 250, DateTimeKind::Utc);
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 13);
  EXPECT_EQ(d.Minute(), 45);
  EXPECT_EQ(d.Second(), 30);
  EXPECT_EQ(d.Millisecond(), 250);
  // 31 days of January plus 29 of February.
  EXPECT_EQ(d.DayOfYear(), 60);
  EXPECT_EQ(d.DayOfWeek(), 4);  // a Thursday
  EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToUnixSeconds(), 0);
  EXPECT_EQ(DateTime::FromUnixMs(1700000000123).ToUnixMs(), 1700000000123);
  EXPECT_EQ(DateTime(2026, 12, 31).AddDays(1).Year(), 2027);
  EXPECT_EQ(DateTime::MinValue().Year(), 1);
}

TEST(DateTimeTest, IsoRoundTripForEachKind) {
  // The second argument is the zone offset in minutes, so 480 appears as +08:00 in the text below.
  engine::Clock::SetOverride(1766716662000, 8 * 60);
  DateTime local = DateTime::FromUnixMs(1766716662123, DateTimeKind::Local);
  EXPECT_EQ(local.ToIsoString(), "2025-12-26T10:37:42.1230000+08:00");
  struct Case {
    DateTime value;
  } cases[] = {{local}, {DateTime(2025, 1, 2, 3, 4, 5, 6, DateTimeKind::Utc)}, {DateTime(1, 1, 1)}};
  for (auto& c : cases) {
    auto back = DateTime::ParseIso(c.value.ToIsoString());
    ASSERT_TRUE(back) << c.value.ToIsoString();
    EXPECT_EQ(back->Ticks(), c.value.Ticks());
    EXPECT_EQ(back->Kind(), c.value.Kind());
  }
  EXPECT_EQ(DateTime::ParseIso("2025-12-26T02:37:42Z")->Hour(), 2);
  EXPECT_EQ(DateTime::ParseIso("2025-12-26T02:37:42.5")->Millisecond(), 500);
  // Several of these have the right shape but an impossible month, day or hour, so parsing must
  // check ranges as well as layout.
  for (const char* bad : {"", "2025-13-01", "2025-02-30T00:00:00", "not a date", "2025-01-01T25:00:00"})
    EXPECT_FALSE(DateTime::ParseIso(bad)) << bad;
  engine::Clock::ClearOverride();
}

TEST(DateTimeTest, LocalTimeFollowsTheClockZone) {
  // 20:00 UTC plus five hours is 01:00 on 1 January 2027, so the year differs between local and
  // universal time.
  engine::Clock::SetOverride(DateTime(2026, 12, 31, 20, 0, 0, 0, DateTimeKind::Utc).ToUnixMs(), 5 * 60);
  DateTime now = DateTime::Now();
  EXPECT_EQ(now.Kind(), DateTimeKind::Local);
  EXPECT_EQ(now.Year(), 2027);
  EXPECT_EQ(now.Hour(), 1);
  EXPECT_EQ(DateTime::Today().Hour(), 0);
  EXPECT_EQ(now.ToUniversalTime().Year(), 2026);
  engine::Clock::ClearOverride();
}

}  // namespace
