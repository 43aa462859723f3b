#include "game/player/weapon_behavior.h"

namespace game {

ZS_REGISTER_COMPONENT(WeaponBehavior)

}  // namespace game
