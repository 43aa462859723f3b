/*
 * Turns console text into calls on the current options and the settings screen. Each handler takes
 * words off the front of `rest`, picks a branch by the first one and answers with a value, with
 * Bad for a command that cannot be understood or applied, or with Fail for a sound command whose
 * outcome is negative. No state is kept here between commands.
 */
#include "game/settings/options_commands.h"

#include "engine/automation/console.h"
#include "game/settings/options_service.h"
#include "game/settings/settings_screen.h"

#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>

namespace game::settings {

namespace {

using zs::ConsoleReply;

ConsoleReply Options(std::string_view rest) {
  constexpr const char* kUsage =
      "options get [FIELD] | options set FIELD VALUE | options expect FIELD OP VALUE | options save";
  std::string_view verb = zs::NextWord(rest);
  // A snapshot from before any change; it also serves as the list of known field names.
  zs::Json all = OptionsToJson(CurrentOptions());
  if (verb == "get") {
    std::string_view field = zs::NextWord(rest);
    if (!rest.empty()) return ConsoleReply::Bad(kUsage);
    if (field.empty()) return ConsoleReply::Value(all);
    auto it = all.find(field);
    if (it == all.end()) return ConsoleReply::Bad("options: unknown field '" + std::string(field) + "'");
    return ConsoleReply::Value(*it);
  }
  if (verb == "set") {
    std::string field(zs::NextWord(rest));
    zs::Json value;
    std::string error;
    // Everything after the field name is parsed as one JSON value.
    if (field.empty() || !zs::ParseJsonArg(rest, value, error)) return ConsoleReply::Bad(kUsage);
    if (!all.contains(field)) return ConsoleReply::Bad("options: unknown field '" + field + "'");
    // The single field is read over a copy of the current options, and a refused value returns
    // before ChangeOptions, so the options in use stay as they were.
    PlayerOptions next = CurrentOptions();
    if (!OptionsFromJson(zs::Json{{field, value}}, next, error)) return ConsoleReply::Bad(error);
    ChangeOptions(next);
    // Read back from the current options, so the reply shows what took hold and not what was
    // typed.
    return ConsoleReply::Value(OptionsToJson(CurrentOptions())[field]);
  }
  if (verb == "expect") {
    std::string field(zs::NextWord(rest));
    std::string_view op = zs::NextWord(rest);
    zs::Json expected;
    std::string error;
    if (field.empty() || op.empty() || !zs::ParseJsonArg(rest, expected, error)) return ConsoleReply::Bad(kUsage);
    auto it = all.find(field);
    if (it == all.end()) return ConsoleReply::Bad("options: unknown field '" + field + "'");
    // A false result has two meanings: with an error the comparison itself could not be made,
    // without one the expectation did not hold. Expecting true of a field that is false replies
    // "FIELD is false".
    if (!zs::CompareValues(*it, op, expected, error)) {
      if (!error.empty()) return ConsoleReply::Bad(error);
      return ConsoleReply::Fail(field + " is " + it->dump());
    }
    return ConsoleReply::Value(*it);
  }
  if (verb == "save" && rest.empty()) {
    OptionsService* service = OptionsService::Current();
    std::string error;
    // Saving needs a running service; get, set and expect work without one.
    if (!service) return ConsoleReply::Fail("options: nothing to save to in this run");
    if (!service->Save(error)) return ConsoleReply::Fail("options: " + error);
    return ConsoleReply::Value(true);
  }
  return ConsoleReply::Bad(kUsage);
}

ConsoleReply Settings(std::string_view rest) {
  constexpr const char* kUsage = "settings open [Controls|Bindings|Graphics|Sound|Comfort] | settings close | settings page";
  std::string_view verb = zs::NextWord(rest);
  auto state = [](const SettingsScreen& s) {
    return zs::Json{{"shown", s.shown()}, {"page", boost::describe::enum_to_string(s.page(), "")}};
  };
  if (verb == "open") {
    SettingsPage page = SettingsPage::Controls;
    std::string_view name = zs::NextWord(rest);
    // No name leaves the page at Controls. The name is copied into a string because
    // enum_from_string needs a terminated one, and it must match exactly: "Sound" opens a page,
    // "sound" gets the usage text.
    if (!rest.empty() || (!name.empty() && !boost::describe::enum_from_string(std::string(name).c_str(), page)))
      return ConsoleReply::Bad(kUsage);
    return ConsoleReply::Value(state(SettingsScreen::Open(page)));
  }
  // Looked up after the open branch, which does not need an existing screen. Without one, close
  // still succeeds and page reports shown as false with no page.
  zs::GameObject* go = zs::GameObject::Find(SettingsScreen::kObjectName);
  SettingsScreen* screen = go ? go->GetComponent<SettingsScreen>() : nullptr;
  if (verb == "close" && rest.empty()) {
    if (screen) screen->close();
    return ConsoleReply::Value(true);
  }
  if (verb == "page" && rest.empty())
    return ConsoleReply::Value(screen ? state(*screen) : zs::Json{{"shown", false}});
  return ConsoleReply::Bad(kUsage);
}

}  // namespace

// The handlers capture nothing, so registering them ties the console to no object's lifetime.
void AddOptionsCommands(zs::Console& console) {
  console.AddCommand("options", [](zs::Console&, std::string_view rest) { return Options(rest); });
  console.AddCommand("settings", [](zs::Console&, std::string_view rest) { return Settings(rest); });
}

}  // namespace game::settings
