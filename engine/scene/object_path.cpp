/*
 * Builds readable paths by walking up the parents, and the JSON form of references on top of them.
 */
#include "engine/scene/object_path.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace zs {

std::string PathOf(const GameObject& go) {
  std::string path = go.name;
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

std::string UniquePathOf(const GameObject& go) {
  std::string path = PathOf(go);
  if (go.isTemplate()) return path;
  int index = -1, count = 0;
  // Visits every object to get the total as well as this one's place: the second of three at
  // "Canvas/Row" becomes "Canvas/Row#1", a sole one keeps the plain path. Comparing names first
  // avoids building most paths.
  World::Current().FindFirst([&](GameObject& other) {
    if (other.name == go.name && PathOf(other) == path) {
      if (&other == &go) index = count;
      ++count;
    }
    return false;
  });
  return count > 1 ? path + "#" + std::to_string(index) : path;
}

Json ObjectToJson(const Object* object) {
  if (!object) return nullptr;
  if (auto* go = dynamic_cast<const GameObject*>(object)) {
    if (go->isTemplate()) return Json{{"prefab", PathOf(*go)}};
    return UniquePathOf(*go);
  }
  if (auto* c = dynamic_cast<const Component*>(object)) {
    // A scene object gives a string, extended to "Canvas/Panel/shop"; a template gives a JSON
    // object, which takes the type as a "component" key.
    Json owner = ObjectToJson(&c->gameObject());
    if (owner.is_string()) return owner.get<std::string>() + "/" + c->type().name;
    owner["component"] = c->type().name;
    return owner;
  }
  return nullptr;
}

}  // namespace zs
