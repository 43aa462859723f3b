#pragma once
// What a shot leaves behind: the burst and sound where it strikes (by the
// surface's tag), the bullet mark from the shared pool, the tracer streak
// (bubbles under water) and the explosion burst. The effect objects are
// permanent scene objects moved to each hit; nothing is created in play.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/audio/audio_clip.h"
#include "engine/physics/physics.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

namespace game {

class PlayerWeapons;
class WeaponBehavior;
class FPSRigidBodyWalker;

using ClipList = std::vector<std::shared_ptr<zs::AudioClip>>;

// The effect objects and sounds per surface.
struct WeaponEffectsSurfaces {
  zs::Ref<zs::GameObject> dirtImpact, metalImpact, woodImpact, waterImpact, glassImpact, fleshImpact, stoneImpact;
  zs::Ref<zs::GameObject> explosion;
  zs::Ref<zs::ParticleSystem> npcTracerParticles, playerTracerParticles, bubbleParticles;
  std::vector<int> dirtMarksID, metalMarksID, woodMarksID, glassMarksID, stoneMarksID;
  std::vector<int> dirtMarksMeleeID, metalMarksMeleeID, woodMarksMeleeID;
  ClipList defaultImpactSounds, metalImpactSounds, woodImpactSounds, waterImpactSounds, glassImpactSounds,
      fleshImpactSounds, stoneImpactSounds;
  ClipList defaultImpactSoundsMelee, metalImpactSoundsMelee, woodImpactSoundsMelee, fleshImpactSoundsMelee,
      stoneImpactSoundsMelee;
  zs::Ref<zs::GameObject> waterSplash, rippleEffect, bubblesEffect, splashTrail;  // for water zones
};
BOOST_DESCRIBE_STRUCT(WeaponEffectsSurfaces, (),
                      (dirtImpact, metalImpact, woodImpact, waterImpact, glassImpact, fleshImpact, stoneImpact,
                       explosion, npcTracerParticles, playerTracerParticles, bubbleParticles, dirtMarksID, metalMarksID,
                       woodMarksID, glassMarksID, stoneMarksID, dirtMarksMeleeID, metalMarksMeleeID, woodMarksMeleeID,
                       defaultImpactSounds, metalImpactSounds, woodImpactSounds, waterImpactSounds, glassImpactSounds,
                       fleshImpactSounds, stoneImpactSounds, defaultImpactSoundsMelee, metalImpactSoundsMelee,
                       woodImpactSoundsMelee, fleshImpactSoundsMelee, stoneImpactSoundsMelee, waterSplash, rippleEffect,
                       bubblesEffect, splashTrail))

class WeaponEffects : public zs::Behaviour, public WeaponEffectsSurfaces {
  ZS_COMPONENT(WeaponEffects)

  // ---- Fields (with the surfaces above) ----
  float hitVolumeAmt = 1;
  zs::Ref<zs::GameObject> impactObj;
  std::shared_ptr<zs::AudioClip> hitSound;
  int markObjID = 0;
  bool rotateParticle = false;
  zs::Ref<zs::ParticleSystem> partSys, tracerParticles;
  zs::Ref<zs::GameObject> explosionObj;
  int numParticlesAlive = 0;
  zs::Ref<PlayerWeapons> PlayerWeaponsComponent;
  zs::Ref<WeaponBehavior> WeaponBehaviorComponent;
  zs::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  zs::Ref<zs::GameObject> weaponObj;

  // ---- Lifecycle ----
  void Start() override;

  // ---- Operations ----
  bool ImpactEffects(zs::Collider* hitcol, zs::Vector3 hitPoint, bool NpcAttack, bool meleeAttack,
                     zs::Vector3 rayNormal);
  void BulletMarks(const zs::RaycastHit& hit, bool meleeAttack);
  void BulletTracers(zs::Vector3 direction, zs::Vector3 position, float tracerDist, float tracerDistSwim,
                     bool isPlayer);
  void ExplosionEffect(zs::Vector3 position);
  void EmitRotatedParticle(zs::ParticleSystem* partSysToRotate, zs::Vector3 direction);

  BOOST_DESCRIBE_CLASS(WeaponEffects, (WeaponEffectsSurfaces),
                       (hitVolumeAmt, impactObj, hitSound, markObjID, rotateParticle, partSys, tracerParticles,
                        explosionObj, numParticlesAlive, PlayerWeaponsComponent, WeaponBehaviorComponent,
                        FPSWalkerComponent, weaponObj, ExplosionEffect),
                       (), ())

 private:
  static constexpr int kParticleBuffer = 256;
  std::vector<zs::Particle> activeParticles_;  // read-back buffer, allocated once when it starts
};

}  // namespace game
