#pragma once
// References to objects and components in fields: written as the path of an
// object from a root of its scene (or template), or {"prefab": NAME}; a
// component reference names the object and takes its component of the type.

#include "engine/scene/game_object.h"
#include "engine/scene/value_type.h"

namespace zs {

template <class T>
  requires std::is_base_of_v<Object, T>
struct Codec<Ref<T>> {
  static std::string Name() {
    if constexpr (requires { T::StaticType(); })
      return "reference to " + T::StaticType().name;
    else if constexpr (std::is_same_v<T, GameObject>)
      return "reference to an object";
    else
      return "reference to a component";
  }
  static void ToJson(const Ref<T>& v, Json& out) { out = ObjectToJson(v.get()); }
  static bool FromJson(Ref<T>& v, const Json& in, ReadContext& ctx) {
    if (in.is_null()) {
      v.reset();
      return true;
    }
    GameObject* go = ctx.Resolve(in);
    if (!go) return false;
    if constexpr (std::is_same_v<T, GameObject>) {
      v = go;
    } else {
      T* c = go->GetComponent<T>();
      if (!c) return ctx.Fail("'" + go->name + "' has no " + Name().substr(13));
      v = c;
    }
    return true;
  }
  static void Remap(Ref<T>& v, const RemapTable& table) {
    if (Object* to = table.Find(v.get())) v = static_cast<T*>(to);
  }
  static Object* Target(const Ref<T>& v) { return v.get(); }
};

}  // namespace zs
