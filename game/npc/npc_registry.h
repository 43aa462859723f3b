#pragma once
// The level's list of NPCs, on the object "NPC Manager": it chooses an NPC's
// target among the other NPCs and the player, forgets NPCs that die and
// relays the player's move-here order to the NPCs that follow him.
//
// The target search keeps the plain scan's exact result (strict distance
// comparisons; of equal distances the earlier registered wins) but looks only
// at the cells of a grid around the searching NPC, nearest rings first and no
// farther than the best found, so that a horde does not cost the square of its
// size. The grid is rebuilt at most once a frame, from where the NPCs stand
// then, in buffers that only ever grow. It also keeps each NPC's faction, so
// that a search passes over friends without reading them, and skips the
// search outright when no enemy faction is registered (a horde with no one
// to fight among itself). A faction changed through ChangeFaction counts at once.

#include <cstdint>
#include <vector>

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class AI;
class FPSRigidBodyWalker;

class NPCRegistry : public zs::Behaviour {
  ZS_COMPONENT(NPCRegistry)

  // ---- Fields ----
  zs::Ref<FPSRigidBodyWalker> FPSWalker;
  std::vector<zs::Ref<AI>> Npcs;  // in registration order
  zs::Ref<zs::GameObject> playerObj;
  zs::Ref<zs::Transform> playerTransform;
  float nearestNpcDist = 0.0f;
  float NpcDist = 0.0f;
  float playerDist = 0.0f;
  float playerDistMod = 0.0f;

  // ---- Lifecycle ----
  void Start() override;  // level start: the player rig

  // ---- Operations ----
  void Register(AI& npc);
  void UnregisterNPC(AI* NpcAI);
  // `distance` in metres; writes the chosen target into NpcAIcomponent's target
  // fields.
  void FindClosestTarget(zs::GameObject* NPC, AI* NpcAIcomponent, zs::Vector3 myPos, float distance, int myFaction);
  void MoveFolowingNpcs(zs::Vector3 position);
  // An NPC's faction changed: the next search reads the factions again.
  void FactionChanged() { gridDirty_ = true; }

  // May an NPC of faction `mine` target an NPC of faction `other`?
  static bool IsEnemyFaction(int mine, int other);

  BOOST_DESCRIBE_CLASS(NPCRegistry, (),
                       (FPSWalker, Npcs, playerObj, playerTransform, nearestNpcDist, NpcDist, playerDist, playerDistMod,
                        UnregisterNPC, FindClosestTarget, MoveFolowingNpcs),
                       (), ())

 private:
  static constexpr float kCellSize = 8.0f;  // m
  // The nearest valid NPC candidate strictly within `distance`, or -1 (an index
  // into Npcs).
  int NearestCandidate(const AI& searcher, zs::Vector3 myPos, float distance, int myFaction);
  bool Better(int index, const AI& searcher, zs::Vector3 myPos, int myFaction, int& best);
  void RebuildGrid();
  std::uint32_t Bucket(int cx, int cz) const;
  // Some registered NPC is of a faction that `mine` may target.
  bool AnyEnemyOf(int mine) const;

  // Grid: NPC indices sorted by bucket; bucketStart_[b] .. bucketStart_[b + 1]
  // are bucket b's.
  std::vector<std::uint32_t> bucketStart_;
  std::vector<int> entries_;
  std::vector<std::uint32_t> bucketOf_;
  std::vector<std::uint32_t> cursor_;
  std::vector<int> factionOf_;  // by list index, as at the rebuild
  int factionCount_[4] = {};    // NPCs of factions 1, 2 and 3, and of any other (index 0)
  std::int64_t gridFrame_ = -1;
  bool gridDirty_ = true;
};

}  // namespace game
