/*
 * Adds up the zombies to be killed under the given objects: first what the spawners have yet to
 * spawn, then the placed zombies that do not belong to a spawner's template.
 */
#include "game/level/zombie_count.h"

#include "engine/core/log.h"
#include "game/npc/character_damage.h"
#include "game/npc/npc_spawner.h"

#include <algorithm>
#include <vector>

namespace n_level_handeling {

int KillableZombies(std::span<zs::GameObject* const> roots) {
  std::vector<game::NPCSpawner*> spawners;
  std::vector<game::CharacterDamage*> zombies;
  for (zs::GameObject* root : roots) {
    if (!root) continue;
    root->GetComponentsInChildren(spawners, true);
    root->GetComponentsInChildren(zombies, true);
  }
  int count = 0;
  for (game::NPCSpawner* spawner : spawners) {
    if (spawner->unlimitedSpawning) {
      // Never runs dry, so it has no total: a level that needs its counter to reach 0 cannot use it.
      zs::Log::Errorf("level_handeling: the spawner '{}' spawns without end; its zombies are not counted",
                      spawner->gameObject().name);
      continue;
    }
    // With 10 to spawn and 4 already out this adds 6. The lower bound of 0 keeps an overrun
    // spawner from reducing the total.
    count += std::max(0, spawner->NpcsToSpawn - spawner->spawnedNpcAmt);
  }
  for (game::CharacterDamage* zombie : zombies) {
    bool isTemplate = false;
    // Every spawner is checked, as the template may belong to any of them.
    for (game::NPCSpawner* spawner : spawners)
      if (zs::GameObject* copied = spawner->NPCTemplate.get())
        isTemplate = isTemplate || zombie->transform().IsChildOf(copied->transform());
    if (!isTemplate) count += 1;
  }
  return count;
}

}  // namespace n_level_handeling
