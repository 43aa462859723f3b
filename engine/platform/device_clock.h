#pragma once
// The device's own wall clock, for local dates and times (the daily bonus),
// apart from the game clock. It reads the system clock until it is set or
// advanced; from then on it is simulated and moves only through Advance
// (the engine advances it by each frame's time).
//
// Local time follows the process time zone (TZ): the program's --tz, which
// SetTimeZone applies, UTC unless told otherwise.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zs {

struct LocalTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int utcOffsetSeconds = 0;  // local minus UTC at that instant; ignored by FromLocal

  bool operator==(const LocalTime&) const = default;
};

class DeviceClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  TimePoint NowUtc() const;
  LocalTime NowLocalFields() const { return ToLocal(NowUtc()); }

  // Sets the simulated clock to a local time "YYYY-MM-DDTHH:MM:SS". On
  // malformed text it logs an error, returns false and leaves the clock as it was.
  bool SetLocal(std::string_view text);
  // Moves the clock on by seconds (may be negative); from the system clock
  // this starts the simulated one at the current time.
  void Advance(double seconds);
  void UseSystemClock() { simulated_.reset(); }
  bool IsSimulated() const { return simulated_.has_value(); }

  // Conversions through the process time zone. ToLocal drops the fraction of
  // a second. FromLocal refuses fields that name no calendar time.
  static LocalTime ToLocal(TimePoint instant);
  static std::optional<TimePoint> FromLocal(const LocalTime& fields);
  static std::optional<LocalTime> ParseLocal(std::string_view text);
  static std::string FormatLocal(const LocalTime& fields);

  // Sets TZ for the process: a zone name ("Europe/Berlin"), "UTC", or a POSIX
  // rule ("CET-1CEST,M3.5.0,M10.5.0/3"). An unknown name logs an error and
  // leaves the zone as it was.
  static bool SetTimeZone(std::string_view name);
  // Whether SetTimeZone would take the name: "UTC", a POSIX rule, or a zone
  // of the time-zone database ($TZDIR, else /usr/share/zoneinfo).
  static bool IsKnownTimeZone(std::string_view name);

 private:
  std::optional<TimePoint> simulated_;
};

}  // namespace zs
