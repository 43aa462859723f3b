#pragma once
// Bullet's dynamic-tree broadphase with a third tree for kinematic solids.
// Two kinematic solids never make a pair (nothing would respond), yet in one
// shared tree every move of one is tested against all the others near it: a
// crowd of agents, or a wave of them made at one spot, would cost a test per
// neighbour per step. Kept apart, kinematic solids are tested only against
// the other two trees (dynamic and resting bodies, triggers, statics), and
// those against them.
//
// Proxies and tree nodes of objects that leave are kept for the next ones to
// come: an object taken out of the world and put back (a pooled copy
// re-activated) allocates nothing once the world has held as many.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace zs::physics {

class Broadphase final : public btDbvtBroadphase {
 public:
  Broadphase() = default;
  ~Broadphase() override;
  Broadphase(const Broadphase&) = delete;
  Broadphase& operator=(const Broadphase&) = delete;
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  // New filter bits and box for a kinematic solid that stays one, done in
  // place: no proxy made again, and a proxy that could pair with nothing (a
  // body just made, before its first collider) has no pairs to look for.
  // False for any other proxy: the caller makes it again.
  bool RefilterKinematic(btBroadphaseProxy* proxy, int group, int mask, const btVector3& aabbMin,
                         const btVector3& aabbMax, btDispatcher* dispatcher);

 private:
  static constexpr int kKinematicStage = -1;  // the stage of proxies in the kinematic tree
  static constexpr btScalar kKinematicPad = 0.1f;  // metres around a kinematic leaf's box
  static bool IsKinematicSolid(const void* userPtr);
  static bool IsStaticObject(const void* userPtr);
  // No filter lets a proxy without group or mask bits pair.
  static bool CouldPair(const btBroadphaseProxy* proxy);
  void PairWithOtherTrees(btDbvtProxy* proxy);
  btDbvtProxy* NewProxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask);
  btDbvtNode* NewNode(btDbvt& tree);
  // A new leaf on top of the tree, at a constant cost, from spare nodes.
  btDbvtNode* PutOnTop(btDbvt& tree, const btDbvtVolume& volume, void* data);
  // Takes a leaf out of its tree as Bullet does, keeping its nodes as spares.
  void Detach(btDbvt& tree, btDbvtNode* leaf);
  // A new kinematic leaf goes above the whole tree, at a constant cost: the
  // tree's own insertion walks down a chain when many boxes share one spot
  // (a wave made there), which made making N bodies cost N squared. The
  // leaves put there are rebalanced before the tree is next moved or
  // searched at depth, once enough of them gathered.
  btDbvtNode* InsertOnTop(const btDbvtVolume& volume, void* data);
  void Settle();
  // A balanced tree of the leaves [first, last), from spare nodes.
  btDbvtNode* Build(btDbvtNode** first, btDbvtNode** last, btDbvtNode* parent);

  btDbvt kinematic_;
  int onTop_ = 0;  // leaves put on top since the tree was last rebuilt
  std::vector<btDbvtProxy*> spareProxies_;  // memory for proxies, not constructed
  std::vector<btDbvtNode*> spareNodes_;
  std::vector<btDbvtNode*> leaves_, walk_;  // Settle's, kept for the next
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace zs::physics
