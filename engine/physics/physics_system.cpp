/*
 * Keeps a simulated world matched to the colliders, rigid bodies and character joints of the
 * scene. Registering a component gives it a world handle and a pointer back to the system;
 * removing it clears both. Transform watches collect what moved, and a fixed step hands those
 * moves to the world, runs it, copies poses back and then sends out the contact events. The synced
 * fields on the components hold what the world was last told, so unchanged values are not sent
 * again and a pose the step wrote is not mistaken for a move made by game code.
 */
#include "engine/physics/physics_system.h"

#include "engine/core/log.h"
#include "engine/scene/guarded_call.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

namespace zs {
namespace {


// World user ids are the components' object ids.
std::uint64_t UserIdOf(const Object& o) {
  // The index fills the high 32 bits and the generation the low ones: index 5, generation 2 gives
  // 21474836482. ObjectOfUserId splits it the same way, so the two must change together.
  return (static_cast<std::uint64_t>(o.id().index) << 32) | o.id().generation;
}
Object* ObjectOfUserId(std::uint64_t id) {
  // Narrowing to 32 bits drops the index half and leaves the generation.
  return Object::Resolve({static_cast<std::uint32_t>(id >> 32), static_cast<std::uint32_t>(id)});
}

// A root's own placement is its world placement: no matrix to build.
physics::Pose PoseOf(const Transform& t) {
  if (!t.parent()) return {t.localPosition(), t.localRotation()};
  return {t.position(), t.rotation()};
}
// A root scaled (-2, 1, 1) gives (2, 1, 1); under a parent the lossy scale is used as it comes.
Vector3 ScaleOf(const Transform& t) { return t.parent() ? t.lossyScale() : glm::abs(t.localScale()); }

// A lossy scale read through turning parents wobbles in its last bits: only a
// real change (one part in 100,000) rebuilds a collider's shape.
bool SameScale(Vector3 a, Vector3 b) {
  // The tolerance follows the larger value on each axis: at scale 100 a difference up to 0.001
  // still counts as the same. Two zeros are equal, since a difference of 0 does not exceed 0.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) > 1e-5f * std::max(std::fabs(a[i]), std::fabs(b[i]))) return false;
  return true;
}

// A collider's pose relative to its body's object.
physics::Pose RelativePose(const Rigidbody& body, const Transform& t) {
  const Transform& b = body.transform();
  // On the body's own object the answer is exactly the identity, free of rounding.
  if (&b == &t) return {};
  // The offset is turned into the body's axes but not divided by its scale, so it stays in metres.
  // With the body at (1, 0, 0) turned 90 degrees about Y, a collider at (3, 0, 0) gets the
  // position (0, 0, 2).
  Quaternion inverse = glm::inverse(b.rotation());
  return {inverse * (t.position() - b.position()), inverse * t.rotation()};
}

bool SamePose(const physics::Pose& a, const physics::Pose& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product. The limits are a hundredth of a millimetre and roughly a twentieth of a degree.
  return glm::length(a.position - b.position) < 1e-5f && std::fabs(glm::dot(a.rotation, b.rotation)) > 1 - 1e-7f;
}

physics::Material MaterialOf(const PhysicMaterial* m) {
  // No material gives the defaults of physics::Material. The combine modes cross over by number,
  // so both enums must keep the same order.
  if (!m) return {};
  return {m->staticFriction, m->dynamicFriction, m->bounciness, static_cast<physics::CombineMode>(m->frictionCombine),
          static_cast<physics::CombineMode>(m->bounceCombine)};
}

// The enabled Rigidbody on the collider's object or nearest above it.
Rigidbody* NearestBody(const Collider& c, const Rigidbody* except = nullptr) {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    // An inactive object on the way up ends the search with no body, while a disabled Rigidbody is
    // passed over and the search goes on above it.
    if (!go.activeInHierarchy()) return nullptr;
    Rigidbody* rb = go.GetComponent<Rigidbody>();
    if (rb && rb != except && rb->enabled()) return rb;
  }
  return nullptr;
}

template <class List, class T>
void EraseFrom(List& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// A root has depth 0 and its child 1; WriteBack sorts by this.
int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  return depth;
}

// Calls f on each component of the object, whatever the callback adds on the way.
template <class F>
void ForEachComponent(GameObject& go, F&& f) {
  // An index, with the size read again on each turn, survives the list growing during f, where a
  // held iterator could dangle.
  for (std::size_t i = 0; i < go.components().size(); ++i) f(*go.components()[i]);
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
  engine_.AddSystem(this);
}

PhysicsSystem::~PhysicsSystem() {
  // Components outliving the system must not call into it, nor their transforms note moves for it.
  for (Collider* c : colliders_) {
    c->system_ = nullptr;
    c->Unwatch();
  }
  for (Rigidbody* rb : bodies_) {
    rb->system_ = nullptr;
    rb->Unwatch();
  }
  for (CharacterJoint* j : joints_) j->system_ = nullptr;
  engine_.RemoveSystem(this);
}

PhysicsSystem* PhysicsSystem::Current() { return CurrentService<PhysicsSystem>::Find(); }

Collider* PhysicsSystem::ColliderOf(physics::ColliderId id) const {
  // The cast is unchecked: it relies on Add having stored the collider's own object id as the user
  // id.
  return static_cast<Collider*>(id ? ObjectOfUserId(world_.UserId(id)) : nullptr);
}

Rigidbody* PhysicsSystem::BodyOf(physics::BodyId id) const {
  return static_cast<Rigidbody*>(id ? ObjectOfUserId(world_.UserId(id)) : nullptr);
}

void PhysicsSystem::Ignore(Collider& a, Collider& b, bool ignore) { world_.IgnoreCollision(a.id_, b.id_, ignore); }

bool PhysicsSystem::Ignored(const Collider& a, const Collider& b) const {
  return world_.GetIgnoreCollision(a.id_, b.id_);
}

// ---- Registration ----

void PhysicsSystem::Add(Collider& c) {
  if (c.system_) return;
  Rigidbody* body = NearestBody(c);
  // The body joins first because the definition needs its handle. Its sweep over child colliders
  // passes this one by, as system_ is not set yet.
  physics::BodyId bodyId = body ? Add(*body) : physics::BodyId{};
  Transform& t = c.transform();
  Vector3 scale = ScaleOf(t);
  physics::ColliderDef def;
  def.shape = c.ShapeAt(scale);
  // The centre scales per axis with the shape: (0, 1, 0) at scale (1, 2, 1) becomes (0, 2, 0).
  def.centre = c.centre() * scale;
  def.body = bodyId;
  def.pose = body ? RelativePose(*body, t) : PoseOf(t);
  def.layer = c.gameObject().layer();
  def.isTrigger = c.isTrigger_;
  def.material = MaterialOf(c.sharedMaterial.get());
  def.userId = UserIdOf(c);
  c.id_ = world_.CreateCollider(def);
  c.system_ = this;
  // This and the synced values must be set before SetBody, which reads transform_ and would
  // rebuild the shape if syncedScale_ did not match.
  c.transform_ = &t;
  c.syncedVersion_ = t.version();
  c.syncedLayer_ = def.layer;
  c.syncedScale_ = scale;
  c.syncedPose_ = def.pose;
  c.syncedMaterial_ = def.material;
  SetBody(c, body);
  colliders_.push_back(&c);
  if (c.sharedMaterial) WatchMaterial(c);
}

void PhysicsSystem::WatchMaterial(Collider& c) {
  // The flag keeps a collider from being listed twice.
  if (c.materialWatched_) return;
  c.materialWatched_ = true;
  withMaterial_.push_back(&c);
}

void PhysicsSystem::Remove(Collider& c) {
  if (c.system_ != this) return;
  world_.DestroyCollider(c.id_);
  c.system_ = nullptr;
  c.id_ = {};
  // The body holds plain pointers, so a collider must leave its list before it goes. One on a
  // child object is not in that list, and erasing it does nothing.
  if (c.body_) EraseFrom(c.body_->ownColliders_, &c);
  c.body_ = nullptr;
  c.Unwatch();
  std::erase(colliders_, &c);
  if (c.materialWatched_) {
    c.materialWatched_ = false;
    std::erase(withMaterial_, &c);
  }
}

void PhysicsSystem::Attach(Collider& c) {
  Rigidbody* body = NearestBody(c);
  // With the same body as before, or still none, the world needs no change.
  if (body == c.body_) return;
  physics::BodyId bodyId = body ? Add(*body) : physics::BodyId{};
  // The pose changes meaning with the body, relative to it or in world space, so it is worked out
  // anew on each change.
  c.syncedPose_ = body ? RelativePose(*body, c.transform()) : PoseOf(c.transform());
  world_.AttachCollider(c.id_, bodyId, c.syncedPose_);
  SetBody(c, body);
}

// Every change of body resyncs the collider's scale: a move noticed before it
// may have been dropped with the watch.
void PhysicsSystem::SetBody(Collider& c, Rigidbody* body) {
  if (c.body_) EraseFrom(c.body_->ownColliders_, &c);
  c.body_ = body;
  Transform& t = *c.transform_;
  const Vector3 scale = ScaleOf(t);
  // A collider on its body's own object needs no watch: its relative pose stays the identity, and
  // scale changes arrive through the body's watch and SyncOwnScale. Other colliders are watched
  // themselves.
  if (body && body->transform_ == &t) {
    c.Unwatch();
    // The collider is not in the list yet, so this updates its siblings; its own scale is handled
    // by the check at the end.
    SyncOwnScale(*body, scale);
    body->ownColliders_.push_back(&c);
  } else {
    c.Watch(t, movedColliders_);
    c.syncedVersion_ = t.version();
  }
  if (!SameScale(scale, c.syncedScale_)) {
    c.syncedScale_ = scale;
    c.ShapeChanged();
  }
}

void PhysicsSystem::SyncOwnScale(Rigidbody& rb, Vector3 scale) {
  // The exact test is a cheap way out; the tolerance is applied per collider below.
  if (scale == rb.ownScale_) return;
  rb.ownScale_ = scale;
  for (Collider* c : rb.ownColliders_)
    if (!SameScale(scale, c->syncedScale_)) {
      // The stored scale moves on only with a rebuild, so a slow creep adds up against the last
      // built shape until it passes the tolerance.
      c->syncedScale_ = scale;
      c->ShapeChanged();
    }
}

physics::BodyId PhysicsSystem::Add(Rigidbody& rb) {
  // Asking again returns the existing handle, so Attach and MakeJoint can call this without
  // checking first.
  if (rb.system_) return rb.id_;
  physics::BodyDef def = rb.Def();
  def.userId = UserIdOf(rb);
  rb.id_ = world_.CreateBody(def);
  // Must be set before the sweep below: Attach calls Add for this same body, which has to return
  // at once rather than create it again.
  rb.system_ = this;
  rb.transform_ = &rb.transform();
  rb.syncedVersion_ = rb.transform_->version();
  rb.Watch(*rb.transform_, movedBodies_);
  bodies_.push_back(&rb);
  // Kinematic bodies are left out, as their placement comes from the scene and is not written
  // back.
  if (!rb.isKinematic_) dynamicBodies_.push_back(&rb);
  // Colliders already in the world below it (a body added at run time) become its parts.
  scratch_.clear();
  rb.gameObject().GetComponentsInChildren<Collider>(scratch_);
  // Colliders not in the world yet are skipped; they look for their body when they are added.
  for (Collider* c : scratch_)
    if (c->system_ == this) Attach(*c);
  return rb.id_;
}

void PhysicsSystem::Remove(Rigidbody& rb) {
  if (rb.system_ != this) return;
  world_.DestroyBody(rb.id_);  // its colliders stay, static, and its joints go
  rb.system_ = nullptr;
  rb.id_ = {};
  rb.Unwatch();
  std::erase(bodies_, &rb);
  std::erase(dynamicBodies_, &rb);
  for (Collider* c : colliders_) {
    if (c->body_ != &rb) continue;
    // Clearing the body first lets Attach compare against none. If it finds no body above, it
    // returns early and the world pose recorded next stands.
    SetBody(*c, nullptr);
    c->syncedPose_ = PoseOf(c->transform());
    if (c->gameObject().activeInHierarchy()) Attach(*c);  // to a body further up
  }
}

void PhysicsSystem::KinematicChanged(Rigidbody& rb) {
  // Erasing first keeps the body from being listed twice when the flag did not really change.
  std::erase(dynamicBodies_, &rb);
  if (!rb.isKinematic_) dynamicBodies_.push_back(&rb);
}

void PhysicsSystem::Add(CharacterJoint& j) {
  if (j.system_) return;
  j.system_ = this;
  joints_.push_back(&j);
  MakeJoint(j);
}

void PhysicsSystem::Remove(CharacterJoint& j) {
  if (j.system_ != this) return;
  world_.DestroyJoint(j.id_);
  j.system_ = nullptr;
  j.id_ = {};
  std::erase(joints_, &j);
}

void PhysicsSystem::MakeJoint(CharacterJoint& j) {
  Rigidbody* own = j.GetComponent<Rigidbody>();
  // No connected body means the joint holds to the world, which is allowed; one that is disabled
  // or inactive is refused.
  Rigidbody* other = j.connectedBody.get();
  if (!own || !own->enabled() || (other && (!other->enabled() || !other->gameObject().activeInHierarchy()))) {
    Log::Errorf("character joint on '{}': needs an enabled Rigidbody on its object, and an active connected body",
                j.gameObject().name);
    return;
  }
  physics::JointDef def;
  // Add puts a body into the world if it is not there yet, so a joint may be enabled before the
  // bodies it links.
  def.body = Add(*own);
  def.connectedBody = other ? Add(*other) : physics::BodyId{};
  def.anchor = j.anchor;
  def.axis = j.axis;
  def.swingAxis = j.swingAxis;
  def.lowTwistLimit = j.lowTwistLimit;
  def.highTwistLimit = j.highTwistLimit;
  def.swing1Limit = j.swing1Limit;
  def.swing2Limit = j.swing2Limit;
  def.enableCollision = j.enableCollision;
  j.id_ = world_.CreateJoint(def);
}

// ---- The step ----

void PhysicsSystem::OnFixedStep(float stepSeconds) {
  // The order matters: the world must see fresh placements before it steps, and callbacks run last
  // so that they find the objects where the step left them. Moves made by callbacks go in with the
  // next sync.
  SyncTransforms();
  world_.Step(stepSeconds);
  WriteBack();
  Dispatch();
}

void PhysicsSystem::SyncTransforms() {
  TransformWatcher::Take(movedBodies_, [&](TransformWatcher& watcher) {
    Rigidbody& rb = static_cast<Rigidbody&>(watcher);
    Transform& t = *rb.transform_;
    if (t.version() == rb.syncedVersion_) return;  // the step itself wrote it back
    if (rb.isKinematic_)
      world_.MoveKinematic(rb.id_, PoseOf(t));
    else
      world_.SetBodyPose(rb.id_, PoseOf(t));
    // Records the version just sent, so a later entry with no further move is skipped.
    rb.syncedVersion_ = t.version();
    if (!rb.ownColliders_.empty()) {
      const Vector3 scale = ScaleOf(t);
      if (scale != rb.ownScale_) SyncOwnScale(rb, scale);  // seldom: most moves keep the scale
    }
  });
  // Layers are looked at only in a step after one changed somewhere.
  if (GameObject::LayerChanges() != syncedLayerChanges_) {
    // The count is shared by all objects, so a change on one without a collider also causes a
    // pass, which then sends nothing.
    syncedLayerChanges_ = GameObject::LayerChanges();
    for (Collider* c : colliders_) {
      int layer = c->gameObject().layer();
      if (layer != c->syncedLayer_) {
        world_.SetLayer(c->id_, layer);
        c->syncedLayer_ = layer;
      }
    }
  }
  // A collider whose material went leaves the list once the world has the default.
  std::erase_if(withMaterial_, [&](Collider* c) {
    // Values are compared, not pointers, so editing the friction of a shared material reaches its
    // colliders at the next sync without any call.
    physics::Material material = MaterialOf(c->sharedMaterial.get());
    if (!(material == c->syncedMaterial_)) {
      world_.SetMaterial(c->id_, material);
      c->syncedMaterial_ = material;
    }
    // The flag goes down together with the list entry, so that WatchMaterial can list the collider
    // again later.
    c->materialWatched_ = c->sharedMaterial != nullptr;
    return !c->materialWatched_;
  });
  TransformWatcher::Take(movedColliders_, [&](TransformWatcher& watcher) {
    // Watched colliders are those not on their body's own object.
    Collider& c = static_cast<Collider&>(watcher);
    Transform& t = *c.transform_;
    if (t.version() == c.syncedVersion_) return;
    c.syncedVersion_ = t.version();
    if (NearestBody(c) != c.body_) Attach(c);  // moved under another body, or out from under one
    if (c.body_ && c.body_->transform_ == &t) return;  // moved onto its body's own object: synced
    Vector3 scale = ScaleOf(t);
    if (!SameScale(scale, c.syncedScale_)) {
      c.syncedScale_ = scale;
      c.ShapeChanged();
    }
    physics::Pose pose = c.body_ ? RelativePose(*c.body_, t) : PoseOf(t);
    // A collider carried along by its body keeps its relative pose, so nothing is sent. After an
    // Attach above, syncedPose_ is already fresh and this finds no difference either.
    if (!SamePose(pose, c.syncedPose_)) {
      world_.SetColliderPose(c.id_, pose);
      c.syncedPose_ = pose;
    }
  });
}

void PhysicsSystem::WriteBack() {
  moved_.clear();
  for (Rigidbody* rb : dynamicBodies_)
    if (!world_.IsSleeping(rb->id_))
      moved_.push_back({Depth(rb->transform()), rb, world_.BodyPose(rb->id_)});
  // Parents first: a child placed before its parent would move with it.
  std::sort(moved_.begin(), moved_.end(), [](const Moved& a, const Moved& b) { return a.depth < b.depth; });
  for (const Moved& m : moved_) {
    Transform& t = m.body->transform();
    t.SetPositionAndRotation(m.pose.position, m.pose.rotation);
    // Placing the transform counts as a move; storing its version makes the next SyncTransforms
    // skip it instead of teleporting the body to where it already is.
    m.body->syncedVersion_ = t.version();
  }
}

void PhysicsSystem::Dispatch() {
  for (const physics::ContactEvent& e : world_.Events()) {
    auto* a = static_cast<Collider*>(ObjectOfUserId(e.userA));
    auto* b = static_cast<Collider*>(ObjectOfUserId(e.userB));
    // A callback may have taken either out of the world since the step.
    if (!a || !b || !a->InWorld() || !b->InWorld()) continue;
    int kind = static_cast<int>(e.type);
    // This rests on the order of ContactEventType, three trigger values and then three collision
    // values, each as enter, stay, exit. CollisionStay is 4: above TriggerExit (2), so not a
    // trigger, and 4 % 3 = 1 is stay.
    bool trigger = kind <= static_cast<int>(physics::ContactEventType::TriggerExit);
    int phase = kind % 3;  // enter, stay, exit
    // To each collider's object, and its body's object when that is another.
    auto send = [&](Collider& self, Collider& other, Collision* collision) {
      GameObject* targets[2] = {&self.gameObject(), nullptr};
      // The second target stays null when the body sits on the collider's own object, which would
      // otherwise get the callback twice.
      if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0])
        targets[1] = &rb->gameObject();
      for (GameObject* go : targets) {
        if (!go) continue;
        ForEachComponent(*go, [&](Component& comp) {
          // The first index is the trigger flag, so collisions are row 0; the name goes to
          // GuardedCall with the component.
          static constexpr std::string_view kNames[2][3] = {
              {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"},
              {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}};
          GuardedCall(comp, kNames[trigger][phase], [&] {
            // For triggers the collision pointer is null, so it is dereferenced only in the other
            // branch.
            if (trigger) {
              if (phase == 0) comp.OnTriggerEnter(other);
              if (phase == 1) comp.OnTriggerStay(other);
              if (phase == 2) comp.OnTriggerExit(other);
            } else {
              if (phase == 0) comp.OnCollisionEnter(*collision);
              if (phase == 1) comp.OnCollisionStay(*collision);
              if (phase == 2) comp.OnCollisionExit(*collision);
            }
          });
        });
      }
    };
    if (trigger) {
      send(*a, *b, nullptr);
      send(*b, *a, nullptr);
      continue;
    }
    auto velocityOf = [](const Collider& c) {
      // A collider without a body counts as standing still.
      return c.attachedRigidbody() ? c.attachedRigidbody()->velocity() : Vector3{0.0f};
    };
    Collision forA, forB;
    forA.collider_ = b;
    forB.collider_ = a;
    // With a moving at (3, 0, 0) and b static, a is told (-3, 0, 0) and b (3, 0, 0).
    forA.relativeVelocity_ = velocityOf(*b) - velocityOf(*a);
    forB.relativeVelocity_ = -forA.relativeVelocity_;
    // Exit events have no points, so their contact lists come out empty. Both arrays hold
    // kMaxEventContacts entries, which the count must not exceed.
    forA.count_ = forB.count_ = e.pointCount;
    for (int i = 0; i < e.pointCount; ++i) {
      const physics::ContactPoint& p = e.points[static_cast<std::size_t>(i)];
      forA.contacts_[static_cast<std::size_t>(i)] = {p.point, p.normal, p.separation, a, b};
      // The world's normal points from b toward a, which is already right for a; b gets it
      // reversed, so that it points from the other collider to the receiver. With a resting on b,
      // a gets (0, 1, 0) and b (0, -1, 0).
      forB.contacts_[static_cast<std::size_t>(i)] = {p.point, -p.normal, p.separation, b, a};
    }
    // Both Collision objects live on this stack frame, so a callback must copy what it wants to
    // keep.
    send(*a, *b, &forA);
    send(*b, *a, &forB);
  }
}

}  // namespace zs
