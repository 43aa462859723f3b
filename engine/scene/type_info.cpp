/*
 * Searches a type and its bases for reflected members, and keeps the program-wide registry of
 * types. The searches follow the base pointers upward from the type asked, so the nearest
 * declaration of a name wins. The registry holds pointers, in a list and in a table by name, so a
 * registered type must outlive its use there.
 */
#include "engine/scene/type_info.h"

#include "engine/core/log.h"

#include <unordered_map>

namespace zs {

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const StaticInfo* TypeInfo::FindStatic(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const StaticInfo& s : t->statics)
      if (s.name == n) return &s;
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OpInfo& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}

// Recursing first puts the root's fields at the front. The output is appended to, not cleared, and
// a name declared again in a derived type appears twice.
void TypeInfo::AllFields(std::vector<const FieldInfo*>& out) const {
  if (base) base->AllFields(out);
  for (const FieldInfo& f : fields) out.push_back(&f);
}

namespace TypeRegistry {
namespace {
std::vector<const TypeInfo*>& types() {
  static std::vector<const TypeInfo*> all;
  return all;
}
// Every scene object's components are looked up by name: a table, not a walk of the list.
std::unordered_map<std::string_view, const TypeInfo*>& byName() {
  static std::unordered_map<std::string_view, const TypeInfo*> table;
  return table;
}
}  // namespace

bool Register(const TypeInfo& type) {
  // Registering the same object again is no error: it adds nothing and returns true.
  if (const TypeInfo* first = Find(type.name); first && first != &type) {
    Log::Errorf("two component types share the name '{}'; the second is not registered", type.name);
    return false;
  }
  if (!Find(type.name)) {
    types().push_back(&type);
    // The key is a view into type.name, so that string must stay unchanged.
    byName().emplace(type.name, &type);
  }
  return true;
}

const TypeInfo* Find(std::string_view name) {
  auto it = byName().find(name);
  return it == byName().end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& All() { return types(); }

}  // namespace TypeRegistry
}  // namespace zs
