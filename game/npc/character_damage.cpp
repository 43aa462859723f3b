#include "game/npc/character_damage.h"

namespace game {

ZS_REGISTER_COMPONENT(CharacterDamage)

void CharacterDamage::ApplyDamage(float damage, zs::Vector3 /*attackDir*/, zs::Vector3 /*attackerPos*/,
                                  zs::Transform* /*attacker*/, bool /*isPlayer*/, bool /*isExplosion*/,
                                  zs::Rigidbody* /*hitBody*/, float /*bodyForce*/) {
  hitPoints -= damage;
}

}  // namespace game
