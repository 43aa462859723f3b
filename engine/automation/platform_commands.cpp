// Console commands for the platform services: the preference store, the
// device's wall clock, network reachability and the random seed.

#include "engine/automation/console.h"
#include "engine/core/random.h"
#include "engine/platform/network.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"

namespace zs {
namespace {

std::string KeyArg(std::string_view word) {
  if (!word.empty() && word.front() == '"') {
    try {
      Json j = Json::parse(word);
      if (j.is_string()) return j.get<std::string>();
    } catch (const Json::parse_error&) {
    }
  }
  return std::string(word);
}

// The stored value with its type, or null when the key is missing.
Json StoredValue(const std::string& key) {
  const PrefStore::Value* v = PlayerPrefs::Find(key);
  return v ? std::visit([](const auto& x) { return Json(x); }, *v) : Json(nullptr);
}

ConsoleReply Prefs(std::string_view rest) {
  std::string_view verb = NextWord(rest);
  std::string key = KeyArg(NextWord(rest));
  if (key.empty()) return ConsoleReply::Bad("prefs needs a key");
  if (verb == "get") return ConsoleReply::Value(StoredValue(key));
  if (verb == "expect") {
    std::string_view op = NextWord(rest);
    Json expected;
    try {
      expected = Json::parse(rest);
    } catch (const Json::parse_error&) {
      return ConsoleReply::Bad("prefs expect KEY OP VALUE: VALUE is not JSON");
    }
    Json actual = StoredValue(key);
    std::string error;
    if (CompareValues(actual, op, expected, error)) return ConsoleReply::Value(true);
    if (!error.empty()) return ConsoleReply::Bad(error);
    return ConsoleReply::Fail("actual " + actual.dump());
  }
  if (verb == "has") return ConsoleReply::Value(PlayerPrefs::HasKey(key));
  if (verb == "delete") {
    PlayerPrefs::DeleteKey(key);
    return ConsoleReply::Value(true);
  }
  if (verb != "set") return ConsoleReply::Bad("prefs get|set|has|delete|expect KEY");
  std::string_view type = NextWord(rest);
  Json value;
  try {
    value = type == "string" && !rest.empty() && rest.front() != '"' ? Json(std::string(rest)) : Json::parse(rest);
  } catch (const Json::parse_error&) {
    return ConsoleReply::Bad("prefs set KEY int|float|string VALUE: VALUE is not readable");
  }
  if (type == "int" && value.is_number_integer()) {
    PlayerPrefs::SetInt(key, value.get<std::int32_t>());
  } else if (type == "float" && value.is_number()) {
    PlayerPrefs::SetFloat(key, value.get<float>());
  } else if (type == "string" && value.is_string()) {
    PlayerPrefs::SetString(key, value.get<std::string>());
  } else {
    return ConsoleReply::Bad("prefs set KEY int|float|string VALUE: the value does not fit the type");
  }
  return ConsoleReply::Value(value);
}

ConsoleReply Clock(std::string_view rest) {
  if (!Platform::HasCurrent()) return ConsoleReply::Bad("no platform services in this run");
  DeviceClock& clock = Platform::Current().clock();
  std::string_view verb = NextWord(rest);
  if (verb == "set") {
    if (!clock.SetLocal(KeyArg(NextWord(rest)))) return ConsoleReply::Bad("clock set YYYY-MM-DDTHH:MM:SS");
  } else if (verb == "advance") {
    double s = 0;
    try {
      s = Json::parse(NextWord(rest)).get<double>();
    } catch (const std::exception&) {
      return ConsoleReply::Bad("clock advance SECONDS");
    }
    if (!clock.IsSimulated()) clock.SetLocal(DeviceClock::FormatLocal(clock.NowLocalFields()));
    clock.Advance(s);
  } else {
    return ConsoleReply::Bad("clock set|advance");
  }
  return ConsoleReply::Value(DeviceClock::FormatLocal(clock.NowLocalFields()));
}

}  // namespace

void AddPlatformCommands(Console& console) {
  console.AddCommand("prefs", [](Console&, std::string_view rest) { return Prefs(rest); });
  console.AddCommand("clock", [](Console&, std::string_view rest) { return Clock(rest); });
  console.AddCommand("net", [](Console&, std::string_view rest) {
    std::string_view verb = NextWord(rest);
    std::string_view value = NextWord(rest);
    if (verb != "reachable" || (value != "true" && value != "false"))
      return ConsoleReply::Bad("net reachable true|false");
    Network::SetReachable(value == "true");
    return ConsoleReply::Value(value == "true");
  });
  console.AddCommand("seed", [](Console&, std::string_view rest) {
    try {
      auto seed = Json::parse(NextWord(rest)).get<std::uint32_t>();
      Random::InitState(seed);
      return ConsoleReply::Value(seed);
    } catch (const std::exception&) {
      return ConsoleReply::Bad("seed N");
    }
  });
}

}  // namespace zs
