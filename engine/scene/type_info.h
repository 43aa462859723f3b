#pragma once
// Run-time description of a component type: its name, fields, class-wide
// values and public operations. Built once per type from the one reflection
// declaration beside the class (see reflect.h) and used by scene files,
// copies, timed calls by name, button bindings and the automation console.

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

using Json = nlohmann::json;

class Object;
class Component;
struct ValueType;
struct ReadContext;

// One argument of an operation called by name: a JSON value, or an object
// handed over directly (SendMessage with an object, button bindings).
struct OpArg {
  Json json;
  Object* object = nullptr;
};

struct FieldInfo {
  std::string name;
  const ValueType* type = nullptr;
  void* (*address)(Component&) = nullptr;  // null for a computed property
  // Computed properties (engine components) read and write through these.
  Json (*get)(const Component&) = nullptr;
  bool (*set)(Component&, const Json&, ReadContext&) = nullptr;
};

struct StaticInfo {
  std::string name;
  const ValueType* type = nullptr;
  void* address = nullptr;
};

struct OpInfo {
  std::string name;
  int arity = 0;
  bool isRoutine = false;
  // Calls the operation; a routine starts as a routine of that component.
  // Returns the result as JSON (null for none); on a bad argument sets ctx's error.
  Json (*invoke)(Component&, std::span<const OpArg>, ReadContext&) = nullptr;
};

struct TypeInfo {
  std::string name;  // the class name without namespaces
  const TypeInfo* base = nullptr;
  int executionOrder = 0;
  bool hasFixedUpdate = false;
  bool hasUpdate = false;
  bool hasLateUpdate = false;
  Component* (*create)() = nullptr;  // null for an abstract type
  std::vector<FieldInfo> fields;
  std::vector<StaticInfo> statics;
  std::vector<OpInfo> ops;

  bool IsA(const TypeInfo& other) const;
  // These search the base types too.
  const FieldInfo* FindField(std::string_view name) const;
  const StaticInfo* FindStatic(std::string_view name) const;
  const OpInfo* FindOp(std::string_view name) const;
  // Every field of this type and its bases, bases first.
  void AllFields(std::vector<const FieldInfo*>& out) const;
};

namespace TypeRegistry {
// False (logged, the first kept) for a second type of the same name: scene
// files name types, so two would make every file that names it ambiguous.
// A live check, not an assert, so that the tested build runs it too.
bool Register(const TypeInfo& type);
const TypeInfo* Find(std::string_view name);
const std::vector<const TypeInfo*>& All();
}  // namespace TypeRegistry

}  // namespace zs
