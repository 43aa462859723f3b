/*
 * Shows and sounds what a shot or blow does to the world: an impact effect with its sound, a mark
 * on the surface, a tracer or a bubble trail, and an explosion. The tag of the struck object picks
 * the effect, the sound and the mark. The effects are standing scene objects that are moved to the
 * spot and told to emit, while marks are drawn from the object pool. Calls communicate through
 * members: the impact step sets a flag that the particle step reads, and two of the steps use one
 * particle buffer as scratch space.
 */
#include "game/player/weapon_effects.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/random.h"
#include "game/common/layers.h"
#include "game/common/object_pool.h"
#include "game/common/play_audio_at_pos.h"
#include "game/player/camera_control.h"
#include "game/player/fade_out_decals.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/player_weapons.h"
#include "game/player/weapon_behavior.h"

namespace game {

ZS_REGISTER_COMPONENT(WeaponEffects)

void WeaponEffects::Reflect(zs::TypeInfo& t) { AddFieldGroup<WeaponEffects, WeaponEffectsSurfaces>(t); }

namespace {

// The emission rate serves as the size of a single burst, so a rate of 7.6 emits 8 particles at
// once.
int EmissionCount(const zs::ParticleSystem& system) { return zs::Mathf::RoundToInt(system.emissionRate); }

// The list must not be empty, since there would be no entry to index; callers check that first.
template <class List>
auto RandomEntry(const List& list) {
  return list[static_cast<std::size_t>(zs::Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace

// The buffer is sized here, and its users check the size again before they fill it. Without a main
// player the walker stays unset, which the tracers treat as breath not held.
void WeaponEffects::Start() {
  activeParticles_.resize(kParticleBuffer);
  PlayerWeaponsComponent = GetComponent<PlayerWeapons>();
  weaponObj = &gameObject();
  if (zs::GameObject* player = MainPlayerObject()) FPSWalkerComponent = player->GetComponent<FPSRigidBodyWalker>();
}

bool WeaponEffects::ImpactEffects(zs::Collider* hitcol, zs::Vector3 hitPoint, bool NpcAttack, bool meleeAttack,
                                  zs::Vector3 rayNormal) {
  if (PlayerWeapons* weapons = PlayerWeaponsComponent.get())
    WeaponBehaviorComponent = weapons->CurrentWeaponBehaviorComponent;
  const std::string& tag = hitcol ? hitcol->gameObject().tag : std::string();
  // These defaults hold for a null collider or an unlisted tag: the metal effect, unturned, with
  // the default sounds. Dirt below swaps the effect but keeps these sounds. Water and glass sound
  // the same for melee and bullets.
  const ClipList* sounds = &(meleeAttack ? defaultImpactSoundsMelee : defaultImpactSounds);
  impactObj = metalImpact;
  // Cleared on each hit because it is a member: otherwise a water hit after a stone hit would
  // still have its particles turned.
  rotateParticle = false;
  if (tag == tags::kDirt) {
    impactObj = dirtImpact, rotateParticle = true;
  } else if (tag == tags::kMetal) {
    impactObj = metalImpact, rotateParticle = true;
    sounds = &(meleeAttack ? metalImpactSoundsMelee : metalImpactSounds);
  } else if (tag == tags::kWood) {
    impactObj = woodImpact, rotateParticle = true;
    sounds = &(meleeAttack ? woodImpactSoundsMelee : woodImpactSounds);
  } else if (tag == tags::kWater) {
    impactObj = waterImpact, sounds = &waterImpactSounds;
  } else if (tag == tags::kGlass) {
    impactObj = glassImpact, sounds = &glassImpactSounds;
  } else if (tag == tags::kFlesh) {
    impactObj = fleshImpact, sounds = &(meleeAttack ? fleshImpactSoundsMelee : fleshImpactSounds);
  } else if (tag == tags::kStone) {
    impactObj = stoneImpact, rotateParticle = true;
    sounds = &(meleeAttack ? stoneImpactSoundsMelee : stoneImpactSounds);
  }
  // An empty list, or one whose first entry is unset, keeps the last sound.
  if (!sounds->empty() && sounds->front()) hitSound = RandomEntry(*sounds);
  if (zs::GameObject* effect = impactObj.get()) {
    effect->SetActive(true);
    effect->transform().set_position(hitPoint);
    zs::Transform& t = effect->transform();
    // Emits from the particle systems on direct children; one on the effect object itself or
    // deeper down is not triggered.
    for (int i = 0; i < t.childCount(); ++i)
      if (auto* system = t.GetChild(i)->gameObject().GetComponent<zs::ParticleSystem>())
        EmitRotatedParticle(system, rayNormal);
  }
  WeaponBehavior* weapon = WeaponBehaviorComponent.get();
  if (NpcAttack || meleeAttack || !weapon)
    hitVolumeAmt = 1;
  else if (weapon->projectileCount >= 2)
    hitVolumeAmt = 0.2f;  // a shotgun's pellets would add up to a roar
  else
    hitVolumeAmt = weapon->semiAuto ? 1.0f : 0.8f;
  if (hitSound) PlayAudioAtPos::PlayClipAt(hitSound, hitPoint, hitVolumeAmt, 1, 1, 1, 60);
  return true;
}

// Emits first, then reads the new particles back, overwrites their velocities and writes them
// back, so the system's own launch directions are replaced by the given one. Without the rotate
// flag the burst keeps the system's own motion.
void WeaponEffects::EmitRotatedParticle(zs::ParticleSystem* system, zs::Vector3 direction) {
  if (!system) return;
  partSys = system;
  int count = EmissionCount(*system);
  system->Emit(count);
  if (!rotateParticle) return;
  if (activeParticles_.size() < kParticleBuffer) activeParticles_.resize(kParticleBuffer);
  numParticlesAlive = system->particleCount();
  // Only the particles just emitted are turned: the older ones stay where they are, uncopied.
  std::span<zs::Particle> fresh(activeParticles_.data(), std::min<std::size_t>(std::max(count, 0), kParticleBuffer));
  int n = system->GetParticles(fresh);
  float start = system->startSpeed;
  for (int i = 0; i < n; ++i) {
    // The first draw picks a slow or a fast half, the second a speed within it. With a start speed
    // of 4 the slow half gives 0.4 to 4 and the fast half 5 to 7, so the spray stretches out
    // instead of moving as one clump.
    float speed = zs::Random::value() < 0.5f ? start * zs::Mathf::Clamp(zs::Random::value(), 0.1f, 1.0f)
                                             : start + start * zs::Mathf::Clamp(zs::Random::value(), 0.25f, 0.75f);
    fresh[static_cast<std::size_t>(i)].velocity = direction * speed;
  }
  system->SetParticles(fresh, n);
}

// Chooses the mark list by tag, then turns away layers and tags that take no mark before asking
// the pool, so no pooled object is taken out for nothing. Unlisted tags get dirt marks, and melee
// on stone shares the melee dirt marks.
void WeaponEffects::BulletMarks(const zs::RaycastHit& hit, bool meleeAttack) {
  zs::Collider* collider = hit.collider.get();
  if (!collider) return;
  zs::GameObject& struck = collider->gameObject();
  const std::string& tag = struck.tag;
  const std::vector<int>* marks = &(meleeAttack ? dirtMarksMeleeID : dirtMarksID);
  if (tag == tags::kMetal)
    marks = &(meleeAttack ? metalMarksMeleeID : metalMarksID);
  else if (tag == tags::kWood)
    marks = &(meleeAttack ? woodMarksMeleeID : woodMarksID);
  else if (tag == tags::kGlass)
    marks = &glassMarksID;
  else if (tag == tags::kStone)
    marks = &(meleeAttack ? dirtMarksMeleeID : stoneMarksID);
  int layer = struck.layer();
  if (layer == layers::kNoBulletMarks || layer == layers::kZombieParts) return;
  for (std::string_view none : {tags::kNoHitMark, tags::kPickUp, tags::kFlesh, tags::kUsable, tags::kWater})
    if (tag == none) return;
  if (marks->empty()) return;
  markObjID = RandomEntry(*marks);
  ObjectPool* pool = ObjectPool::instance.get();
  if (!pool) return;
  // The small step along the normal keeps the mark out of the surface's own plane: on a floor at
  // height 2 the holder sits at 2.025.
  zs::GameObject* holder = pool->SpawnPooledObj(markObjID, hit.point + hit.normal * 0.025f, zs::Quat::Identity());
  if (!holder || holder->transform().childCount() == 0) return;
  zs::Transform& decal = *holder->transform().GetChild(0);
  auto* fade = decal.gameObject().GetComponent<FadeOutDecals>();
  if (fade) fade->InitializeDecal();
  // A reused decal still carries the scale and spin of its last hit, so the stored base values are
  // the starting point; otherwise the random changes below would pile up with each use.
  zs::Vector3 decalScale = fade ? fade->baseScale : decal.localScale();
  zs::Quaternion decalRotation = fade ? fade->baseRotation : decal.localRotation();
  // The holder's up is the surface normal; it sticks to the struck object and
  // undoes that object's scale so a stretched object does not stretch the mark.
  // The decal stays its child: its own placement is set whole below.
  zs::Transform& h = holder->transform();
  h.set_rotation(zs::Quat::FromToRotation(zs::Vec3::up, hit.normal));
  zs::Transform& target = struck.transform();
  h.SetParent(&target, true);
  zs::Vector3 s = target.localScale();
  // A struck object scaled (2, 1, 4) gives the holder (0.5, 1, 0.25). The parent's scale is
  // consulted when the object's own scale is exactly one.
  zs::Vector3 inverse{1.0f};
  if (s != zs::Vector3{1.0f})
    inverse = zs::Vector3{1.0f} / s;
  else if (target.parent())
    inverse = zs::Vector3{1.0f} / target.parent()->localScale();
  h.set_localScale(inverse);
  decal.set_localPosition(zs::Vector3{0.0f});
  decal.set_localRotation(decalRotation);
  if (!meleeAttack) {
    // One draw serves both axes, so the mark keeps its proportions: 0.2 turns 1 by 0.5 into 1.2 by
    // 0.6. Melee marks keep their base size.
    float grow = zs::Random::Range(-0.25f, 0.25f);
    decalScale.x += grow * decalScale.x;
    decalScale.y += grow * decalScale.y;
  }
  decal.set_localScale(decalScale);
  int spin = meleeAttack ? zs::Random::Range(-70, 70) : zs::Random::Range(-50, 50);
  // Comes after the decal is centred on the holder, which lies on this axis, so the mark spins in
  // place rather than swinging around the hit point.
  decal.RotateAround(hit.point, hit.normal, static_cast<float>(spin));
}

void WeaponEffects::BulletTracers(zs::Vector3 direction, zs::Vector3 position, float tracerDist, float tracerDistSwim,
                                  bool isPlayer) {
  CameraControl* control = MainCameraControl();
  // Without a camera control the view counts as first person. In third person the player's shots
  // use the same tracer particles as the NPCs'.
  bool firstPerson = !(control && control->thirdPersonActive);
  tracerParticles = isPlayer && firstPerson ? playerTracerParticles : npcTracerParticles;
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  if (!(walker && walker->holdingBreath)) {
    zs::ParticleSystem* emitter = tracerParticles.get();
    if (!emitter) return;
    // Starts the tracer ahead of the given position: with a distance of 2, a shot from the origin
    // along z begins at z = 2.
    emitter->transform().set_position(position + direction * tracerDist);
    int count = EmissionCount(*emitter);
    emitter->Emit(count);
    if (activeParticles_.size() < kParticleBuffer) activeParticles_.resize(kParticleBuffer);
    std::span<zs::Particle> newest(activeParticles_.data(), 1);  // the tracer just emitted
    if (emitter->GetParticles(newest) == 1) {
      newest[0].velocity = direction * emitter->startSpeed;
      emitter->SetParticles(newest, 1);
    }
  } else if (zs::ParticleSystem* bubbles = bubbleParticles.get()) {
    // Bubbles start behind the position instead of ahead of it, and here the emitter itself is
    // turned, so no particle needs its velocity rewritten.
    bubbles->transform().set_position(position - direction * tracerDistSwim);
    bubbles->transform().set_forward(direction);
    bubbles->Emit(EmissionCount(*bubbles));
  }
}

// One explosion object serves every call, so a new blast moves it and emits again from its direct
// children.
void WeaponEffects::ExplosionEffect(zs::Vector3 position) {
  explosionObj = explosion;
  zs::GameObject* effect = explosionObj.get();
  if (!effect) return;
  effect->SetActive(true);
  effect->transform().set_position(position);
  zs::Transform& t = effect->transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (auto* system = t.GetChild(i)->gameObject().GetComponent<zs::ParticleSystem>())
      system->Emit(EmissionCount(*system));
}

}  // namespace game
