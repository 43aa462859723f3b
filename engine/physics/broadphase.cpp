#include "engine/physics/internal/broadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <new>

namespace zs::physics {
namespace {

// Adds a pair for each two leaves that meet (as Bullet's own tree collider does).
struct PairAdder final : btDbvt::ICollide {
  explicit PairAdder(btOverlappingPairCache& c) : cache(c) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    auto* pa = static_cast<btDbvtProxy*>(a->data);
    auto* pb = static_cast<btDbvtProxy*>(b->data);
    if (pa != pb) cache.addOverlappingPair(pa, pb);
  }
  btOverlappingPairCache& cache;
};

struct RayTester final : btDbvt::ICollide {
  explicit RayTester(btBroadphaseRayCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
  btBroadphaseRayCallback& callback;
};

struct AabbTester final : btDbvt::ICollide {
  explicit AabbTester(btBroadphaseAabbCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
  btBroadphaseAabbCallback& callback;
};

}  // namespace

bool Broadphase::IsKinematicSolid(const void* userPtr) {
  const auto* o = static_cast<const btCollisionObject*>(userPtr);
  // The world's kinematic bodies are massless, so Bullet also marks them static.
  constexpr int kBoth = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
  return o && (o->getCollisionFlags() & kBoth) == kBoth && o->hasContactResponse();
}

bool Broadphase::CouldPair(const btBroadphaseProxy* proxy) {
  return proxy->m_collisionFilterGroup != 0 && proxy->m_collisionFilterMask != 0;
}

void Broadphase::PairWithOtherTrees(btDbvtProxy* proxy) {
  PairAdder adder(*m_paircache);
  m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, adder);
  m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy->leaf, adder);
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                           btDispatcher* dispatcher) {
  if (!IsKinematicSolid(userPtr)) {
    auto* proxy = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
        aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
    if (CouldPair(proxy)) {
      PairAdder adder(*m_paircache);
      kinematic_.collideTTpersistentStack(kinematic_.m_root, proxy->leaf, adder);
    }
    return proxy;
  }
  auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
      btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  proxy->stage = kKinematicStage;
  proxy->m_uniqueId = ++m_gid;
  proxy->leaf = InsertOnTop(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
  if (CouldPair(proxy)) PairWithOtherTrees(proxy);
  return proxy;
}

bool Broadphase::RefilterKinematic(btBroadphaseProxy* absproxy, int group, int mask, const btVector3& aabbMin,
                                   const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  if (proxy->stage != kKinematicStage || !IsKinematicSolid(proxy->m_clientObject)) return false;
  if (CouldPair(proxy)) {
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    m_needcleanup = true;
  }
  proxy->m_collisionFilterGroup = group;
  proxy->m_collisionFilterMask = mask;
  kinematic_.remove(proxy->leaf);
  proxy->leaf = InsertOnTop(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  if (CouldPair(proxy)) PairWithOtherTrees(proxy);
  return true;
}

btDbvtNode* Broadphase::InsertOnTop(const btDbvtVolume& volume, void* data) {
  // Nodes as the tree makes them (its spare node first), so that it frees them as its own.
  auto node = [this]() {
    btDbvtNode* n = kinematic_.m_free;
    kinematic_.m_free = nullptr;
    if (!n) n = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    n->parent = nullptr;
    n->childs[0] = n->childs[1] = nullptr;
    return n;
  };
  btDbvtNode* leaf = node();
  leaf->volume = volume;
  leaf->data = data;
  if (btDbvtNode* root = kinematic_.m_root) {
    btDbvtNode* top = node();
    Merge(root->volume, volume, top->volume);
    top->childs[0] = root;
    top->childs[1] = leaf;
    root->parent = leaf->parent = top;
    kinematic_.m_root = top;
  } else {
    kinematic_.m_root = leaf;
  }
  ++kinematic_.m_leaves;
  ++onTop_;
  return leaf;
}

void Broadphase::Settle() {
  constexpr int kRebuildAfter = 32;  // a chain this long on top costs a search little
  if (onTop_ < kRebuildAfter) return;
  kinematic_.optimizeTopDown(4);  // halves down to groups of four
  onTop_ = 0;
}

void Broadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  if (proxy->stage != kKinematicStage) {
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    return;
  }
  kinematic_.remove(proxy->leaf);
  m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  proxy->~btDbvtProxy();
  btAlignedFree(proxy);
  m_needcleanup = true;
}

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  ATTRIBUTE_ALIGNED16(btDbvtVolume) aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (proxy->stage != kKinematicStage) {
    // Bullet pairs it anew when it leaves its padded box (or leaves the fixed tree): so do we.
    bool repairs = proxy->stage == STAGECOUNT || !proxy->leaf->volume.Contain(aabb);
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    if (repairs) {
      PairAdder adder(*m_paircache);
      kinematic_.collideTTpersistentStack(kinematic_.m_root, proxy->leaf, adder);
    }
    return;
  }
  Settle();
  // As Bullet moves a proxy in its own trees, padded so that small moves cost nothing.
  bool moved;
  if (Intersect(proxy->leaf->volume, aabb)) {
    btVector3 velocity = (proxy->m_aabbMax - proxy->m_aabbMin) / 2 * m_prediction;
    btVector3 delta = aabbMin - proxy->m_aabbMin;
    for (int i = 0; i < 3; ++i)
      if (delta[i] < 0) velocity[i] = -velocity[i];
    moved = kinematic_.update(proxy->leaf, aabb, velocity, gDbvtMargin);
  } else {
    kinematic_.update(proxy->leaf, aabb);
    moved = true;
  }
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  if (moved) {
    m_needcleanup = true;
    PairWithOtherTrees(proxy);
  }
}

void Broadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                         const btVector3& aabbMin, const btVector3& aabbMax) {
  Settle();
  btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
  RayTester tester(rayCallback);
  kinematic_.rayTestInternal(kinematic_.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                             rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, tester);
}

void Broadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  Settle();
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
  AabbTester tester(callback);
  ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  kinematic_.collideTV(kinematic_.m_root, bounds, tester);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  Settle();
  kinematic_.optimizeIncremental(1 + (kinematic_.m_leaves * m_dupdates) / 100);
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void Broadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
  if (kinematic_.empty()) return;
  const btDbvtVolume& v = kinematic_.m_root->volume;
  if (m_sets[0].empty() && m_sets[1].empty()) {
    aabbMin = v.Mins();
    aabbMax = v.Maxs();
    return;
  }
  aabbMin.setMin(v.Mins());
  aabbMax.setMax(v.Maxs());
}

}  // namespace zs::physics
