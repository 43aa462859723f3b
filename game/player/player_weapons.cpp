#include "game/player/player_weapons.h"

#include "game/player/fps_player.h"
#include "game/player/weapon_behavior.h"

namespace game {

ZS_REGISTER_COMPONENT(PlayerWeapons)

}  // namespace game
