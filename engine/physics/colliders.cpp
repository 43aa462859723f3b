// Colliders: their records, and how they enter and leave the Bullet world.

#include "engine/core/log.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/world_state.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace zs::physics {
namespace {

// Out-of-range layers are logged and fall back to 0, so the records hold a valid layer after both
// CreateCollider and SetLayer. For example, 31 passes, while 32 and -1 both become 0.
int LayerOrZero(int layer) {
  if (layer >= 0 && layer < kLayerCount) return layer;
  Log::Errorf("physics: collider layer {} is not 0 to 31; using 0", layer);
  return 0;
}

// Bullet stores filter groups and masks as int. The cast keeps the bit pattern, so a word with bit
// 31 set turns negative but still works in the bitwise filter tests.
int Group(std::uint32_t bits) { return std::bit_cast<int>(bits); }

}  // namespace

// ---- Lookups ----

int PhysicsWorld::State::SlotOfShape(const btCollisionShape* shape) const {
  // ColliderShape::Set is given the world and the slot, which are read back here. A shape that
  // does not carry this world's pointer, such as a temporary mesh triangle, answers -1.
  return shape && shape->getUserPointer() == this ? shape->getUserIndex() : -1;
}

// The child index matters only for compounds. Asking about a compound with child -1 gives -1,
// which PairFilter takes as "not one collider" and lets the pair through, leaving ChildPairAllowed
// to filter child by child.
int PhysicsWorld::State::SlotOfObject(const btCollisionObject* object, int child) const {
  const btCollisionShape* shape = object->getCollisionShape();
  if (!shape->isCompound()) return SlotOfShape(shape);
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  return child >= 0 && child < compound->getNumChildShapes() ? SlotOfShape(compound->getChildShape(child)) : -1;
}

// For a BodyShape collider this is the object of the whole body, shared with its other colliders,
// so a change made to it is not confined to c. Null means the collider is not in the Bullet world.
btCollisionObject* PhysicsWorld::State::ObjectOf(const ColliderRecord& c) {
  switch (c.placement) {
    case Placement::Standalone:
    case Placement::Satellite: return c.object.get();
    case Placement::BodyShape: return bodies.At(static_cast<std::uint32_t>(c.body))->object.get();
    case Placement::Unlinked: return nullptr;
  }
  return nullptr;
}

bool PhysicsWorld::State::CollidersCollide(int slotA, int slotB) const {
  const ColliderRecord& a = *colliders.At(static_cast<std::uint32_t>(slotA));
  const ColliderRecord& b = *colliders.At(static_cast<std::uint32_t>(slotB));
  if (!(LayerRow(a.layer) & LayerBit(b.layer))) return false;
  // An ignored pair is counted in both of its colliders. A zero on either side therefore proves
  // the pair is not in the set and saves the lookup.
  return a.ignoreCount == 0 || b.ignoreCount == 0 ||
         !ignoredPairs.contains(PairKey(static_cast<std::uint32_t>(slotA), static_cast<std::uint32_t>(slotB)));
}

// The centre offset is applied inside the pose, so the pose's rotation turns it. With no body,
// position (1,0,0), a quarter turn about z and centre (0,2,0), the offset becomes (-2,0,0) and the
// result is (-1,0,0). With a body, the inverse of its frame leads from Bullet's transform back to
// the space the pose is given in.
btTransform PhysicsWorld::State::ColliderWorld(const ColliderRecord& c) {
  btTransform local = ToBt(c.pose) * Translation(c.centre);
  if (c.body < 0) return local;
  const BodyRecord& b = *bodies.At(static_cast<std::uint32_t>(c.body));
  return b.object->getWorldTransform() * b.frame.inverse() * local;
}

// ---- Linking into Bullet ----

void PhysicsWorld::State::Link(std::uint32_t slot) {
  ColliderRecord& c = *colliders.At(slot);
  // Disabled or already linked colliders are left alone, so setters can call Unlink and then Link
  // without checking the state first.
  if (!c.enabled || c.placement != Placement::Unlinked) return;
  BodyRecord* b = c.body >= 0 ? bodies.At(static_cast<std::uint32_t>(c.body)) : nullptr;
  bool surface = c.bullet.kind() == ShapeKind::Mesh;
  // Solid convex colliders become part of the body's own shape. Triggers cannot, because Bullet's
  // no-response flag belongs to a whole object and would stop the body from colliding; they and
  // meshes get an object of their own. RebuildBody receives only the body's slot, so the placement
  // must be in the record before the call.
  if (b && !c.trigger && !surface) {
    c.placement = Placement::BodyShape;
    RebuildBody(static_cast<std::uint32_t>(c.body));
    return;
  }
  if (b && surface && !b->kinematic)
    Log::Warning("physics: a non-convex mesh collider on a dynamic body does not hold the body up; "
                 "make it convex or the body kinematic");
  // Unlink leaves the object in the record, so a collider that is switched off and on again gets
  // the same one back.
  ColliderObject& o = c.object ? *c.object : FreshObject(c);
  // Filled in on every link, since the trigger flag and the body may have changed while the
  // collider was out of the world. The user pointer leads into the object itself, so both live
  // equally long.
  o.info = {this, c.trigger, c.body};
  o.setUserPointer(&o.info);
  o.setCollisionShape(c.bullet.bullet());
  // This replaces all earlier flags. The custom material flag is what makes Bullet call
  // CombineMaterials for the object's contacts. The kinematic flag lets a trigger on a body meet
  // static ground, because PairFilter rejects static with static.
  o.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                      (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0) |
                      (b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
  c.placement = b ? Placement::Satellite : Placement::Standalone;
  // Shape and transform must be in place before the object is added, because Bullet computes its
  // broadphase box from them at that moment.
  o.setWorldTransform(ColliderWorld(c));
  world.addCollisionObject(&o, Group(LayerBit(c.layer)), Group(LayerRow(c.layer)));
  if (b) {
    // Satellites follow their body and look for contacts every step.
    o.forceActivationState(DISABLE_DEACTIVATION);
    // The count going from 0 to 1 lists the body, and Unlink removes it when the count returns to
    // 0, so a body with three satellites is listed once.
    if (b->satellites++ == 0) satelliteBodies.push_back(static_cast<std::uint32_t>(c.body));
  } else {
    // A new Bullet object starts out active, and Wake skips active objects. Without this line the
    // object would not reach awakeStatics.
    o.forceActivationState(ISLAND_SLEEPING);
    Wake(&o);
  }
}

// Takes the collider out of Bullet but keeps its record, object and shape. It reads c.body, so
// callers must change the body only afterwards.
void PhysicsWorld::State::Unlink(std::uint32_t slot) {
  ColliderRecord& c = *colliders.At(slot);
  Placement was = c.placement;
  c.placement = Placement::Unlinked;
  switch (was) {
    case Placement::Unlinked: return;
    case Placement::BodyShape: RebuildBody(static_cast<std::uint32_t>(c.body)); return;
    case Placement::Satellite:
      if (--bodies.At(static_cast<std::uint32_t>(c.body))->satellites == 0)
        std::erase(satelliteBodies, static_cast<std::uint32_t>(c.body));
      break;
    // The list holds raw pointers, and the object may soon be handed to another collider, so its
    // entry has to go now.
    case Placement::Standalone: std::erase(awakeStatics, c.object.get()); break;
  }
  world.removeCollisionObject(c.object.get());
}

// A spare keeps its allocation but is destroyed and built anew at the same address, so it must
// already be out of the Bullet world.
ColliderObject& PhysicsWorld::State::FreshObject(ColliderRecord& c) {
  if (spareObjects.empty()) {
    c.object = std::make_unique<ColliderObject>();
  } else {
    c.object = std::move(spareObjects.back());
    spareObjects.pop_back();
    std::destroy_at(c.object.get());  // nothing of its last collider's settings stays
    std::construct_at(c.object.get());
  }
  return *c.object;
}

// Call after Unlink: object and shape change owner here, and the record is left without them. A
// shape with a negative kind is not pooled and stays in the record.
void PhysicsWorld::State::KeepForReuse(ColliderRecord& c) {
  if (c.object) spareObjects.push_back(std::move(c.object));
  if (int kind = c.bullet.ReuseKind(); kind >= 0)
    spareShapes[static_cast<std::size_t>(kind)].push_back(std::move(c.bullet));
}

// Without boxes only the transforms move, and the broadphase keeps the old bounds until they are
// refreshed, as RefreshMovedBoxes does for the bodies in movedBodies.
void PhysicsWorld::State::MoveSatellites(BodyRecord& b, bool boxes) {
  if (b.satellites == 0) return;
  for (std::uint32_t slot : b.colliders) {
    ColliderRecord& c = *colliders.At(slot);
    if (c.placement != Placement::Satellite) continue;
    c.object->setWorldTransform(ColliderWorld(c));
    if (boxes) world.updateSingleAabb(c.object.get());
  }
}

void PhysicsWorld::State::RefreshMovedBoxes() {
  if (movedBodies.empty()) return;
  for (std::uint32_t slot : movedBodies) {
    BodyRecord& b = *bodies.At(slot);
    world.updateSingleAabb(b.object.get());
    for (std::uint32_t c : b.colliders)
      if (colliders.At(c)->placement == Placement::Satellite) world.updateSingleAabb(colliders.At(c)->object.get());
  }
  movedBodies.clear();
  ++movedRound;
}

void PhysicsWorld::State::Refilter(btCollisionObject* object, std::uint32_t group, std::uint32_t mask) {
  btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  if (!proxy) return;
  btVector3 aabbMin, aabbMax;
  object->getCollisionShape()->getAabb(object->getWorldTransform(), aabbMin, aabbMax);
  // Bullet asks the pair filter when a pair is formed, so new bits alone would leave existing
  // pairs as they were. If the broadphase declines to refilter in place, the proxy is rebuilt. The
  // rebuild copies group and mask from the old proxy, so they are written first.
  if (!broadphase.RefilterKinematic(proxy, Group(group), Group(mask), aabbMin, aabbMax, &dispatcher)) {
    proxy->m_collisionFilterGroup = Group(group);
    proxy->m_collisionFilterMask = Group(mask);
    world.refreshBroadphaseProxy(object);
  }
  Wake(object);
}

// An object that belongs to a body wakes the body instead, unless that is kinematic. The user
// pointer must already be set. The check for ACTIVE_TAG also keeps a static object from being
// listed twice.
void PhysicsWorld::State::Wake(btCollisionObject* object) {
  const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
  if (info->body >= 0) {
    BodyObject& body = *bodies.At(static_cast<std::uint32_t>(info->body))->object;
    if (!body.isKinematicObject()) body.activate(true);
  } else if (object->getActivationState() != ACTIVE_TAG) {
    // Active for one step, so that sleeping bodies it now overlaps get contacts.
    object->forceActivationState(ACTIVE_TAG);
    awakeStatics.push_back(object);
  }
}

// ---- Collider API ----

ColliderId PhysicsWorld::CreateCollider(const ColliderDef& def) {
  State& s = *state_;
  ColliderRecord rec;
  rec.shape = def.shape;
  rec.centre = def.centre;
  rec.pose = def.pose;
  rec.layer = LayerOrZero(def.layer);
  rec.trigger = def.isTrigger;
  rec.enabled = def.enabled;
  rec.material = def.material;
  rec.userId = def.userId;
  if (int kind = ColliderShape::ReuseKind(def.shape); kind >= 0) {
    auto& spares = s.spareShapes[static_cast<std::size_t>(kind)];
    if (!spares.empty()) {  // resized to this one below
      rec.bullet = std::move(spares.back());
      spares.pop_back();
    }
  }
  BodyRecord* body = s.Body(def.body);
  if (def.body && !body) Log::Warning("physics: collider made for a body that no longer exists; it is static");
  rec.body = body ? static_cast<std::int32_t>(def.body.index) : -1;

  ColliderId id = s.colliders.Insert(std::move(rec));
  // The shape is stamped with its slot, which is known only once the record is inserted.
  s.colliders.Get(id)->bullet.Set(def.shape, &s, static_cast<int>(id.index));
  if (body) body->colliders.push_back(id.index);
  s.Link(id.index);
  return id;
}

void PhysicsWorld::DestroyCollider(ColliderId collider) {
  State& s = *state_;
  ColliderRecord* c = s.Collider(collider);
  if (!c) return;
  // EmitEvents looks up both colliders of a remembered pair, so pairs with this one must go before
  // its record does. As a result, destroying a collider sends no exit event.
  s.ForgetTouches(collider.index);
  if (c->ignoreCount > 0) {
    std::erase_if(s.ignoredPairs, [&](std::uint64_t key) {
      // A key packs two slots. With lo 3 and hi 7, destroying slot 7 drops the entry and lowers
      // the count of slot 3; the count of slot 7 disappears with its record.
      auto lo = static_cast<std::uint32_t>(key), hi = static_cast<std::uint32_t>(key >> 32);
      if (lo != collider.index && hi != collider.index) return false;
      --s.colliders.At(lo == collider.index ? hi : lo)->ignoreCount;
      return true;
    });
  }
  // Unlink still needs c->body, and the shape must be out of Bullet before KeepForReuse hands it
  // on.
  s.Unlink(collider.index);
  if (c->body >= 0) {
    auto& attached = s.bodies.At(static_cast<std::uint32_t>(c->body))->colliders;
    attached.erase(std::remove(attached.begin(), attached.end(), collider.index), attached.end());
  }
  s.KeepForReuse(*c);
  s.colliders.Erase(collider);
}

// An id that no longer resolves is not an error: the getters below answer a default value and the
// setters do nothing.
bool PhysicsWorld::IsValid(ColliderId collider) const { return state_->Collider(collider) != nullptr; }

Shape PhysicsWorld::GetShape(ColliderId collider) const {
  const ColliderRecord* c = state_->Collider(collider);
  return c ? c->shape : Shape{};
}

void PhysicsWorld::SetShape(ColliderId collider, const Shape& shape) {
  State& s = *state_;
  ColliderRecord* c = s.Collider(collider);
  if (!c) return;
  c->shape = shape;
  // A shape that cannot be resized goes through Link again, which also picks a new placement, for
  // example when a convex collider on a body becomes a mesh.
  if (!c->bullet.ResizesInPlace(shape)) {
    // Bullet lets go of the old shape before it is freed.
    s.Unlink(collider.index);
    c->bullet.Set(shape, &s, static_cast<int>(collider.index));
    s.Link(collider.index);
    return;
  }
  c->bullet.Set(shape, &s, static_cast<int>(collider.index));
  if (c->placement == Placement::BodyShape) {
    s.RebuildBody(static_cast<std::uint32_t>(c->body));
  } else if (btCollisionObject* o = s.ObjectOf(*c)) {
    // Drops the contact data cached for the old size while keeping the pairs, so the next step
    // computes contacts from the new shape.
    s.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &s.dispatcher);
    s.world.updateSingleAabb(o);
    s.Wake(o);
  }
}

Vector3 PhysicsWorld::Centre(ColliderId collider) const {
  const ColliderRecord* c = state_->Collider(collider);
  return c ? c->centre : Vector3{0.0f};
}

Pose PhysicsWorld::ColliderPose(ColliderId collider) const {
  const ColliderRecord* c = state_->Collider(collider);
  return c ? c->pose : Pose{};
}

namespace {

// After a collider's centre or pose changed.
void Replace(PhysicsWorld::State& s, ColliderRecord& c) {
  if (c.placement == Placement::BodyShape) {
    s.RebuildBody(static_cast<std::uint32_t>(c.body));
  } else if (btCollisionObject* o = s.ObjectOf(c)) {
    o->setWorldTransform(s.ColliderWorld(c));
    s.world.updateSingleAabb(o);
    s.Wake(o);
  }
}

}  // namespace

void PhysicsWorld::SetCentre(ColliderId collider, Vector3 centre) {
  if (ColliderRecord* c = state_->Collider(collider)) {
    c->centre = centre;
    Replace(*state_, *c);
  }
}

void PhysicsWorld::SetColliderPose(ColliderId collider, const Pose& pose) {
  if (ColliderRecord* c = state_->Collider(collider)) {
    c->pose = pose;
    Replace(*state_, *c);
  }
}

BodyId PhysicsWorld::ColliderBody(ColliderId collider) const {
  const ColliderRecord* c = state_->Collider(collider);
  return c && c->body >= 0 ? state_->bodies.HandleAt(static_cast<std::uint32_t>(c->body)) : BodyId{};
}

void PhysicsWorld::AttachCollider(ColliderId collider, BodyId body, const Pose& pose) {
  State& s = *state_;
  ColliderRecord* c = s.Collider(collider);
  if (!c) return;
  BodyRecord* b = s.Body(body);
  // The old body must still be in the record here, since Unlink rebuilds it or lowers its
  // satellite count. If the new body does not resolve, the collider becomes static and the pose
  // counts as a world pose.
  s.Unlink(collider.index);
  if (c->body >= 0) {
    auto& attached = s.bodies.At(static_cast<std::uint32_t>(c->body))->colliders;
    attached.erase(std::remove(attached.begin(), attached.end(), collider.index), attached.end());
  }
  c->body = b ? static_cast<std::int32_t>(body.index) : -1;
  c->pose = pose;
  if (b) b->colliders.push_back(collider.index);
  s.Link(collider.index);
}

bool PhysicsWorld::IsEnabled(ColliderId collider) const {
  const ColliderRecord* c = state_->Collider(collider);
  return c && c->enabled;
}

void PhysicsWorld::SetEnabled(ColliderId collider, bool enabled) {
  State& s = *state_;
  ColliderRecord* c = s.Collider(collider);
  if (!c || c->enabled == enabled) return;
  if (!enabled) {
    // The remembered pairs are dropped, so disabling sends no exit events.
    s.ForgetTouches(collider.index);
    s.Unlink(collider.index);
  }
  // Set before Link, which ignores disabled colliders.
  c->enabled = enabled;
  if (enabled) s.Link(collider.index);
}

bool PhysicsWorld::IsTrigger(ColliderId collider) const {
  const ColliderRecord* c = state_->Collider(collider);
  return c && c->trigger;
}

// Relinking moves a convex collider on a body between the body's shape and a satellite. Touch
// pairs are compared by kind as well, so a lasting contact with a solid ends as one kind and
// enters as the other.
void PhysicsWorld::SetTrigger(ColliderId collider, bool isTrigger) {
  State& s = *state_;
  ColliderRecord* c = s.Collider(collider);
  if (!c || c->trigger == isTrigger) return;
  s.Unlink(collider.index);
  c->trigger = isTrigger;
  s.Link(collider.index);
}

int PhysicsWorld::Layer(ColliderId collider) const {
  const ColliderRecord* c = state_->Collider(collider);
  return c ? c->layer : 0;
}

void PhysicsWorld::SetLayer(ColliderId collider, int layer) {
  State& s = *state_;
  ColliderRecord* c = s.Collider(collider);
  if (!c) return;
  c->layer = LayerOrZero(layer);
  // The body's object serves several colliders, so its filter bits cannot be set from this layer
  // alone.
  if (c->placement == Placement::BodyShape)
    s.RebuildBody(static_cast<std::uint32_t>(c->body));
  else if (btCollisionObject* o = s.ObjectOf(*c))
    s.Refilter(o, LayerBit(c->layer), s.LayerRow(c->layer));
}

Material PhysicsWorld::GetMaterial(ColliderId collider) const {
  const ColliderRecord* c = state_->Collider(collider);
  return c ? c->material : Material{};
}

void PhysicsWorld::SetMaterial(ColliderId collider, const Material& material) {
  // Bullet needs no update, because CombineMaterials reads the record whenever a contact point is
  // added.
  if (ColliderRecord* c = state_->Collider(collider)) c->material = material;
}

std::uint64_t PhysicsWorld::UserId(ColliderId collider) const {
  const ColliderRecord* c = state_->Collider(collider);
  return c ? c->userId : 0;
}

void PhysicsWorld::SetUserId(ColliderId collider, std::uint64_t userId) {
  // Events read the id when they are emitted, so even the exit of an older touch carries the new
  // value.
  if (ColliderRecord* c = state_->Collider(collider)) c->userId = userId;
}

Bounds PhysicsWorld::WorldBounds(ColliderId collider) const {
  State& s = *state_;
  const ColliderRecord* c = s.Collider(collider);
  if (!c || !c->enabled) return {};
  btVector3 min, max;
  // Computed from the shape and the current transform, not the broadphase box, so it is right even
  // while moved boxes wait for their refresh.
  c->bullet.bullet()->getAabb(s.ColliderWorld(*c), min, max);
  return Bounds::FromMinMax(ToVec(min), ToVec(max));
}

}  // namespace zs::physics
