#pragma once
// A component: behaviour or data attached to a scene object.
//
// Lifecycle, in calling order (the World drives it; see world.h):
//   Awake             once, when its object is first active in the hierarchy
//                     (scene load, copy from a template, later activation), enabled or not
//   OnEnable          each time it becomes enabled while its object is active in the hierarchy
//   Start             once, before its first FixedUpdate or Update, and only once enabled
//   FixedUpdate       each physics step while enabled and active
//   OnTrigger*/OnCollision*   after each physics step
//   Update            each frame while enabled and active
//   LateUpdate        after every Update of the frame
//   OnDisable         when it stops being enabled and active (also before removal)
//   OnDestroy         when it is removed at the end of a frame, if it had woken
//   OnApplicationQuit when the program quits
// A scene load or a copy runs every Awake and OnEnable of its objects before
// any Start. Types may declare `static constexpr int kExecutionOrder`: lower
// runs first in Awake/OnEnable of one activation, Start and Update.

#include "engine/scene/object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

class GameObject;
class Transform;
class Collider;
class Collision;
struct TypeInfo;
struct RoutineState;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return *transform_; }
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  virtual const TypeInfo& type() const = 0;

  // ---- Lifecycle (see the table above) ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnCollisionStay(Collision&) {}
  virtual void OnCollisionExit(Collision&) {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

 protected:
  Component() = default;

  // Engine hooks, not game callbacks: the object stopped being active in the
  // hierarchy (routines stop), and the component is being removed.
  virtual void OnEngineDeactivated() {}
  virtual void OnEngineRemoved() {}

 private:
  friend class World;
  friend class GameObject;
  friend class CallbackList;
  friend class Scheduler;

  GameObject* owner_ = nullptr;
  Transform* transform_ = nullptr;  // the owner's, kept here: moving code reads it every frame
  std::uint64_t sequence_ = 0;  // creation order: the stable "scene order"
  std::uint32_t lists_ = 0;     // which callback lists hold it
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not
  bool removing_ = false;
  RoutineState* routines_ = nullptr;  // the waiting routines it owns (run layer)
};

}  // namespace zs
