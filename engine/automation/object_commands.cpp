// Console commands on objects and their values: get, print, expect, set,
// call, click, spawn, move, destroy.

#include "engine/automation/console.h"
#include "engine/automation/ref_path.h"
#include "engine/core/bounded_input.h"
#include "engine/scene/object_path.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/ui.h"

#include <optional>

namespace zs {
namespace {

// Read first, as every command does, so that a bad reference is the error a writer sees.
bool Resolve(std::string_view ref, RefTarget& t, std::string& error, bool forCall = false) {
  // forCall makes the last step of the reference name an operation instead of a field.
  return EvaluateRef(ref, t, error, forCall);
}

// A component stands for the object that owns it. Plain values and missing targets give null,
// which callers must check.
GameObject* ObjectOf(const RefTarget& t) {
  return t.object ? t.object : (t.component ? &t.component->gameObject() : nullptr);
}

ConsoleReply Get(Console& c, std::string_view rest, bool print) {
  std::string_view ref = NextWord(rest);
  RefTarget t;
  std::string error;
  // The reference is resolved before the trailing text is checked, so a bad reference is the error
  // reported when both are wrong.
  if (!Resolve(ref, t, error)) return ConsoleReply::Bad(error);
  if (!rest.empty()) return ConsoleReply::Bad("get REF: nothing may follow the reference");
  Json v = t.ToJson();
  // Without a stream in printTo, print behaves like get: the value is in the reply either way. The
  // flush makes the line visible before later commands run.
  if (print && c.printTo) *c.printTo << DumpJson(v) << '\n' << std::flush;
  return ConsoleReply::Value(v);
}

ConsoleReply Expect(Console&, std::string_view rest) {
  std::string_view ref = NextWord(rest);
  std::string_view op = NextWord(rest);
  Json expected;
  std::string error;
  // VALUE is parsed before the reference is resolved, so nothing is looked up for a line that
  // cannot be read.
  if (!ParseJsonArg(rest, expected, error)) return ConsoleReply::Bad("expect REF OP VALUE: VALUE: " + error);
  RefTarget t;
  if (!Resolve(ref, t, error)) return ConsoleReply::Bad(error);
  Json actual = t.ToJson();
  // There are three outcomes: the comparison holds, it cannot be made (error is set, a malformed
  // command), or it is false (a failed expectation that shows the actual value).
  if (CompareValues(actual, op, expected, error)) return ConsoleReply::Value(true);
  if (!error.empty()) return ConsoleReply::Bad(error);
  return ConsoleReply::Fail("actual " + DumpJson(actual));
}

// The answer is the value as stored, which may differ from the one sent (a clamped or rounded value).
ConsoleReply Set(Console&, std::string_view rest) {
  std::string_view ref = NextWord(rest);
  Json value;
  std::string error;
  if (!ParseJsonArg(rest, value, error)) return ConsoleReply::Bad("set REF VALUE: VALUE: " + error);
  RefTarget t;
  if (!Resolve(ref, t, error)) return ConsoleReply::Bad(error);
  // A target without an assign function is read-only, such as childCount or scene.
  if (!t.assign) return ConsoleReply::Bad(std::string(ref) + " cannot be set");
  ReadContext ctx = ConsoleReadContext();
  if (!t.assign(value, ctx)) return ConsoleReply::Bad(ctx.error);
  // A target that has no reread function answers with the value that was sent.
  return ConsoleReply::Value(t.reread ? t.reread() : value);
}

ConsoleReply Call(Console&, std::string_view rest) {
  std::string_view ref = NextWord(rest);
  RefTarget t;
  std::string error;
  // Passing true looks up the last step among the component's operations. Earlier steps are still
  // followed as fields, so an operation can be reached through a reference held in a field.
  if (!Resolve(ref, t, error, true)) return ConsoleReply::Bad(error);
  if (!t.op || !t.component) return ConsoleReply::Bad(std::string(ref) + " names no operation of a component");
  std::vector<Json> values;
  // All arguments are parsed before the operation is invoked, so a malformed later argument cannot
  // leave a call half done.
  if (!ParseCallArgs(rest, values, error)) return ConsoleReply::Bad(error);
  std::vector<OpArg> args;
  for (Json& v : values) args.push_back({std::move(v), nullptr});
  ReadContext ctx = ConsoleReadContext();
  Json result = t.op->invoke(*t.component, args, ctx);
  // An operation reports failure through the context's error, so the result is used only when that
  // is empty.
  if (!ctx.error.empty()) return ConsoleReply::Bad(t.op->name + ": " + ctx.error);
  return ConsoleReply::Value(result);
}

ConsoleReply Click(Console&, std::string_view rest) {
  std::string_view ref = NextWord(rest);
  RefTarget t;
  std::string error;
  if (!Resolve(ref, t, error)) return ConsoleReply::Bad(error);
  // A reference to a component clicks the object that owns it.
  GameObject* go = ObjectOf(t);
  if (!go || !rest.empty()) return ConsoleReply::Bad("click REF: " + std::string(ref) + " is no object");
  return ConsoleReply::Value(UI::Click(*go));
}

// X Y Z [YAW], each a finite number.
bool ReadPlacement(std::string_view rest, Vector3& pos, std::optional<float>& yaw) {
  double v[4];
  int n = 0;
  // Takes up to four numbers. Fewer than three, or anything after the fourth, is refused. "1 0 2
  // 90" gives position (1, 0, 2) and yaw 90, while "1 0 2" leaves yaw unset, so that callers can
  // tell a missing yaw from a yaw of 0.
  for (; n < 4 && !rest.empty(); ++n) {
    if (!ParseNumberArg(NextWord(rest), v[n]) || !IsFloat32(v[n])) return false;
  }
  if (n < 3 || !rest.empty()) return false;
  pos = Vector3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
  if (n == 4) yaw = static_cast<float>(v[3]);
  return true;
}

ConsoleReply Spawn(Console&, std::string_view rest) {
  std::string name;
  Vector3 pos;
  std::optional<float> yaw;
  // The order of these tests matters: NextWord takes the template's name off rest before
  // ReadPlacement receives what is left.
  if (!ParseTextArg(NextWord(rest), name) || name.empty() || !ReadPlacement(rest, pos, yaw))
    return ConsoleReply::Bad("spawn TEMPLATE X Y Z [YAW]");
  GameObject* tmpl = Prefabs::Get(name);
  if (!tmpl) return ConsoleReply::Bad("unknown template '" + name + "'");
  // A missing yaw counts as 0 here, whereas move keeps the object's rotation.
  GameObject& copy = Instantiate(*tmpl, pos, Quat::Euler(0, yaw.value_or(0), 0));
  return ConsoleReply::Value(UniquePathOf(copy));
}

ConsoleReply Move(Console&, std::string_view rest) {
  std::string_view ref = NextWord(rest);
  Vector3 pos;
  std::optional<float> yaw;
  // The placement is checked in full before the object is looked up or touched, so a bad number
  // moves nothing.
  if (!ReadPlacement(rest, pos, yaw)) return ConsoleReply::Bad("move REF X Y Z [YAW]");
  RefTarget t;
  std::string error;
  if (!Resolve(ref, t, error)) return ConsoleReply::Bad(error);
  GameObject* go = ObjectOf(t);
  if (!go) return ConsoleReply::Bad(std::string(ref) + " is no object");
  go->transform().set_position(pos);
  // A given yaw replaces the whole rotation, so pitch and roll become 0.
  if (yaw) go->transform().set_rotation(Quat::Euler(0, *yaw, 0));
  return ConsoleReply::Value(UniquePathOf(*go));
}

ConsoleReply DestroyCommand(Console&, std::string_view rest) {
  std::string_view ref = NextWord(rest);
  RefTarget t;
  std::string error;
  if (!Resolve(ref, t, error)) return ConsoleReply::Bad(error);
  // Unlike click and move, a reference to a component destroys that component and not its object.
  // The cast gives both branches the common type Object*.
  Object* o = t.object ? static_cast<Object*>(t.object) : t.component;
  if (!o || !rest.empty()) return ConsoleReply::Bad("destroy REF: " + std::string(ref) + " is no object");
  Destroy(o);
  return ConsoleReply::Value(true);
}

}  // namespace

void AddObjectCommands(Console& console) {
  // get and print share one function, and the flag decides about the output. AddCommand replaces
  // an existing handler of the same name, so the names must differ across all the groups.
  console.AddCommand("get", [](Console& c, std::string_view rest) { return Get(c, rest, false); });
  console.AddCommand("print", [](Console& c, std::string_view rest) { return Get(c, rest, true); });
  console.AddCommand("expect", Expect);
  console.AddCommand("set", Set);
  console.AddCommand("call", Call);
  console.AddCommand("click", Click);
  console.AddCommand("spawn", Spawn);
  console.AddCommand("move", Move);
  console.AddCommand("destroy", DestroyCommand);
}

}  // namespace zs
