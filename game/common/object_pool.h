#pragma once
// The level's shared object pool (one per level scene): per entry, a fixed
// number of inactive copies of a template, made when the pool wakes, handed
// out in turn and put back by index. The pool never grows: asking for more
// than an entry holds takes over its oldest copy, wherever it is. Used for
// bullet marks, shell casings, projectiles and pooled drums.

#include "engine/physics/collider.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <vector>

namespace game {

struct PoolEntry {
  zs::Ref<zs::GameObject> prefab;  // the template copied
  int poolSize = 0;                 // number of copies, at most kMaxPoolSize
  int nextActive = 0;               // the copy handed out next
  bool ignorePlayerCollision = false;  // copies never collide with the player's capsule
  std::vector<zs::Ref<zs::GameObject>> pooledObjs;  // the copies, made when the pool wakes
  // Whether the copies have colliders to keep off the capsule: -1 until a
  // hand-out has looked (they are alike, so one look answers for all).
  int copiesHaveColliders = -1;
};
BOOST_DESCRIBE_STRUCT(PoolEntry, (), (prefab, poolSize, nextActive, ignorePlayerCollision, pooledObjs))

inline constexpr int kMaxPoolSize = 10000;

class ObjectPool : public zs::Behaviour {
  ZS_COMPONENT(ObjectPool)

  // ---- Fields ----
  std::vector<PoolEntry> objRegistry;
  static inline zs::Ref<ObjectPool> instance;  // the pool of the current level, or null
  // The player's body capsule, set by the player's movement when it starts: the copies of
  // entries with ignorePlayerCollision never collide with it.
  static inline zs::Ref<zs::Collider> playerCapsule;

  // ---- Lifecycle ----
  // Fills every entry, so that the pool is full before any Start of its scene.
  void Awake() override;

  // ---- Operations ----
  // Copy `nextActive` of entry `objRegIndex`, placed at the point (metres,
  // world) with the rotation and activated; null (logged) for an entry that
  // does not exist or holds no copies.
  zs::GameObject* SpawnPooledObj(int objRegIndex, zs::Vector3 spawnPosition, zs::Quaternion spawnRotation);
  // Puts `obj` back under the pool and deactivates it, when it is one of the
  // entry's copies (else logged and left alone). Returns `obj`.
  zs::GameObject* RecyclePooledObj(int objRegIndex, zs::GameObject* obj);

  BOOST_DESCRIBE_CLASS(ObjectPool, (), (objRegistry, instance, playerCapsule, SpawnPooledObj, RecyclePooledObj), (), ())

 private:
  PoolEntry* Entry(int objRegIndex, const char* operation);
  zs::GameObject* MakeCopy(const PoolEntry& entry);  // null without a template
  // How many colliders the copy has, or -1 when there is no capsule to keep them off.
  int IgnorePlayer(zs::GameObject& obj);
  std::vector<zs::Collider*> colliders_;  // reused: a hand-out allocates nothing once warm
};

}  // namespace game
