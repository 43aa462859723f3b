#include "engine/physics/internal/broadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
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

// Pairs one new proxy with each leaf it meets.
struct ProxyPairer final : btDbvt::ICollide {
  ProxyPairer(btOverlappingPairCache& c, btDbvtProxy* p, int& n) : cache(c), proxy(p), newPairs(n) {}
  void Process(const btDbvtNode* n) override {
    auto* other = static_cast<btDbvtProxy*>(n->data);
    if (other == proxy) return;
    cache.addOverlappingPair(other, proxy);
    ++newPairs;
  }
  btOverlappingPairCache& cache;
  btDbvtProxy* proxy;
  int& newPairs;
};

// Bullet's list of the proxies of one stage, linked through the proxies.
struct StageList {
  explicit StageList(btDbvtProxy*& h) : head(h) {}
  void Add(btDbvtProxy* p) {
    p->links[0] = nullptr;
    p->links[1] = head;
    if (head) head->links[0] = p;
    head = p;
  }
  void Remove(btDbvtProxy* p) {
    if (p->links[0])
      p->links[0]->links[1] = p->links[1];
    else
      head = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
  }
  btDbvtProxy*& head;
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

bool Broadphase::IsStaticObject(const void* userPtr) {
  const auto* o = static_cast<const btCollisionObject*>(userPtr);
  constexpr int kBoth = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
  return o && (o->getCollisionFlags() & kBoth) == btCollisionObject::CF_STATIC_OBJECT;
}

bool Broadphase::CouldPair(const btBroadphaseProxy* proxy) {
  return proxy->m_collisionFilterGroup != 0 && proxy->m_collisionFilterMask != 0;
}

void Broadphase::PairWithOtherTrees(btDbvtProxy* proxy) {
  PairAdder adder(*m_paircache);
  m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, adder);
  m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy->leaf, adder);
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                           void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                           btDispatcher* /*dispatcher*/) {
  btDbvtProxy* proxy = NewProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  proxy->m_uniqueId = ++m_gid;
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (IsKinematicSolid(userPtr)) {
    proxy->stage = kKinematicStage;
    proxy->leaf = InsertOnTop(volume, proxy);
    if (CouldPair(proxy)) PairWithOtherTrees(proxy);
    return proxy;
  }
  // As Bullet's own, paired with both trees; but a static object goes straight
  // into the fixed tree, where Bullet would move it two steps later (taking
  // out a leaf and allocating one).
  proxy->stage = IsStaticObject(userPtr) ? static_cast<int>(STAGECOUNT) : m_stageCurrent;
  btDbvt& tree = m_sets[proxy->stage == STAGECOUNT ? FIXED_SET : DYNAMIC_SET];
  btDbvtVolume placed = volume;
  // Padded as Bullet pads a moved box, so that the contact margin the world
  // adds when it first renews a static box leaves it where it is (setAabb);
  // paired with all that meets the padded box, since it may move within it.
  if (proxy->stage == STAGECOUNT) placed.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
  proxy->leaf = PutOnTop(tree, placed, proxy);
  tree.update(proxy->leaf, placed);  // down to its place, reusing the top node
  StageList(m_stageRoots[proxy->stage]).Add(proxy);
  if (!m_deferedcollide) {
    ProxyPairer pairer(*m_paircache, proxy, m_newpairs);
    m_sets[0].collideTV(m_sets[0].m_root, proxy->leaf->volume, pairer);
    m_sets[1].collideTV(m_sets[1].m_root, proxy->leaf->volume, pairer);
  }
  if (CouldPair(proxy)) {
    Settle();
    PairAdder adder(*m_paircache);
    kinematic_.collideTTpersistentStack(kinematic_.m_root, proxy->leaf, adder);
  }
  return proxy;
}

btDbvtProxy* Broadphase::NewProxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group,
                                  int mask) {
  void* memory;
  if (spareProxies_.empty()) {
    memory = btAlignedAlloc(sizeof(btDbvtProxy), 16);
  } else {
    memory = spareProxies_.back();
    spareProxies_.pop_back();
  }
  return new (memory) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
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
  Detach(kinematic_, proxy->leaf);
  proxy->leaf = InsertOnTop(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  if (CouldPair(proxy)) PairWithOtherTrees(proxy);
  return true;
}

btDbvtNode* Broadphase::InsertOnTop(const btDbvtVolume& volume, void* data) {
  ++onTop_;
  // Padded as a moved leaf is, and by the contact margin the world adds to
  // each box it renews: the first small moves of a body just made (a wave
  // walking off its spot) stay inside, costing no search of the tree.
  const btScalar pad = kKinematicPad + gContactBreakingThreshold;
  btDbvtVolume padded = volume;
  padded.Expand(btVector3(pad, pad, pad));
  return PutOnTop(kinematic_, padded, data);
}

btDbvtNode* Broadphase::NewNode(btDbvt& tree) {
  btDbvtNode* n;
  if (!spareNodes_.empty()) {
    n = spareNodes_.back();
    spareNodes_.pop_back();
  } else if (tree.m_free) {  // the tree's spare node first, so that it frees them as its own
    n = tree.m_free;
    tree.m_free = nullptr;
  } else {
    n = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
  }
  n->parent = nullptr;
  n->childs[0] = n->childs[1] = nullptr;
  return n;
}

btDbvtNode* Broadphase::PutOnTop(btDbvt& tree, const btDbvtVolume& volume, void* data) {
  btDbvtNode* leaf = NewNode(tree);
  leaf->volume = volume;
  leaf->data = data;
  if (btDbvtNode* root = tree.m_root) {
    btDbvtNode* top = NewNode(tree);
    Merge(root->volume, volume, top->volume);
    top->childs[0] = root;
    top->childs[1] = leaf;
    root->parent = leaf->parent = top;
    tree.m_root = top;
  } else {
    tree.m_root = leaf;
  }
  ++tree.m_leaves;
  return leaf;
}

void Broadphase::Detach(btDbvt& tree, btDbvtNode* leaf) {
  --tree.m_leaves;
  spareNodes_.push_back(leaf);
  if (leaf == tree.m_root) {
    tree.m_root = nullptr;
    return;
  }
  btDbvtNode* parent = leaf->parent;
  btDbvtNode* sibling = parent->childs[parent->childs[0] == leaf ? 1 : 0];
  btDbvtNode* above = parent->parent;
  sibling->parent = above;
  spareNodes_.push_back(parent);
  if (!above) {
    tree.m_root = sibling;
    return;
  }
  above->childs[above->childs[0] == parent ? 0 : 1] = sibling;
  // The boxes above shrink to what is left, as far up as they change.
  for (btDbvtNode* n = above; n; n = n->parent) {
    const btDbvtVolume was = n->volume;
    Merge(n->childs[0]->volume, n->childs[1]->volume, n->volume);
    if (!NotEqual(was, n->volume)) break;
  }
}

void Broadphase::Settle() {
  constexpr int kRebuildAfter = 32;  // a chain this long on top costs a search little
  if (onTop_ < kRebuildAfter) return;
  // Built again from its leaves with the nodes it had: Bullet's own rebuild
  // frees every inner node and allocates it again.
  leaves_.clear();
  walk_.clear();
  if (kinematic_.m_root) walk_.push_back(kinematic_.m_root);
  while (!walk_.empty()) {
    btDbvtNode* n = walk_.back();
    walk_.pop_back();
    if (n->isleaf()) {
      leaves_.push_back(n);
      continue;
    }
    walk_.push_back(n->childs[0]);
    walk_.push_back(n->childs[1]);
    spareNodes_.push_back(n);
  }
  kinematic_.m_root = leaves_.empty() ? nullptr : Build(leaves_.data(), leaves_.data() + leaves_.size(), nullptr);
  onTop_ = 0;
}

btDbvtNode* Broadphase::Build(btDbvtNode** first, btDbvtNode** last, btDbvtNode* parent) {
  if (last - first == 1) {
    (*first)->parent = parent;
    return *first;
  }
  // Halves at the middle along the longest spread of the leaves' centres
  // (in halves by order when they share one spot, as a wave just made does).
  btVector3 low = (*first)->volume.Center(), high = low;
  for (btDbvtNode** at = first + 1; at != last; ++at) {
    low.setMin((*at)->volume.Center());
    high.setMax((*at)->volume.Center());
  }
  const int axis = (high - low).maxAxis();
  btDbvtNode** middle = first + (last - first) / 2;
  std::nth_element(first, middle, last, [axis](const btDbvtNode* a, const btDbvtNode* b) {
    return a->volume.Center()[axis] < b->volume.Center()[axis];
  });
  btDbvtNode* node = NewNode(kinematic_);
  node->parent = parent;
  node->childs[0] = Build(first, middle, node);
  node->childs[1] = Build(middle, last, node);
  Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
  return node;
}

void Broadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  if (proxy->stage == kKinematicStage) {
    Detach(kinematic_, proxy->leaf);
  } else {  // as Bullet's own
    Detach(proxy->stage == STAGECOUNT ? m_sets[1] : m_sets[0], proxy->leaf);
    StageList(m_stageRoots[proxy->stage]).Remove(proxy);
  }
  m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  proxy->~btDbvtProxy();
  spareProxies_.push_back(proxy);
  m_needcleanup = true;
}

Broadphase::~Broadphase() {
  for (btDbvtProxy* p : spareProxies_) btAlignedFree(p);
  for (btDbvtNode* n : spareNodes_) btAlignedFree(n);
}

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  ATTRIBUTE_ALIGNED16(btDbvtVolume) aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (proxy->stage != kKinematicStage) {
    // A static object woken for a step stays inside its padded box: Bullet
    // would move it out of the fixed tree and back two steps later,
    // allocating each time.
    if (proxy->stage == STAGECOUNT && proxy->leaf->volume.Contain(aabb)) {
      proxy->m_aabbMin = aabbMin;
      proxy->m_aabbMax = aabbMax;
      return;
    }
    // Bullet pairs it anew when it leaves its padded box (or leaves the fixed tree): so do we.
    bool repairs = proxy->stage == STAGECOUNT || !proxy->leaf->volume.Contain(aabb);
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    if (repairs) {
      Settle();
      PairAdder adder(*m_paircache);
      kinematic_.collideTTpersistentStack(kinematic_.m_root, proxy->leaf, adder);
    }
    return;
  }
  // As Bullet moves a proxy in its own trees, padded so that small moves cost
  // nothing: a leaf still inside its box needs no settled tree either.
  // Kinematic solids are padded wider than Bullet pads: an animated bone
  // moves a few centimetres a step, past Bullet's margin nearly every step,
  // and each such move searches the other trees. A wider box only lets the
  // narrowphase and the queries look at it a little earlier.
  if (proxy->leaf->volume.Contain(aabb)) {
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    return;
  }
  Settle();
  bool moved;
  if (Intersect(proxy->leaf->volume, aabb)) {
    btVector3 velocity = (proxy->m_aabbMax - proxy->m_aabbMin) / 2 * m_prediction;
    btVector3 delta = aabbMin - proxy->m_aabbMin;
    for (int i = 0; i < 3; ++i)
      if (delta[i] < 0) velocity[i] = -velocity[i];
    moved = kinematic_.update(proxy->leaf, aabb, velocity, kKinematicPad);
  } else {
    btDbvtVolume padded = aabb;
    padded.Expand(btVector3(kKinematicPad, kKinematicPad, kKinematicPad));
    kinematic_.update(proxy->leaf, padded);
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
