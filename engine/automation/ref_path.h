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
  bool missing = false;  // an object that does not exist (reads as null)
  std::function<bool(const Json&, ReadContext&)> assign;
  // For `call`: the operation named by the last step, on `component`.
  const OpInfo* op = nullptr;

  Json ToJson() const;
};

// Errors are "unknown reference" faults: a bad word, an unknown type or field.
bool EvaluateRef(std::string_view ref, RefTarget& out, std::string& error, bool forCall = false);

// Resolves an object reference given as a JSON string ("NPC Manager", "@NPCRegistry", "A/B").
GameObject* ResolveObjectRef(std::string_view ref, std::string& error);

// A ReadContext whose references resolve as the console's object references do.
ReadContext ConsoleReadContext();

}  // namespace zs
