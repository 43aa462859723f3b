#pragma once
// An event field, such as a button's click list: calls bound in the scene
// file, plus listeners added at run time. In a scene file:
//
//   "onClick": [
//     {"target": "Canvas/Levels", "type": "level_selection", "method": "level_select", "arg": 3},
//     {"target": "Canvas/Panel", "method": "SetActive", "arg": false},
//     {"target": "Manager", "type": "shop", "method": "open", "arg": {"object": "Canvas/Panel"}}
//   ]
//
// Without "type" the operation is one of the object itself (SetActive,
// SendMessage). "arg" is an int, float, string, bool or {"object": PATH};
// leave it out for an operation without argument. A binding is checked when
// the scene loads: an unknown type or operation, a target without that
// component, or a wrong number of arguments is a load error.

#include "engine/scene/game_object.h"
#include "engine/scene/value_type.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zs {

namespace detail {
struct ObjectOp;
}

// One call bound in a scene (a persistent call).
struct EventCall {
  enum class ArgKind : std::uint8_t { None, Value, Object };

  Ref<GameObject> target;
  const TypeInfo* type = nullptr;  // null: an operation of the object itself
  std::string method;
  ArgKind argKind = ArgKind::None;
  Json arg;                   // the value, for ArgKind::Value
  Ref<GameObject> objectArg;  // for ArgKind::Object

  // Set by Event::AddCall once the operation has been found.
  const OpInfo* op = nullptr;
  const detail::ObjectOp* objectOp = nullptr;
};

class Event;
template <>
struct Codec<Event>;

class Event {
 public:
  Event() = default;
  // A copy (as Instantiate makes) carries the bound calls, not the run-time
  // listeners: those capture the original's state.
  Event(const Event& other) : calls_(other.calls_) {}
  Event& operator=(const Event& other) {
    calls_ = other.calls_;
    return *this;
  }
  Event(Event&&) = default;
  Event& operator=(Event&&) = default;

  // ---- As game code uses it ----
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // Drops the listeners added at run time; the calls bound in the scene stay.
  void RemoveAllListeners() { listeners_.clear(); }
  // The bound calls in order, then the listeners. A call whose target has
  // been removed is skipped; one that fails logs an error.
  void Invoke();

  // ---- Bindings ----
  // Checks the call (the operation exists with that many arguments, the
  // target has the component) and adds it; otherwise returns false with the reason.
  bool AddCall(EventCall call, std::string& error);
  const std::vector<EventCall>& calls() const { return calls_; }
  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  friend struct Codec<Event>;
  std::vector<EventCall> calls_;
  std::vector<std::function<void()>> listeners_;
};

template <>
struct Codec<Event> {
  static std::string Name() { return "event"; }
  static void ToJson(const Event& e, Json& out);
  static bool FromJson(Event& e, const Json& in, ReadContext& ctx);
  static void Remap(Event& e, const RemapTable& table);
};

}  // namespace zs
