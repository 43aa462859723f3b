#pragma once
// A scene object: name, tag, layer, active flag, transform, components.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/type_info.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace zs {

class World;

namespace detail {
// `c` as a T, or null: dynamic_cast's answer, remembered per dynamic type.
// dynamic_cast compares type names on its way up a class tree, and waking a
// copied tree asks each of its components whether it is a collider, a body,
// a damage zone...: thousands of questions when a wave of zombies appears.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    struct Known {
      const std::type_info* type = nullptr;
      bool is = false;
    };
    constexpr std::size_t kSlots = 64;
    thread_local std::array<Known, kSlots> known;
    const std::type_info* type = &typeid(*c);
    std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
    for (std::size_t probe = 0; probe < kSlots; ++probe, i = (i + 1) % kSlots) {
      if (!known[i].type) known[i] = {type, dynamic_cast<T*>(c) != nullptr};
      if (known[i].type == type) return known[i].is ? static_cast<T*>(c) : nullptr;
    }
    return dynamic_cast<T*>(c);  // more types asked about than slots
  } else {
    return dynamic_cast<T*>(c);  // an interface beside Component
  }
}
}  // namespace detail

// Only the World makes objects (World::Create, scene files, copies) and it
// owns them: Destroy removes one.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  int layer() const { return layer_; }
  void set_layer(int layer);  // 0 to 31; others are clamped and logged
  // Grows whenever any object's layer changes: lets physics skip looking at
  // every collider's layer each step while none changed.
  static std::uint32_t LayerChanges() { return layerChanges_; }

  Transform& transform() const { return *transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  // Template objects (prefabs) are never active, never found and never updated.
  bool isTemplate() const { return template_; }
  bool keptAcrossLoads() const { return kept_; }

  // ---- Components ----
  template <class T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(T::StaticType()));
  }
  Component& AddComponent(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (T* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (T* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
  }
  // This object first, then its children depth-first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Calls the operation of that name on every component that has one, with
  // no argument or with `arg`; silently does nothing when none has it.
  void SendMessage(std::string_view method, Object* arg = nullptr);

  // ---- Finding ----
  // An active object by name, or by a path "Root/Child" from a root.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);

 private:
  friend class World;
  friend class Transform;
  explicit GameObject(std::string objectName) : name(std::move(objectName)) {}

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::size_t worldIndex_ = 0;
  int layer_ = 0;
  static inline std::uint32_t layerChanges_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool template_ = false;
  bool kept_ = false;
  bool removing_ = false;
};

// ---- Free functions of the object model ----

// Removes an object (with its children) or a component at the end of the
// frame, or after `delaySeconds` of game time.
void Destroy(Object* object, float delaySeconds = 0);
inline void Destroy(Object& object, float delaySeconds = 0) { Destroy(&object, delaySeconds); }
// Copies the object's whole tree; references inside the tree are remapped to
// the copy. The copy's Awake and OnEnable run inside this call.
GameObject& Instantiate(const GameObject& original);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Transform* parent);
// A copy that stays inactive and asleep (no Awake) until something activates
// it; pools fill themselves with these.
GameObject& InstantiateInactive(const GameObject& original, Transform* parent);
template <class T>
  requires std::is_base_of_v<Component, T>
T& Instantiate(const T& original, Vector3 position, Quaternion rotation) {
  GameObject& copy = Instantiate(original.gameObject(), position, rotation);
  return *copy.GetComponent<T>();
}
// Keeps a root object (and its tree) alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace zs

#include "engine/scene/transform.h"

namespace zs {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_->childCount(); ++i)
    if (T* t = transform_->GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !template_) return;
  GetComponents<T>(out);
  for (int i = 0; i < transform_->childCount(); ++i)
    transform_->GetChild(i)->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (!includeInactive && !go.activeInHierarchy_ && !go.template_) continue;
    if (T* c = go.GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return owner_->GetComponentInParent<T>(includeInactive);
}

}  // namespace zs

#include "engine/scene/ref_codec.h"
