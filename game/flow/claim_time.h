#pragma once
// The local time of a daily-bonus claim, as the store has always kept it:
// the decimal text of the 64-bit date-time encoding of a local time. Bits 0
// to 61 hold the instant as UTC ticks (100 ns since 0001-01-01 00:00 UTC),
// bit 63 is set and bit 62 clear to mark a local time, so the text is
// negative. Reading converts the instant to local time in the device's
// current time zone.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::claim_time {

using Ticks = std::int64_t;  // 100-nanosecond intervals
inline constexpr Ticks kTicksPerSecond = 10'000'000;
inline constexpr Ticks kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr Ticks kTicksPerDay = 24 * 60 * kTicksPerMinute;

using TimePoint = std::chrono::system_clock::time_point;

// The local wall-clock reading of an instant as ticks since 0001-01-01 00:00;
// spans between two of them are what local-time arithmetic gives.
Ticks LocalTicks(TimePoint utc);

// The device's wall clock now (the system clock when no platform runs).
TimePoint DeviceNow();

// The stored text of a claim made at `utc`.
std::string Encode(TimePoint utc);

// The local ticks of a stored text; nothing when the text is not a decimal
// 64-bit integer or its local time falls outside the years 1 to 9999.
std::optional<Ticks> Decode(std::string_view text);

// Parts of a span, truncated toward zero as the platform's time span has them.
constexpr Ticks WholeDays(Ticks span) { return span / kTicksPerDay; }
// The minutes part of the span (0 to 59 for positive spans), not its length in minutes.
constexpr int MinutesPart(Ticks span) { return static_cast<int>(span / kTicksPerMinute % 60); }

}  // namespace game::claim_time
