/*
 * Makes copies of each entry's template in advance and lends them out in rotation. Awake fills the
 * entries, SpawnPooledObj places and wakes the next copy, and RecyclePooledObj puts one back to
 * sleep under the pool. Entries are addressed by their index in objRegistry, so their order must
 * not change. Recycling leaves the rotation alone: the next copy is chosen by position, not by
 * whether it is free.
 */
#include "game/common/object_pool.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace game {

ZS_REGISTER_COMPONENT(ObjectPool)

void ObjectPool::Awake() {
  instance = this;
  for (std::size_t i = 0; i < objRegistry.size(); ++i) {
    PoolEntry& entry = objRegistry[i];
    // The copies are a described field, so the list may not be empty on waking; run-time state
    // starts afresh here.
    entry.pooledObjs.clear();
    entry.nextActive = 0;
    entry.copiesHaveColliders = -1;
    if (!entry.prefab) {
      zs::Log::Errorf("ObjectPool: entry {} has no template to copy", i);
      // The entry stays in place without copies, so the indexes of the others do not shift.
      continue;
    }
    if (entry.poolSize > kMaxPoolSize) {
      zs::Log::Errorf("ObjectPool: entry {} asks for {} copies; making {}", i, entry.poolSize, kMaxPoolSize);
      entry.poolSize = kMaxPoolSize;
    }
    // A zero or negative size makes no copies, and SpawnPooledObj then logs and returns null.
    for (int k = 0; k < entry.poolSize; ++k) entry.pooledObjs.emplace_back(MakeCopy(entry));
  }
}

zs::GameObject* ObjectPool::MakeCopy(const PoolEntry& entry) {
  return entry.prefab ? &zs::InstantiateInactive(*entry.prefab, &transform()) : nullptr;
}

// Shared range check for both operations; `operation` only names the caller in the log, and
// callers must handle null.
PoolEntry* ObjectPool::Entry(int objRegIndex, const char* operation) {
  if (objRegIndex >= 0 && objRegIndex < static_cast<int>(objRegistry.size()))
    return &objRegistry[static_cast<std::size_t>(objRegIndex)];
  zs::Log::Errorf("ObjectPool: {}: no entry {} (the pool has {})", operation, objRegIndex, objRegistry.size());
  return nullptr;
}

zs::GameObject* ObjectPool::SpawnPooledObj(int objRegIndex, zs::Vector3 spawnPosition, zs::Quaternion spawnRotation) {
  PoolEntry* entry = Entry(objRegIndex, "SpawnPooledObj");
  if (!entry) return nullptr;
  int size = static_cast<int>(entry->pooledObjs.size());
  if (size == 0) {
    zs::Log::Errorf("ObjectPool: SpawnPooledObj: entry {} holds no copies", objRegIndex);
    return nullptr;
  }
  // nextActive is a public, described field, so a value outside the list falls back to the first
  // copy.
  int index = entry->nextActive >= 0 && entry->nextActive < size ? entry->nextActive : 0;
  zs::Ref<zs::GameObject>& slot = entry->pooledObjs[static_cast<std::size_t>(index)];
  // A copy removed with whatever it was stuck to is made again.
  if (!slot) slot = MakeCopy(*entry);
  zs::GameObject* obj = slot.get();
  if (!obj) return nullptr;
  // With three copies the turns go 0, 1, 2, 0: the fourth request takes over the first copy even
  // if it is still in use. The turn moves on only once there is a copy to hand out.
  entry->nextActive = (index + 1) % size;
  // Placed before it wakes, so that its OnEnable sees where it is.
  obj->transform().SetPositionAndRotation(spawnPosition, spawnRotation);
  obj->SetActive(true);
  // A count of 0 ends the collider search for this entry's later hand-outs. A result of -1 means
  // there was no usable capsule, so the question stays open until the next hand-out.
  if (entry->ignorePlayerCollision && entry->copiesHaveColliders != 0)
    if (int found = IgnorePlayer(*obj); found >= 0) entry->copiesHaveColliders = found > 0;
  return obj;
}

// Colliders join the world when their object is activated, and an ignore
// lasts while both stay in it: so each hand-out sets it again.
int ObjectPool::IgnorePlayer(zs::GameObject& obj) {
  zs::Collider* capsule = playerCapsule.get();
  if (!capsule || !capsule->isActiveAndEnabled()) return -1;
  colliders_.clear();
  obj.GetComponentsInChildren(colliders_, true);  // all of them, for the count; the active ones are kept off
  for (zs::Collider* c : colliders_)
    if (c->isActiveAndEnabled()) zs::Physics::IgnoreCollision(*c, *capsule, true);
  return static_cast<int>(colliders_.size());
}

zs::GameObject* ObjectPool::RecyclePooledObj(int objRegIndex, zs::GameObject* obj) {
  PoolEntry* entry = Entry(objRegIndex, "RecyclePooledObj");
  if (!entry || !obj) return obj;
  for (const zs::Ref<zs::GameObject>& copy : entry->pooledObjs)
    if (copy == obj) {
      // A copy may have been attached to another object while in use; back under the pool, it no
      // longer goes away with that object.
      obj->transform().SetParent(&transform());
      obj->SetActive(false);
      return obj;
    }
  zs::Log::Errorf("ObjectPool: RecyclePooledObj: '{}' is not a copy of entry {}", obj->name, objRegIndex);
  return obj;
}

}  // namespace game
