// Console commands for the platform services: the preference store, the
// device's wall clock, network reachability and the random seed.

#include "engine/automation/console.h"
#include "engine/core/bounded_input.h"
#include "engine/core/random.h"
#include "engine/platform/network.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"

#include <fmt/format.h>

#include <cstdint>

namespace zs {
namespace {

// The stored value with its type, or null when the key is missing.
Json StoredValue(const std::string& key) {
  // The visit builds the JSON from the alternative that the store holds, so an integer, a float
  // and a string each keep their type in the reply.
  const PrefStore::Value* v = PlayerPrefs::Find(key);
  return v ? std::visit([](const auto& x) { return Json(x); }, *v) : Json(nullptr);
}

// A write that did not reach the store file is a failure: the game would believe it saved.
ConsoleReply Written(bool durable, const Json& value) {
  if (!durable) return ConsoleReply::Fail("prefs: the write did not reach the store file (see the log)");
  return ConsoleReply::Value(value);
}

ConsoleReply PrefsSet(const std::string& key, std::string_view rest) {
  constexpr const char* kUsage = "prefs set KEY int|float|string VALUE";
  std::string_view type = NextWord(rest);
  Json value;
  std::string error;
  // An unquoted string is taken as it stands, to the end of the line: "prefs set KEY string 42"
  // stores the text 42, not a number. A quoted one goes through the JSON parser, which reads its
  // escapes.
  if (type == "string" && !rest.empty() && rest.front() != '"')
    value = std::string(rest);
  else if (!ParseJsonArg(rest, value, error))
    return ConsoleReply::Bad(std::string(kUsage) + ": VALUE: " + error);
  // The type word must agree with the value, and the range check comes before get narrows it to 32
  // bits.
  if (type == "int" && IsInt32(value)) return Written(PlayerPrefs::SetInt(key, value.get<std::int32_t>()), value);
  if (type == "float" && IsFloat32(value)) {
    auto stored = value.get<float>();
    // The reply is built from the narrowed float, so it shows what was handed to the store and not
    // the double that was typed.
    return Written(PlayerPrefs::SetFloat(key, stored), FloatJson(stored));
  }
  if (type == "string" && value.is_string()) return Written(PlayerPrefs::SetString(key, value.get<std::string>()), value);
  // A known type that reaches this point had a value that did not fit, so the message shows the
  // value. An unknown type gets the plain usage.
  if (type == "int" || type == "float" || type == "string")
    return ConsoleReply::Bad(std::string(kUsage) + ": " + DumpJson(value) + " does not fit a 32-bit " + std::string(type));
  return ConsoleReply::Bad(kUsage);
}

ConsoleReply Prefs(std::string_view rest) {
  std::string_view verb = NextWord(rest);
  std::string key;
  // The key is read before the verb is checked, so each form needs one.
  if (!ParseTextArg(NextWord(rest), key) || key.empty()) return ConsoleReply::Bad("prefs needs a key");
  if (verb == "set") return PrefsSet(key, rest);
  if (verb == "expect") {
    std::string_view op = NextWord(rest);
    Json expected;
    std::string error;
    if (!ParseJsonArg(rest, expected, error)) return ConsoleReply::Bad("prefs expect KEY OP VALUE: VALUE: " + error);
    // A missing key takes part in the comparison as null.
    Json actual = StoredValue(key);
    if (CompareValues(actual, op, expected, error)) return ConsoleReply::Value(true);
    if (!error.empty()) return ConsoleReply::Bad(error);
    return ConsoleReply::Fail("actual " + DumpJson(actual));
  }
  // set and expect have returned by now. The verbs below take nothing after the key.
  if (!rest.empty()) return ConsoleReply::Bad("prefs get|has|delete KEY: nothing may follow the key");
  if (verb == "get") return ConsoleReply::Value(StoredValue(key));
  if (verb == "has") return ConsoleReply::Value(PlayerPrefs::HasKey(key));
  if (verb == "delete") return Written(PlayerPrefs::DeleteKey(key), true);
  return ConsoleReply::Bad("prefs get|set|has|delete|expect KEY");
}

ConsoleReply Clock(std::string_view rest) {
  if (!Platform::HasCurrent()) return ConsoleReply::Bad("no platform services in this run");
  // This is a reference to the service's own clock, so the assignment further down changes the
  // time that the rest of the run sees.
  DeviceClock& clock = Platform::Current().clock();
  std::string_view verb = NextWord(rest);
  std::string_view word = NextWord(rest);
  std::string text;
  if (verb == "set" && rest.empty() && ParseTextArg(word, text)) {
    if (!clock.SetLocal(text))
      return ConsoleReply::Bad(fmt::format("clock set YYYY-MM-DDTHH:MM:SS, a real date from {} to {}",
                                           DeviceClock::kFirstYear, DeviceClock::kLastYear));
  } else if (verb == "advance" && rest.empty()) {
    double s = 0;
    if (!ParseNumberArg(word, s)) return ConsoleReply::Bad("clock advance SECONDS");
    // The change is tried on a copy. If the advance is refused, the real clock keeps both its time
    // and its mode.
    DeviceClock trial = clock;
    // A clock that still follows the device is first set to its present local time, which gives
    // the advance a fixed start. After a successful advance the clock is therefore a simulated
    // one.
    if (!trial.IsSimulated()) trial.SetLocal(DeviceClock::FormatLocal(trial.NowLocalFields()));
    if (!trial.Advance(s))
      return ConsoleReply::Bad(fmt::format("clock advance SECONDS: the clock holds the years {} to {}",
                                           DeviceClock::kFirstYear, DeviceClock::kLastYear));
    clock = trial;
  } else {
    return ConsoleReply::Bad("clock set YYYY-MM-DDTHH:MM:SS | clock advance SECONDS");
  }
  // The time is read back from the clock after the change and not copied from the command.
  return ConsoleReply::Value(DeviceClock::FormatLocal(clock.NowLocalFields()));
}

ConsoleReply Net(std::string_view rest) {
  std::string_view verb = NextWord(rest);
  std::string_view value = NextWord(rest);
  // Just the bare words true and false are accepted: 1 or a quoted "true" gives the usage.
  if (verb != "reachable" || (value != "true" && value != "false") || !rest.empty())
    return ConsoleReply::Bad("net reachable true|false");
  Network::SetReachable(value == "true");
  return ConsoleReply::Value(value == "true");
}

ConsoleReply Seed(std::string_view rest) {
  long long seed;
  // The upper bound makes the cast to 32 bits lossless: 4294967295 is accepted, 4294967296 is
  // refused.
  if (!ParseCountArg(NextWord(rest), UINT32_MAX, seed) || !rest.empty())
    return ConsoleReply::Bad("seed N: a whole number from 0 to 4294967295");
  Random::InitState(static_cast<std::uint32_t>(seed));
  return ConsoleReply::Value(seed);
}

}  // namespace

void AddPlatformCommands(Console& console) {
  // These functions do not use the console, so small lambdas adapt them to the handler's
  // signature.
  console.AddCommand("prefs", [](Console&, std::string_view rest) { return Prefs(rest); });
  console.AddCommand("clock", [](Console&, std::string_view rest) { return Clock(rest); });
  console.AddCommand("net", [](Console&, std::string_view rest) { return Net(rest); });
  console.AddCommand("seed", [](Console&, std::string_view rest) { return Seed(rest); });
}

}  // namespace zs
