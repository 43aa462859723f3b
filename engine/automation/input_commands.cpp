// Console commands for the named touch-control inputs and the log.

#include "engine/automation/console.h"
#include "engine/core/bounded_input.h"
#include "engine/run/controls.h"
#include "engine/window/input_bindings.h"

namespace zs {
namespace {

ConsoleReply Input(Console&, std::string_view rest) {
  constexpr const char* kUsage = "input hold|release|tap NAME | input axis NAME VALUE | input source SOURCE VALUE";
  std::string_view verb = NextWord(rest);
  std::string name;
  // The name is read before the verb is checked, so each form needs one. A name with a space must
  // be quoted, as in "Mouse Left".
  if (!ParseTextArg(NextWord(rest), name) || name.empty()) return ConsoleReply::Bad(kUsage);
  if (verb == "axis") {
    double v;
    // The range is checked on the double, before the narrowing to float.
    if (!ParseNumberArg(NextWord(rest), v) || !IsFloat32(v) || !rest.empty()) return ConsoleReply::Bad(kUsage);
    Controls::SetAxis(name, static_cast<float>(v));
    return ConsoleReply::Value(true);
  }
  if (verb == "source") {
    // A device's key, button or stick ("K", "Mouse Left", "Pad A"), as the window reports it.
    double v;
    if (!ParseNumberArg(NextWord(rest), v) || !IsFloat32(v) || !rest.empty()) return ConsoleReply::Bad(kUsage);
    // With active bindings the new value is applied at once, so it is in place before the next
    // command. Without them there is no state to hold, and just a value above 0.5 is noted as a
    // press: 1 is noted, 0.5 is not. The reply is true in both cases.
    if (InputBindings* bindings = InputBindings::Active()) {
      bindings->SetSource(name, static_cast<float>(v));
      bindings->Apply();
    } else if (v > 0.5) {
      InputBindings::NotePress(name);
    }
    return ConsoleReply::Value(true);
  }
  // The remaining verbs take a name and nothing else.
  if (!rest.empty()) return ConsoleReply::Bad(kUsage);
  if (verb == "hold")
    Controls::Hold(name);
  else if (verb == "release")
    Controls::Release(name);
  else if (verb == "tap")
    Controls::Tap(name);
  else
    return ConsoleReply::Bad(kUsage);
  return ConsoleReply::Value(true);
}

ConsoleReply LogCommand(Console& c, std::string_view rest) {
  std::string_view verb = NextWord(rest);
  if (verb == "mark" && rest.empty()) {
    c.log().Mark();
    return ConsoleReply::Value(true);
  }
  std::string text;
  // The whole remainder is the text, so an unquoted text may contain spaces. One that starts with
  // a quote must read as a single JSON string, or the usage is returned.
  if ((verb == "has" || verb == "count") && ParseTextArg(rest, text))
    return ConsoleReply::Value(verb == "has" ? Json(c.log().Has(text)) : Json(c.log().Count(text)));
  return ConsoleReply::Bad("log mark | log has TEXT | log count TEXT");
}

}  // namespace

void AddInputCommands(Console& console) {
  console.AddCommand("input", Input);
  console.AddCommand("log", LogCommand);
}

}  // namespace zs
