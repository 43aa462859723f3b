#include "engine/scene/object.h"

#include "engine/core/slot_map.h"

#include <cassert>

namespace zs {
namespace {

SlotMap<Object*, ObjectId>& table() {
  static SlotMap<Object*, ObjectId> objects;
  return objects;
}

}  // namespace

Object::Object() : id_(table().Insert(this)) {}

Object::~Object() {
  assert(Resolve(id_) == this);
  table().Erase(id_);  // every handle to this object now reads null
}

Object* Object::Resolve(ObjectId id) {
  Object* const* object = table().Get(id);
  return object ? *object : nullptr;
}

std::size_t Object::LiveCount() { return table().size(); }

}  // namespace zs
