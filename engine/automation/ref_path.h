#pragma once
// References of the automation console: a root followed by steps.
//   roots:  scene, time, timeScale, fixedDeltaTime, realtime, frame,
//           prefs["KEY"] (the stored value, null when missing),
//           TYPE::NAME (a class-wide value), "NAME" or "PATH/FROM/ROOT" or
//           @TYPE (first object with that component), each optionally #N
//   steps:  .name .exists .active .activeInHierarchy .tag .layer .position
//           .eulerAngles .childCount .child[I] .parent /TYPE  (objects)
//           .FIELD .enabled .gameObject /TYPE                  (components)
//           .FIELD [I] .count .x .y .z .r .g .b .a             (values)

#include "engine/scene/game_object.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zs {

// What a reference points at: an object, a component, a place in a value,
// or a computed value; `assign` is set where `set` may write.
struct RefTarget {
  GameObject* object = nullptr;
  Component* component = nullptr;
  Cursor data;
  std::optional<Json> value;
  // An object or component that does not exist: it reads as null, and only
  // `.exists` may step past a missing object.
  enum class Missing { No, Object, Component };
  Missing missing = Missing::No;
  std::function<bool(const Json&, ReadContext&)> assign;
  // Reads the current value again (after a `set`, the value as stored).
  std::function<Json()> reread;
  // For `call`: the operation named by the last step, on `component`.
  const OpInfo* op = nullptr;

  Json ToJson() const;
  bool missingObject() const { return missing == Missing::Object; }
  bool missingComponent() const { return missing == Missing::Component; }
};

// Errors are "unknown reference" faults: a bad word, an unknown type or field,
// a step past a missing object. The error is always set on failure.
bool EvaluateRef(std::string_view ref, RefTarget& out, std::string& error, bool forCall = false);

// Resolves an object reference given as a JSON string ("NPC Manager", "@NPCRegistry", "A/B").
GameObject* ResolveObjectRef(std::string_view ref, std::string& error);

// A ReadContext whose references resolve as the console's object references do.
ReadContext ConsoleReadContext();

}  // namespace zs
