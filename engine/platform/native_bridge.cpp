/*
 * Stands in for static Java calls. CallStatic logs a call, records it and then looks up a handler
 * by class and method; the toast handler checks its arguments and passes them to ShowToast, which
 * other code may also call directly. The record, the current toast and the handlers share one
 * process-wide state.
 */
#include "engine/platform/native_bridge.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <map>
#include <optional>

namespace zs::native {
namespace {

using StandIn = std::function<void(const NativeCall&)>;

struct Bridge {
  std::deque<NativeCall> calls;
  std::optional<Toast> toast;
  std::map<std::string, StandIn, std::less<>> standIns;  // by "class.method"
};

// Strings are quoted so that the text "3" and the number 3 differ in the log.
std::string Describe(const NativeValue& v) {
  struct {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(const std::string& s) const { return '"' + s + '"'; }
    std::string operator()(const NativeObject& o) const { return o.className + ":" + o.name; }
  } visitor;
  return std::visit(visitor, v);
}

// The toast helper of the app's native side: showToast(message, activity, isLong).
void ShowToastCall(const NativeCall& call) {
  // With a wrong count both pointers stay null, so the test below stops before it indexes args[1].
  const auto* text = call.args.size() == 3 ? std::get_if<std::string>(&call.args[0]) : nullptr;
  const auto* isLong = call.args.size() == 3 ? std::get_if<bool>(&call.args[2]) : nullptr;
  if (!text || !isLong || !std::holds_alternative<NativeObject>(call.args[1])) {
    Log::Errorf("native: {}.showToast takes (text, activity, bool)", call.className);
    return;
  }
  zs::native::ShowToast(*text, *isLong);
}

Bridge& State() {
  static Bridge bridge = [] {
    Bridge b;
    // The key must match what CallStatic joins: class name, a dot, method name.
    b.standIns["missing.toastplugin.ToastHelper.showToast"] = ShowToastCall;
    return b;
  }();
  return bridge;
}

}  // namespace

void JavaClass::CallStatic(std::string_view method, std::vector<NativeValue> args) const {
  Bridge& b = State();
  NativeCall call{name_, std::string(method), std::move(args)};
  std::string list;
  for (const auto& a : call.args) list += (list.empty() ? "" : ", ") + Describe(a);
  Log::Infof("native: {}.{}({})", name_, method, list);
  // Makes room first, so the 257th call pushes out the oldest and the record stays at 256.
  if (b.calls.size() == kMaxRecordedCalls) b.calls.pop_front();
  b.calls.push_back(std::move(call));
  auto it = b.standIns.find(name_ + "." + std::string(method));
  // Hands over the recorded copy, as `call` has been moved from.
  if (it != b.standIns.end()) it->second(b.calls.back());
}

NativeObject JavaClass::GetStatic(std::string_view field) const {
  if (name_ == kPlayerClass && field == "currentActivity") return {"android.app.Activity", "currentActivity"};
  Log::Errorf("native: {} has no static field {}", name_, field);
  return {};
}

void ShowToast(std::string text, bool isLong) {
  Log::Infof("toast ({}): {}", isLong ? "long" : "short", text);
  // Replaces the toast before it, even one still showing; there is no queue.
  State().toast = Toast{std::move(text), isLong, Time::realtimeSinceStartup()};
}

const std::deque<NativeCall>& Calls() { return State().calls; }
void ClearCalls() { State().calls.clear(); }
// The toast stays here after its time is up, so the caller compares shownAt and seconds() with the
// clock. The next ShowToast overwrites what the pointer shows.
const Toast* CurrentToast() {
  const auto& t = State().toast;
  return t ? &*t : nullptr;
}

}  // namespace zs::native
