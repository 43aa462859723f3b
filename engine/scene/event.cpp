/*
 * Binds operations on scene objects by name and runs them when the event is invoked. CallFromJson
 * parses a binding, AddCall looks up its operation and checks it, and only then does it join
 * calls_, so Invoke can use the stored operation without searching by name again. Invoke runs the
 * bound calls first, then the listeners added from code. A call without a component type goes to
 * the object's own operations in kObjectOps.
 */
#include "engine/scene/event.h"

#include "engine/core/log.h"
#include "engine/scene/object_path.h"

#include <span>

namespace zs {

namespace detail {
// Operations of the object itself that a scene can bind.
struct ObjectOp {
  std::string_view name;
  int arity;
  bool (*call)(GameObject& go, const OpArg& arg, ReadContext& ctx);
};

namespace {
// An entry here makes its name bindable without a "type". AddCall compares the arity with the
// binding; the value itself is decoded at each call, so a wrong type shows up only then, through
// ctx.
constexpr ObjectOp kObjectOps[] = {
    {"SetActive", 1,
     [](GameObject& go, const OpArg& arg, ReadContext& ctx) {
       bool active = false;
       if (!Codec<bool>::FromJson(active, arg.json, ctx)) return false;
       go.SetActive(active);
       return true;
     }},
    {"SendMessage", 1,
     [](GameObject& go, const OpArg& arg, ReadContext& ctx) {
       std::string method;
       if (!Codec<std::string>::FromJson(method, arg.json, ctx)) return false;
       go.SendMessage(method);
       return true;
     }},
};

const ObjectOp* FindObjectOp(std::string_view name) {
  for (const ObjectOp& op : kObjectOps)
    if (op.name == name) return &op;
  return nullptr;
}

std::string Describe(const EventCall& call) {
  std::string target = call.target ? PathOf(*call.target) : std::string("(removed)");
  return target + (call.type ? "/" + call.type->name : std::string()) + "." + call.method;
}
}  // namespace
}  // namespace detail

// On failure fills `error` and leaves calls_ as it was.
bool Event::AddCall(EventCall call, std::string& error) {
  GameObject* target = call.target.get();
  if (!target) {
    error = "a bound call needs a target object";
    return false;
  }
  int arity = call.argKind == EventCall::ArgKind::None ? 0 : 1;
  int wanted;
  // Whatever the caller left here is discarded. After success exactly one of op and objectOp is
  // set, and Invoke chooses its branch by that.
  call.op = nullptr;
  call.objectOp = nullptr;
  if (call.type) {
    call.op = call.type->FindOp(call.method);
    if (!call.op) {
      error = call.type->name + " has no operation '" + call.method + "'";
      return false;
    }
    // Checked now so that a bad binding is refused early; Invoke looks the component up again
    // because it may be removed later.
    if (!target->GetComponent(*call.type)) {
      error = "'" + target->name + "' has no " + call.type->name;
      return false;
    }
    wanted = call.op->arity;
  } else {
    call.objectOp = detail::FindObjectOp(call.method);
    if (!call.objectOp) {
      error = "an object has no operation '" + call.method + "' (name a component \"type\")";
      return false;
    }
    wanted = call.objectOp->arity;
  }
  // For example, SetActive bound without an argument has wanted 1 and arity 0, and is refused.
  if (wanted != arity) {
    error = detail::Describe(call) + " takes " + std::to_string(wanted) + " argument(s), the binding gives " +
            std::to_string(arity);
    return false;
  }
  calls_.push_back(std::move(call));
  return true;
}

void Event::Invoke() {
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    const EventCall& call = calls_[i];
    GameObject* target = call.target.get();
    // A call whose target is gone is passed over without a message and stays in the list.
    if (!target) continue;
    OpArg arg;
    if (call.argKind == EventCall::ArgKind::Value) arg.json = call.arg;
    if (call.argKind == EventCall::ArgKind::Object) arg.object = call.objectArg.get();
    // Zero or one argument, which AddCall has matched to the operation's arity.
    std::span<const OpArg> args(&arg, call.argKind == EventCall::ArgKind::None ? 0 : 1);
    // Fresh for each call, so one failure is logged once and doesn't stop or mark the calls after
    // it.
    ReadContext ctx;
    if (call.objectOp) {
      call.objectOp->call(*target, arg, ctx);
    } else if (Component* c = target->GetComponent(*call.type)) {
      call.op->invoke(*c, args, ctx);
    } else {
      ctx.Fail("the target has no " + call.type->name + " any more");
    }
    if (!ctx.error.empty()) Log::Errorf("event call {}: {}", detail::Describe(call), ctx.error);
  }
  if (listeners_.empty()) return;
  // A listener may add or drop listeners while they run.
  std::vector<std::function<void()>> running = listeners_;
  // Walking the copy means a listener dropped during the run is still called this time, and one
  // added waits for the next Invoke.
  for (const auto& listener : running) listener();
}

// ---- Scene files, copies and the console ----

void Codec<Event>::ToJson(const Event& e, Json& out) {
  // Only bound calls are written; listeners are functions and have no form in a file.
  out = Json::array();
  for (const EventCall& call : e.calls_) {
    Json j{{"target", ObjectToJson(call.target.get())}, {"method", call.method}};
    // Left out for an object operation, which is how CallFromJson and AddCall recognise one when
    // reading it back.
    if (call.type) j["type"] = call.type->name;
    if (call.argKind == EventCall::ArgKind::Value) j["arg"] = call.arg;
    if (call.argKind == EventCall::ArgKind::Object) j["arg"] = Json{{"object", ObjectToJson(call.objectArg.get())}};
    out.push_back(std::move(j));
  }
}

namespace {
bool CallFromJson(EventCall& call, const Json& in, ReadContext& ctx) {
  if (!in.is_object()) return ctx.Fail("expected {\"target\", \"method\", ...}, got " + in.dump());
  // Without this check a misspelt "args" would be read as a call with no argument.
  for (auto it = in.begin(); it != in.end(); ++it)
    if (it.key() != "target" && it.key() != "type" && it.key() != "method" && it.key() != "arg")
      return ctx.Fail("unknown key '" + it.key() + "' (a call has target, type, method and arg)");
  if (!in.contains("method") || !in["method"].is_string()) return ctx.Fail("a call needs a \"method\"");
  call.method = in["method"].get<std::string>();
  if (!in.contains("target")) return ctx.Fail("a call needs a \"target\"");
  call.target = ctx.Resolve(in["target"]);
  if (!call.target) return false;
  if (in.contains("type")) {
    const Json& type = in["type"];
    call.type = type.is_string() ? TypeRegistry::Find(type.get<std::string>()) : nullptr;
    if (!call.type) return ctx.Fail("unknown component type " + type.dump());
  }
  if (!in.contains("arg")) return true;
  const Json& arg = in["arg"];
  if (arg.is_object()) {
    if (arg.size() != 1 || !arg.contains("object")) return ctx.Fail("an object argument is {\"object\": PATH}");
    call.argKind = EventCall::ArgKind::Object;
    call.objectArg = ctx.Resolve(arg["object"]);
    return static_cast<bool>(call.objectArg);
  }
  // is_primitive() also accepts null, so null needs its own test.
  if (!arg.is_primitive() || arg.is_null())
    return ctx.Fail("an argument is an int, float, string, bool or {\"object\": PATH}, got " + arg.dump());
  call.argKind = EventCall::ArgKind::Value;
  call.arg = arg;
  return true;
}
}  // namespace

// Reads into a separate Event, so one bad call rejects the whole list and leaves `e` unchanged.
bool Codec<Event>::FromJson(Event& e, const Json& in, ReadContext& ctx) {
  if (!detail::Expect(in.is_array(), in, "a list of calls", ctx)) return false;
  Event result;
  for (std::size_t i = 0; i < in.size(); ++i) {
    EventCall call;
    std::string error;
    if (!CallFromJson(call, in[i], ctx) || !result.AddCall(std::move(call), error)) {
      // Parsing reports through ctx.error and AddCall through `error`; whichever is set gets the
      // position in front, so a fault in the second call starts with "[1]: ".
      ctx.error = "[" + std::to_string(i) + "]: " + (ctx.error.empty() ? error : ctx.error);
      return false;
    }
  }
  // Moves the calls alone, so listeners already added to `e` stay.
  e.calls_ = std::move(result.calls_);
  return true;
}

// Points a copied event at the copied objects. A reference the table has no entry for keeps its
// old object, and op and objectOp need no change because they belong to the type, not to one
// object.
void Codec<Event>::Remap(Event& e, const RemapTable& table) {
  auto remap = [&](Ref<GameObject>& ref) {
    if (Object* to = table.Find(ref.get())) ref = static_cast<GameObject*>(to);
  };
  for (EventCall& call : e.calls_) {
    remap(call.target);
    remap(call.objectArg);
  }
}

}  // namespace zs
