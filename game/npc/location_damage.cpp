#include "game/npc/location_damage.h"

namespace game {

ZS_REGISTER_COMPONENT(LocationDamage)

void LocationDamage::ApplyDamage(float /*damage*/, zs::Vector3 /*attackDir*/, zs::Vector3 /*attackerPos*/,
                                 zs::Transform* /*attacker*/, bool /*isPlayer*/, bool /*isExplosion*/) {}

}  // namespace game
