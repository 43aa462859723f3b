/*
 * Turns a hit on one body part into damage on the whole zombie, found through the brain set in
 * AIComponent. Player hits are scaled by the part's multiplier, and after the blow the part checks
 * whether it was a killing head shot. Collisions are handled separately, to keep the living from
 * jostling the dead.
 */
#include "game/npc/location_damage.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "game/common/play_audio_at_pos.h"
#include "game/level/level_handeling.h"
#include "game/npc/ai.h"
#include "game/npc/character_damage.h"
#include "game/player/fps_player.h"
#include "game/player/player_weapons.h"

namespace game {

ZS_REGISTER_COMPONENT(LocationDamage)

using n_level_handeling::level_handeling;

void LocationDamage::OnEnable() {
  headShotState = false;
  myTransform = &transform();
  thisRigidBody = GetComponent<zs::Rigidbody>();
}

void LocationDamage::ApplyDamage(float damage, zs::Vector3 attackDir, zs::Vector3 attackerPos, zs::Transform* attacker,
                                 bool isPlayer, bool isExplosion) {
  AI* brain = AIComponent.get();
  CharacterDamage* health = brain ? brain->GetComponent<CharacterDamage>() : nullptr;
  if (!health) {
    zs::Log::Warning(
        "<color=red>LocationDamage:</color> NPC body part hit "
        "without reference to its main AI script component, "
        "please set reference in inspector.");
    return;
  }
  // An NPC's blow goes through unscaled and never counts as a head shot.
  if (!isPlayer) {
    health->ApplyDamage(damage, attackDir, attackerPos, attacker, false, isExplosion, thisRigidBody.get(), damageForce);
    return;
  }
  health->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, true, isExplosion,
                      thisRigidBody.get(), damageForce);
  // Read after the damage above, so hitPoints already includes this hit: 50 health and a damage of
  // 20 with a multiplier of 3 end at 0. A distance of exactly 15 m does not count.
  const bool headShotKill = headShot && !headShotState && health->hitPoints <= 0 &&
                            zs::Vec::Distance(transform().position(), attackerPos) < kHeadShotRange && !isExplosion;
  if (!headShotKill) return;
  PlayAudioAtPos::PlayClipAt(headShot, transform().position(), 0.6f, 0, 1, 1, 500);
  if (sloMoKillChance >= zs::Random::value()) {
    PlayerWeapons* weapons = brain->PlayerWeaponsComponent.get();
    if (FPSPlayer* player = weapons ? weapons->FPSPlayerComponent.get() : nullptr)
      player->StartCoroutine(player->ActivateBulletTime(sloMoTime), "ActivateBulletTime");
  }
  level_handeling::i_tot_headShot += 1;
  zs::Log::Info("HeadShoot " + std::to_string(level_handeling::i_tot_headShot));
  // One head shot per part until OnEnable clears this again.
  headShotState = true;
}

void LocationDamage::OnCollisionEnter(zs::Collision& collision) {
  // A living zombie's parts stop colliding with a dead zombie's parts.
  AI* mine = AIComponent.get();
  if (!mine || !mine->enabled()) return;
  zs::Collider* other = collision.collider();
  auto* otherPart = other ? other->GetComponent<LocationDamage>() : nullptr;
  AI* theirs = otherPart ? otherPart->AIComponent.get() : nullptr;
  // An enabled AI marks a living zombie, as RagDollDie disables it; two living ones still collide.
  if (!theirs || theirs->enabled()) return;
  if (auto* own = GetComponent<zs::Collider>()) zs::Physics::IgnoreCollision(*own, *other);
}

}  // namespace game
