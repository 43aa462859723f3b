/*
 * Carries out what a scene object does beyond holding data: switching on and off, looking up
 * components, passing messages, searching, copying and delayed removal. Component lookup and
 * messages work on the object's own list, while activation, searches, copies and removal go
 * through World::Current(). Instantiate and InstantiateInactive share one path, which builds a
 * copy, adjusts it and only then activates it.
 */
#include "engine/scene/game_object.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace zs {

GameObject::~GameObject() = default;

void GameObject::set_layer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Errorf("layer {} of '{}' is outside 0 to 31", layer, name);
    layer = std::clamp(layer, 0, 31);
  }
  // Compared after clamping, so asking for 40 on an object already at 31 logs an error but leaves
  // the shared counter as it was.
  if (layer_ != layer) ++layerChanges_;
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Read before RecomputeActive runs, because OnActiveChanged is given the state from before the
  // switch.
  bool was = activeInHierarchy_;
  activeSelf_ = active;
  World::RecomputeActive(*this);
  World::Current().OnActiveChanged(*this, was);
}

Component& GameObject::AddComponent(const TypeInfo& type) { return World::Current().AddComponentTo(*this, type); }

// The first match in component order wins, and a component of a derived type counts as a match.
Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->type().IsA(type)) return c.get();
  return nullptr;
}

void GameObject::SendMessage(std::string_view method, Object* arg) {
  // The call may add or remove components; walk a snapshot of handles.
  std::vector<Ref<Component>> targets;
  targets.reserve(components_.size());
  for (const auto& c : components_) targets.emplace_back(c.get());
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c) continue;
    const OpInfo* op = c->type().FindOp(method);
    // An operation without parameters gets an empty span, so `arg` is dropped for it; with one
    // parameter it gets `arg`, even when null. Operations with two or more are skipped without a
    // log.
    if (!op || op->arity > 1) continue;
    ReadContext ctx;
    OpArg a{nullptr, arg};
    op->invoke(*c, std::span<const OpArg>(&a, static_cast<std::size_t>(op->arity)), ctx);
    if (!ctx.error.empty()) Log::Errorf("message {} to '{}': {}", method, name, ctx.error);
  }
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  auto slash = nameOrPath.find('/');
  // A bare name can match an active object at any depth. With a slash, "A/B/C" looks for "B/C"
  // below a root named "A"; if that child is missing or inactive, the next root of the same name
  // is tried.
  if (slash == std::string_view::npos)
    return World::Current().FindFirstActive([&](GameObject& go) { return go.name == nameOrPath; });
  std::string_view rootName = nameOrPath.substr(0, slash);
  for (GameObject* root : World::Current().roots())
    if (root->name == rootName)
      if (Transform* t = root->transform().Find(nameOrPath.substr(slash + 1)))
        if (t->gameObject().activeInHierarchy_) return &t->gameObject();
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
  return World::Current().FindFirstActive([&](GameObject& go) { return go.tag == t; });
}

void GameObject::FindGameObjectsWithTag(std::string_view t, std::vector<GameObject*>& out) {
  World::Current().FindFirstActive([&](GameObject& go) {
    if (go.tag == t) out.push_back(&go);
    // Never accepting a match keeps the search going through all active objects. `out` is appended
    // to, not cleared.
    return false;
  });
}

void Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  World::Current().RequestDestroy(*object, delaySeconds, Time::timeAsDouble());
}

namespace {
// Builds the copy asleep, places it, then wakes it inside the caller's call.
template <class Place>
GameObject& CopyAndWake(const GameObject& original, Transform* parent, Place&& place) {
  World& world = World::Current();
  GameObject* copy;
  {
    // The scope must close before Activate, and `place` runs inside it, so the copy's Awake
    // already sees its final position or its switched-off state.
    World::BuildScope scope(world);
    copy = &world.Copy(original, parent);
    place(*copy);
  }
  world.Activate(*copy);
  return *copy;
}
}  // namespace

GameObject& Instantiate(const GameObject& original) { return Instantiate(original, nullptr); }

GameObject& Instantiate(const GameObject& original, Transform* parent) {
  return CopyAndWake(original, parent, [](GameObject&) {});
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  return CopyAndWake(original, parent,
                     [&](GameObject& copy) { copy.transform().SetPositionAndRotation(position, rotation); });
}

GameObject& InstantiateInactive(const GameObject& original, Transform* parent) {
  // Switched off while the copy is still being built, so nothing of it wakes.
  return CopyAndWake(original, parent, [](GameObject& copy) { copy.SetActive(false); });
}

// The mark goes on the root, so passing a child keeps the whole tree it belongs to.
void DontDestroyOnLoad(GameObject& object) { World::Current().MarkKept(object.transform().root().gameObject()); }

namespace detail {
GameObject* ComponentOwner(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) return go;
  if (auto* c = dynamic_cast<Component*>(object)) return &c->gameObject();
  return nullptr;
}
Component* FindComponentOf(GameObject* go, const TypeInfo* type) {
  return go && type ? go->GetComponent(*type) : nullptr;
}
}  // namespace detail

}  // namespace zs
