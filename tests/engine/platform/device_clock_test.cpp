/*
 * Checks a clock that follows the system until it is set or advanced, and from then on moves only
 * when told to. It also checks the conversions between UTC and local time, which depend on the
 * process's time zone. That zone is shared state, so the fixture sets a Central European rule
 * before each test, and a test that needs another zone sets its own. Refused input has to leave
 * both clock and zone as they were.
 */
#include "engine/platform/device_clock.h"

#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

#include <ctime>

namespace zs {
namespace {

using namespace std::chrono;

// Central European time as a POSIX rule, so the test needs no zone files:
// summer time from the last Sunday of March 02:00 to the last Sunday of October 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

class DeviceClockTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DeviceClock::SetTimeZone(kCentralEurope)); }
  void TearDown() override { tzset(); }  // after the variable is restored

  test::ScopedEnv tz{"TZ", std::nullopt};
  test::QuietLog quiet;
  LogCapture log;
  DeviceClock clock;
};

// Builds expected values by plain calendar arithmetic, independent of the time zone and of the
// conversions under test.
sys_seconds Utc(int y, int mo, int d, int h, int mi, int s) {
  return sys_days(year(y) / mo / d) + hours(h) + minutes(mi) + seconds(s);
}

TEST_F(DeviceClockTest, FollowsTheSystemClockUntilSet) {
  EXPECT_FALSE(clock.IsSimulated());
  EXPECT_LT(abs(clock.NowUtc() - system_clock::now()), seconds(5));
  // Advancing a clock that follows the system starts the simulation from the present moment, hence
  // about an hour ahead. The check asks for 59 minutes to leave room for real time passing.
  clock.Advance(3600);
  EXPECT_TRUE(clock.IsSimulated());
  EXPECT_GT(clock.NowUtc() - system_clock::now(), minutes(59));
  clock.UseSystemClock();
  EXPECT_LT(abs(clock.NowUtc() - system_clock::now()), seconds(5));
}

// 01:59:30 local is 00:59:30 UTC. The three fractions add up to one second, and 29 more reach
// 01:00:00 UTC, where local time jumps from 02:00 to 03:00 and the offset from 3600 to 7200.
TEST_F(DeviceClockTest, SimulatedClockRunsOnOnlyThroughAdvanceAcrossSummerTime) {
  ASSERT_TRUE(clock.SetLocal("2026-03-29T01:59:30"));
  EXPECT_EQ(clock.NowUtc(), Utc(2026, 3, 29, 0, 59, 30));
  EXPECT_EQ(clock.NowLocalFields(), (LocalTime{2026, 3, 29, 1, 59, 30, 3600}));
  clock.Advance(0.25);
  clock.Advance(0.25);
  clock.Advance(0.5);
  EXPECT_EQ(clock.NowUtc(), Utc(2026, 3, 29, 0, 59, 31));
  clock.Advance(29);
  EXPECT_EQ(clock.NowLocalFields(), (LocalTime{2026, 3, 29, 3, 0, 0, 7200}));
  for (int frame = 0; frame < 60; ++frame) clock.Advance(1.0 / 60.0);
  // A sixtieth of a second is no whole number of clock ticks, so sixty of them may miss one second
  // slightly.
  EXPECT_LT(abs(clock.NowUtc() - Utc(2026, 3, 29, 1, 0, 1)), microseconds(1));
  clock.Advance(-86400);
  // A day back is 01:00:01 UTC, before the change, so the offset is one hour again and local time
  // reads 02:00:01.
  EXPECT_EQ(DeviceClock::FormatLocal(clock.NowLocalFields()), "2026-03-28T02:00:01");
}

TEST_F(DeviceClockTest, MalformedLocalTimesAreRefusedAndLeaveTheClock) {
  ASSERT_TRUE(clock.SetLocal("2028-02-29T23:59:59"));  // a leap day
  const auto before = clock.NowUtc();
  for (const char* text : {"", "2026-02-30T00:00:00", "2027-02-29T12:00:00", "2026-13-01T00:00:00",
                           "2026-00-10T00:00:00", "2026-1-01T00:00:00", "2026-01-01 00:00:00",
                           "2026-01-01T24:00:00", "2026-01-01T00:60:00", "2026-01-01T00:00:60",
                           "2026-01-01T00:00:00Z", "+026-01-01T00:00:00", "0000-01-01T00:00:00",
                           "2300-01-01T00:00:00", "1800-01-01T00:00:00"}) {  // past what 64-bit nanoseconds hold
    EXPECT_FALSE(clock.SetLocal(text)) << text;
    EXPECT_TRUE(log.Has(fmt::format("\"{}\" is not a local time", text))) << text;
  }
  EXPECT_EQ(clock.NowUtc(), before);
  // Counted from February 2028, 200 * 365 days end in early 2228, past the last second accepted
  // below, and the negative step ends in 1728, earlier than the refused year 1800. NaN and 1e300
  // must be caught before they are turned into clock ticks.
  for (double step : {std::nan(""), 1e300, 200.0 * 365 * 86400, -300.0 * 365 * 86400}) {
    EXPECT_FALSE(clock.Advance(step)) << step;
    EXPECT_EQ(clock.NowUtc(), before) << step;
  }
  ASSERT_TRUE(clock.SetLocal("2200-12-31T23:59:59"));  // the last second held
  EXPECT_EQ(DeviceClock::FormatLocal(clock.NowLocalFields()), "2200-12-31T23:59:59");
}

TEST_F(DeviceClockTest, ConversionsFollowTheProcessTimeZone) {
  const LocalTime winter{2026, 1, 15, 12, 0, 0, 3600};
  EXPECT_EQ(DeviceClock::FromLocal(winter), Utc(2026, 1, 15, 11, 0, 0));
  // Fractions of a second are cut off, not rounded: 999 ms still give second 0.
  EXPECT_EQ(DeviceClock::ToLocal(Utc(2026, 1, 15, 11, 0, 0) + milliseconds(999)), winter);
  EXPECT_EQ(DeviceClock::ToLocal(Utc(2026, 7, 1, 10, 0, 0)).utcOffsetSeconds, 7200);
  EXPECT_EQ(DeviceClock::FromLocal(LocalTime{2026, 4, 31, 0, 0, 0, 0}), std::nullopt);

  ASSERT_TRUE(DeviceClock::SetTimeZone("UTC"));
  EXPECT_EQ(DeviceClock::ToLocal(Utc(2026, 7, 1, 10, 0, 0)), (LocalTime{2026, 7, 1, 10, 0, 0, 0}));
  EXPECT_FALSE(DeviceClock::SetTimeZone("Nowhere/Atlantis"));
  EXPECT_TRUE(log.Has("unknown time zone \"Nowhere/Atlantis\""));
  // The refused name leaves UTC in force; Central European time would give 7200 in July.
  EXPECT_EQ(DeviceClock::ToLocal(Utc(2026, 7, 1, 10, 0, 0)).utcOffsetSeconds, 0);
}

TEST_F(DeviceClockTest, ZoneNamesUseTheSystemZoneFiles) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/America/New_York")) GTEST_SKIP() << "no zone files";
  ASSERT_TRUE(DeviceClock::SetTimeZone("America/New_York"));
  // 17:00 UTC less five hours of winter offset is noon.
  EXPECT_EQ(DeviceClock::ToLocal(Utc(2026, 1, 15, 17, 0, 0)), (LocalTime{2026, 1, 15, 12, 0, 0, -5 * 3600}));
}

}  // namespace
}  // namespace zs
