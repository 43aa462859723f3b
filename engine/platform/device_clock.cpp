/*
 * Keeps a wall clock that is either the system's or a simulated instant, and converts between
 * instants and local fields. Text passes through ParseLocal and FromLocal before it can replace
 * the simulated instant, so a rejected text changes nothing. The conversions share the
 * process-wide time zone that SetTimeZone installs, so the same instant gives other fields after a
 * change of zone.
 */
#include "engine/platform/device_clock.h"

#include "engine/core/log.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace zs {
namespace {

using std::chrono::system_clock;

// Shifts to the C library's ranges: March 2024 becomes tm_year 124 and tm_mon 2. The UTC offset is
// not carried over.
std::tm ToTm(const LocalTime& fields) {
  std::tm tm{};
  tm.tm_year = fields.year - 1900;
  tm.tm_mon = fields.month - 1;
  tm.tm_mday = fields.day;
  tm.tm_hour = fields.hour;
  tm.tm_min = fields.minute;
  tm.tm_sec = fields.second;
  tm.tm_isdst = -1;  // let the zone's rules decide
  return tm;
}

bool IsCalendarTime(const LocalTime& f) {
  // The day has no upper limit here; the round trip below finds the month's real length.
  if (f.year < 1 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 || f.hour < 0 || f.hour > 23 ||
      f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
    return false;
  // timegm normalises 30 February to March; a valid date comes back unchanged.
  std::tm tm = ToTm(f);
  // Read as UTC, so the process zone's clock changes play no part. 31 April comes back as 1 May
  // and fails the comparison.
  std::time_t t = timegm(&tm);
  std::tm back{};
  gmtime_r(&t, &back);
  return back.tm_mday == f.day && back.tm_mon == f.month - 1;
}

// Reads exactly `width` digits at `at`.
bool ReadNumber(std::string_view text, std::size_t at, std::size_t width, int& out) {
  // The caller must make sure the text reaches at + width; ParseLocal checks for 19 characters
  // first. Signs and spaces are refused.
  out = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

bool DeviceClock::IsKnownTimeZone(std::string_view name) {
  // A digit marks the name as a rule, which is accepted without a look in the database.
  if (name == "UTC" || name.find_first_of("0123456789") != std::string_view::npos) return true;
  if (name.find("..") != std::string_view::npos) return false;
  const char* folder = std::getenv("TZDIR");
  // With an error code a failed lookup gives false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(folder ? folder : "/usr/share/zoneinfo") / name, ec);
}

DeviceClock::TimePoint DeviceClock::NowUtc() const { return simulated_ ? *simulated_ : system_clock::now(); }

bool DeviceClock::SetLocal(std::string_view text) {
  std::optional<TimePoint> instant;
  if (auto fields = ParseLocal(text)) instant = FromLocal(*fields);
  if (!instant) {
    Log::Errorf("device clock: \"{}\" is not a local time of the form YYYY-MM-DDTHH:MM:SS", text);
    return false;
  }
  simulated_ = instant;
  return true;
}

void DeviceClock::Advance(double seconds) {
  // Infinity and NaN have no value in the clock's integer ticks.
  if (!std::isfinite(seconds)) {
    Log::Errorf("device clock: cannot advance by {} seconds", seconds);
    return;
  }
  // Rounds to the nearest tick, as cutting off would make many small steps fall behind.
  auto step = std::chrono::round<system_clock::duration>(std::chrono::duration<double>(seconds));
  simulated_ = NowUtc() + step;
}

LocalTime DeviceClock::ToLocal(TimePoint instant) {
  // Floor also goes back before 1970: half a second before the epoch belongs to second -1, not 0.
  std::time_t t = system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(instant));
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
          static_cast<int>(tm.tm_gmtoff)};
}

std::optional<DeviceClock::TimePoint> DeviceClock::FromLocal(const LocalTime& fields) {
  if (!IsCalendarTime(fields)) return std::nullopt;
  std::tm tm = ToTm(fields);
  return system_clock::from_time_t(std::mktime(&tm));
}

std::optional<LocalTime> DeviceClock::ParseLocal(std::string_view text) {
  // "YYYY-MM-DDTHH:MM:SS"
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  LocalTime f;
  if (!ReadNumber(text, 0, 4, f.year) || !ReadNumber(text, 5, 2, f.month) || !ReadNumber(text, 8, 2, f.day) ||
      !ReadNumber(text, 11, 2, f.hour) || !ReadNumber(text, 14, 2, f.minute) || !ReadNumber(text, 17, 2, f.second))
    return std::nullopt;
  // Digits alone could still spell month 13, so the fields are checked as a date too.
  if (!IsCalendarTime(f)) return std::nullopt;
  return f;
}

std::string DeviceClock::FormatLocal(const LocalTime& f) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", f.year, f.month, f.day, f.hour, f.minute, f.second);
}

bool DeviceClock::SetTimeZone(std::string_view name) {
  // An empty name selects UTC.
  std::string zone(name.empty() ? "UTC" : name);
  if (!IsKnownTimeZone(zone)) {
    Log::Errorf("device clock: unknown time zone \"{}\"", zone);
    return false;
  }
  // The variable has to be set before tzset, which reads it for the conversions that follow.
  setenv("TZ", zone.c_str(), 1);
  tzset();
  return true;
}

}  // namespace zs
