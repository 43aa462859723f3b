#include "game/flow/claim_time.h"

#include "engine/platform/device_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace game::claim_time {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

constexpr Ticks kJan2020 = 637'134'336'000'000'000;  // 2020-01-01 00:00 UTC
const TimePoint kJan2020Instant = TimePoint(std::chrono::seconds(1'577'836'800));
constexpr Ticks kHour = 60 * kTicksPerMinute;

// Runs a test in a fixed zone and returns to UTC afterwards.
class ClaimTime : public ::testing::Test {
 protected:
  void Zone(const char* zone) { zs::DeviceClock::SetTimeZone(zone); }
  void TearDown() override { zs::DeviceClock::SetTimeZone("UTC"); }
};

TEST_F(ClaimTime, EncodesTheInstantAsANegativeLocalMarkedValue) {
  Zone("CET-1");
  // The stored value holds the UTC instant whatever the zone, with bit 63 set.
  EXPECT_EQ(Encode(kJan2020Instant), std::to_string(static_cast<std::int64_t>(
                                         static_cast<std::uint64_t>(kJan2020) | (1ull << 63))));
  EXPECT_EQ(Encode(kJan2020Instant), "-8586237700854775808");
  EXPECT_EQ(LocalTicks(kJan2020Instant), kJan2020 + kHour);
}

TEST_F(ClaimTime, ReadsBackInTheZoneOfTheDeviceNow) {
  std::string stored = Encode(kJan2020Instant + minutes(30));
  EXPECT_EQ(Decode(stored), kJan2020 + 30 * kTicksPerMinute);
  Zone("EST+5");  // the device moved five hours west since the claim
  EXPECT_EQ(Decode(stored), kJan2020 + 30 * kTicksPerMinute - 5 * kHour);
  EXPECT_EQ(*Decode(stored), LocalTicks(kJan2020Instant + minutes(30)));
}

TEST_F(ClaimTime, TextsThatAreNotADecimal64BitIntegerReadAsNothing) {
  for (const char* text : {"", "abc", "-", "12 ", " 12", "+12", "1.5", "-86237700854775808x",
                           "99999999999999999999", "-99999999999999999999"})
    EXPECT_FALSE(Decode(text).has_value()) << '"' << text << '"';
}

TEST_F(ClaimTime, LocalTimesOutsideTheYears1To9999ReadAsNothing) {
  auto local = [](std::uint64_t utcTicks) {
    return std::to_string(static_cast<std::int64_t>(utcTicks | (1ull << 63)));
  };
  constexpr std::uint64_t kMax = 3'155'378'975'999'999'999;
  EXPECT_EQ(Decode(local(0)), 0);
  EXPECT_EQ(Decode(local(kMax)), static_cast<Ticks>(kMax));
  EXPECT_FALSE(Decode(local(kMax + 1)).has_value());
  EXPECT_FALSE(Decode(local((1ull << 62) - 1 - 2 * 864'000'000'000)).has_value());  // above year 9999
  Zone("EST+5");
  EXPECT_FALSE(Decode(local(0)).has_value());  // 31 December of year 0 locally
  Zone("CET-1");
  // An instant just before year 1 UTC is kept wrapped below bit 62; east of
  // Greenwich it is still 1 January of year 1.
  EXPECT_EQ(Decode(local((1ull << 62) - static_cast<std::uint64_t>(kHour / 2))), kHour / 2);
}

TEST_F(ClaimTime, SpanPartsTruncateTowardZero) {
  struct Case {
    Ticks span;
    Ticks days;
    int minutes;
  };
  for (Case c : {Case{30 * kHour, 1, 0}, Case{50 * kHour + 30 * kTicksPerMinute, 2, 30},
                 Case{5 * kHour + 30 * kTicksPerMinute, 0, 30}, Case{72 * kHour + kTicksPerMinute, 3, 1},
                 Case{kTicksPerMinute - 1, 0, 0}, Case{-90 * kTicksPerMinute, 0, -30}}) {
    EXPECT_EQ(WholeDays(c.span), c.days) << c.span;
    EXPECT_EQ(MinutesPart(c.span), c.minutes) << c.span;
  }
}

}  // namespace
}  // namespace game::claim_time
