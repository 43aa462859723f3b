#pragma once
// Counts the zombies a part of the level scene will put up to be killed: the
// zombies placed under the given objects (inactive ones included) and
// everything their spawners will spawn in all. The templates a spawner copies
// are not zombies of the level themselves.

#include "engine/scene/game_object.h"

#include <span>

namespace n_level_handeling {

int KillableZombies(std::span<zs::GameObject* const> roots);

}  // namespace n_level_handeling
