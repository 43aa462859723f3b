#pragma once
// Creates NPCs from a template at its own placement, one every `spawnDelay`
// seconds while fewer than `maxActiveNpcs` of its NPCs live, and tells a wave
// controller about each death.

#include <vector>

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class AI;
class WaveManager;
class WaypointGroup;

class NPCSpawner : public zs::Behaviour {
  ZS_COMPONENT(NPCSpawner)

  // ---- Fields ----
  zs::Ref<game::WaveManager> WaveManager;
  zs::Ref<zs::GameObject> NPCTemplate;
  float spawnDelay = 30.0f;  // s
  float spawnTime = 0.0f;
  zs::Ref<zs::GameObject> NPCInstance;
  std::vector<zs::Ref<AI>> Npcs;  // this spawner's living NPCs
  zs::Ref<WaypointGroup> waypointGroup;
  int firstWaypoint = 1;
  bool unlimitedSpawning = true;
  bool huntPlayer = false;
  int maxActiveNpcs = 3;
  int NpcsToSpawn = 5;
  int spawnedNpcAmt = 0;
  bool pauseSpawning = false;

  // ---- Lifecycle ----
  void Start() override;
  void Update() override;

  // ---- Operations ----
  void Spawn(zs::GameObject* NpcTemplate);
  void UnregisterSpawnedNPC(AI* NpcAI);

  BOOST_DESCRIBE_CLASS(NPCSpawner, (),
                       (WaveManager, NPCTemplate, spawnDelay, spawnTime, NPCInstance, Npcs, waypointGroup,
                        firstWaypoint, unlimitedSpawning, huntPlayer, maxActiveNpcs, NpcsToSpawn, spawnedNpcAmt,
                        pauseSpawning, Spawn, UnregisterSpawnedNPC),
                       (), ())
};

}  // namespace game
