/*
 * Spawns NPCs on a timer and keeps the list of those still alive. Update checks the limits and the
 * delay, Spawn configures the new AI and sends it off, and UnregisterSpawnedNPC frees its place
 * and reports the kill to the wave controller. Start sets spawnTime far in the past, so with the
 * default delay of 30 s the first spawn is due at once (-1024 + 30 is below any game time).
 */
#include "game/npc/npc_spawner.h"

#include "engine/core/time.h"
#include "game/npc/ai.h"
#include "game/npc/level_furniture.h"
#include "game/npc/waypoint_group.h"

namespace game {

ZS_REGISTER_COMPONENT(NPCSpawner)

void NPCSpawner::Start() { spawnTime = -1024; }

void NPCSpawner::Update() {
  if (pauseSpawning || static_cast<int>(Npcs.size()) >= maxActiveNpcs) return;
  if (!unlimitedSpawning && spawnedNpcAmt >= NpcsToSpawn) return;
  if (spawnTime + spawnDelay < zs::Time::time()) Spawn(NPCTemplate.get());
}

void NPCSpawner::Spawn(zs::GameObject* NpcTemplate) {
  if (!NpcTemplate) return;
  zs::GameObject& npc = zs::Instantiate(*NpcTemplate, transform().position(), transform().rotation());
  NPCInstance = &npc;
  AI* ai = npc.GetComponent<AI>();
  if (!ai) return;
  Npcs.emplace_back(ai);
  ai->NPCSpawnerComponent = this;
  // Only ever switched on here, so a template that already hunts keeps doing so.
  if (huntPlayer) ai->huntPlayer = true;
  ai->spawned = true;
  ai->waypointGroup = waypointGroup;
  ai->walkOnPatrol = false;
  ai->standWatch = false;
  ai->firstWaypoint = firstWaypoint;
  // Called once the route and flags above are in place.
  ai->SpawnNPC();
  spawnTime = zs::Time::time();
  if (huntPlayer) {
    if (ai->playerTransform) ai->GoToPosition(ai->playerTransform->position(), true);
  } else if (zs::Transform* post = waypointGroup ? waypointGroup->Numbered(firstWaypoint) : nullptr) {
    // Reached only when firstWaypoint lies within the route; otherwise Numbered gives null and no
    // move is ordered.
    ai->GoToPosition(post->position(), true);
  }
  spawnedNpcAmt += 1;
}

void NPCSpawner::UnregisterSpawnedNPC(AI* NpcAI) {
  for (std::size_t i = 0; i < Npcs.size(); ++i) {
    if (Npcs[i].get() == NpcAI) {
      Npcs.erase(Npcs.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  game::WaveManager* waves = WaveManager.get();
  if (!waves || !waves->enabled()) return;
  // Raised before the comparison so that the current death counts: with NpcsToSpawn at 5, the
  // fifth kill starts the coroutine.
  waves->killedNpcs += 1;
  if (waves->NpcsToSpawn <= waves->killedNpcs) waves->StartCoroutine(waves->StartWave(), "StartWave");
}

}  // namespace game
