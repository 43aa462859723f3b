#include "game/flow/claim_time.h"

#include "engine/platform/platform.h"

#include <charconv>
#include <ctime>

namespace game::claim_time {
namespace {

constexpr Ticks kUnixEpoch = 621'355'968'000'000'000;    // 1970-01-01 00:00 in ticks
constexpr Ticks kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
constexpr std::uint64_t kLocalFlag = 1ull << 63;
constexpr std::uint64_t kInstantMask = (1ull << 62) - 1;
// Instants just before year 1 in UTC (a local time of 1 January of year 1 east
// of Greenwich) are kept wrapped below this ceiling.
constexpr Ticks kTicksCeiling = Ticks{1} << 62;

constexpr Ticks FloorDiv(Ticks a, Ticks b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The zone's offset at a UTC instant. Through time_t rather than the device
// clock's time points, whose nanoseconds span only the years 1678 to 2262.
Ticks UtcOffsetAt(Ticks utcTicks) {
  std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcTicks - kUnixEpoch, kTicksPerSecond));
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return 0;
  return static_cast<Ticks>(local.tm_gmtoff) * kTicksPerSecond;
}

Ticks UtcTicks(TimePoint utc) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(utc.time_since_epoch()).count();
  return kUnixEpoch + FloorDiv(ns, 100);
}

}  // namespace

TimePoint DeviceNow() {
  return zs::Platform::HasCurrent() ? zs::Platform::Current().clock().NowUtc() : std::chrono::system_clock::now();
}

Ticks LocalTicks(TimePoint utc) {
  Ticks ticks = UtcTicks(utc);
  return ticks + UtcOffsetAt(ticks);
}

std::string Encode(TimePoint utc) {
  Ticks stored = UtcTicks(utc);
  if (stored < 0) stored += kTicksCeiling;
  return std::to_string(static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | kLocalFlag));
}

std::optional<Ticks> Decode(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  Ticks utc = static_cast<Ticks>(static_cast<std::uint64_t>(value) & kInstantMask);
  if (utc > kTicksCeiling - kTicksPerDay) utc -= kTicksCeiling;
  Ticks local = utc + UtcOffsetAt(utc);
  if (local < 0 || local > kMaxTicks) return std::nullopt;
  return local;
}

}  // namespace game::claim_time
