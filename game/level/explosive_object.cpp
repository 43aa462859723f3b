/*
 * Takes an explosive prop from its fatal hit to its cleanup. ApplyDamage starts Detonate, which
 * waits, runs Blast within a single step and leaves the rest to Aftermath. Blast reaches other
 * props through Hurt and DamageProp, and a neighbouring drum then waits out its own delay, so a
 * chain spreads drum by drum. Aftermath holds back until the sound has ended, then either resets
 * the drum for the pool or settles the level's tallies; objectPoolIndex decides which.
 */
#include "game/level/explosive_object.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "game/common/layers.h"
#include "game/common/object_pool.h"
#include "game/common/scene_objects.h"
#include "game/level/level_handeling.h"
#include "game/npc/character_damage.h"
#include "game/npc/level_furniture.h"
#include "game/npc/location_damage.h"
#include "game/player/camera_control.h"
#include "game/player/fade_out_decals.h"
#include "game/player/fps_player.h"
#include "game/player/weapon_effects.h"

#include <algorithm>
#include <array>
#include <vector>

namespace n_level_handeling {

ZS_REGISTER_COMPONENT(ExplosiveObject)

namespace {

using L = level_handeling;

// The first damageable prop on the object takes the blast: drums set each other off this way.
void DamageProp(zs::GameObject& prop, float amount) {
  if (auto* breakable = prop.GetComponent<game::BreakableObject>())
    breakable->ApplyDamage(amount);
  else if (auto* fruit = prop.GetComponent<game::AppleFall>())
    fruit->ApplyDamage(amount);
  else if (auto* drum = prop.GetComponent<ExplosiveObject>())
    drum->ApplyDamage(amount);
  else if (auto* mine = prop.GetComponent<game::MineExplosion>())
    mine->ApplyDamage(amount);
}

}  // namespace

// ---- Lifecycle ----

void ExplosiveObject::Start() {
  // Stays null when there is no player or no vitals component; Blast then goes off without the
  // effect.
  WeaponEffectsComponent = nullptr;
  if (zs::GameObject* player = game::MainPlayerObject())
    if (auto* vitals = player->GetComponent<game::FPSPlayer>()) WeaponEffectsComponent = vitals->WeaponEffectsComponent;
  myTransform = &transform();
  // Remembers the configured health, so that a reset restores this value and not the default of
  // 100.
  initialHitPoints = hitPoints;
  aSource = GetComponent<zs::AudioSource>();
  // A placed drum counts in the level's tally, so that the last one to go off can win the level.
  if (objectPoolIndex == 0) L::i_totDrum += 1;
}

// ---- Operations ----

void ExplosiveObject::ApplyDamage(float damage) {
  // With 100 health, two hits of 60 leave 40 and then -20, and the second one sets the drum off.
  // Later hits still lower the number but stop at the flag.
  hitPoints -= damage;
  if (hitPoints > 0 || detonated) return;
  // Set before the delay starts, so hits that land while the drum waits cannot start a second
  // blast.
  detonated = true;
  StartCoroutine(Detonate(), "Detonate");
}

// Makes a pooled drum ready for its next use. The mesh collider needs no restoring here, because
// Blast switches it off on placed drums only.
void ExplosiveObject::ResetExplosiveObject() {
  detonated = false;
  audioPlayed = false;
  hitPoints = initialHitPoints;
  if (auto* mesh = GetComponent<zs::MeshRenderer>()) mesh->set_enabled(true);
}

void ExplosiveObject::LoadNextScene() { game::LoadLevelEnd(); }

// ---- The blast ----

zs::Routine ExplosiveObject::Detonate() {
  co_await zs::WaitForSeconds(damageDelay);
  Blast();
  StartCoroutine(Aftermath(), "Aftermath");
}

// Finds the colliders in range, then for each object tests the line of sight, works out the damage
// by distance, hurts it and pushes it.
void ExplosiveObject::Blast() {
  const zs::Vector3 centre = transform().position();
  if (game::WeaponEffects* effects = WeaponEffectsComponent.get()) effects->ExplosionEffect(centre);
  if (destroy_obj) RemoveLinkedObjects();
  // Only the picture goes: the object has to live on to finish its sound and run Aftermath.
  if (auto* mesh = GetComponent<zs::MeshRenderer>()) mesh->set_enabled(false);
  if (zs::AudioSource* sound = aSource.get()) {
    const float t = zs::Time::timeScale();
    // The pitch follows the time scale: 0.75 to 1 at normal speed, 0.375 to 0.5 at half speed.
    sound->pitch = zs::Random::Range(0.75f * t, t);
    sound->Play();
  }
  // Set even when there is no audio source, since Aftermath would otherwise poll forever.
  audioPlayed = true;

  std::array<zs::Collider*, kMaxVictims> found{};
  const int count = zs::Physics::OverlapSphereNonAlloc(centre, radius, found, blastMask.value,
                                                       zs::QueryTriggerInteraction::Ignore);
  // An object with several colliders (the player's body has two) takes the blast once, not once a collider.
  std::array<const zs::GameObject*, kMaxVictims> handled{};
  // Grows by at most one per collider found, so it cannot run past the array, which has the same
  // size.
  std::size_t handledCount = 0;
  for (int i = 0; i < count; ++i) {
    zs::Collider* collider = found[static_cast<std::size_t>(i)];
    // The drum's own collider lies at the centre of its blast and is passed over.
    if (&collider->transform() == myTransform.get()) continue;
    const zs::GameObject* owner = &collider->gameObject();
    if (std::find(handled.begin(), handled.begin() + handledCount, owner) != handled.begin() + handledCount) continue;
    // Marked before the sight test. A second collider would gain nothing from another try, because
    // the ray aims at the object's position, which they share.
    handled[handledCount++] = owner;
    const zs::Vector3 toward = collider->transform().position() - centre;
    // Only solid things hide a victim: the level's trigger volumes do not.
    zs::RaycastHit sight;
    if (!zs::Physics::Raycast(centre, toward, sight, 2 * radius, zs::Physics::kAllLayers,
                              zs::QueryTriggerInteraction::Ignore))
      continue;  // nothing in sight this way; the other victims still take theirs
    zs::GameObject& victim = collider->gameObject();
    hitCollider = victim.GetComponent<zs::Collider>();
    const float dist = zs::Vec::Distance(centre, victim.transform().position());
    // With the defaults, 200 damage and a radius of 7, a victim 3.5 m away takes 100; at 7 m or
    // beyond the clamp gives 0.
    explosionDamageAmt = explosionDamage * zs::Mathf::Clamp01(1 - dist / radius);
    // The ray reports the first solid thing on any layer, so a wall in between shows up as a
    // different collider and spares the victim both damage and push.
    if (explosionDamageAmt < 1 || sight.collider.get() != hitCollider.get()) continue;
    Hurt(victim);
    hitRigidbody = victim.GetComponent<zs::Rigidbody>();
    // Scaling an impulse by the mass gives light and heavy bodies the same change of speed at the
    // same distance.
    if (zs::Rigidbody* body = hitRigidbody.get())
      body->AddExplosionForce(blastForce * body->mass(), centre, radius, kUpwardsModifier, zs::ForceMode::Impulse);
  }
  if (objectPoolIndex == 0)
    if (auto* shell = GetComponent<zs::MeshCollider>()) shell->set_enabled(false);
}

// Relies on explosionDamageAmt, which Blast has just set for this victim. The layer picks the kind
// of damage call; victims on other layers are only pushed.
void ExplosiveObject::Hurt(zs::GameObject& victim) {
  const zs::Vector3 centre = transform().position();
  switch (victim.layer()) {
    case game::layers::kProps:
      DamageProp(victim, explosionDamageAmt);
      break;
    case game::layers::kPlayer:
      if (auto* player = victim.GetComponent<game::FPSPlayer>()) player->ApplyDamage(explosionDamageAmt, nullptr, false);
      break;
    case game::layers::kZombieParts:
      if (auto* body = victim.GetComponent<game::CharacterDamage>())
        body->ApplyDamage(explosionDamageAmt, zs::Vector3{0.0f}, centre, myTransform.get(), false, true, nullptr, 0);
      // Not an alternative to the check above: an object carrying both components gets both calls.
      if (auto* part = victim.GetComponent<game::LocationDamage>())
        part->ApplyDamage(explosionDamageAmt, zs::Vector3{0.0f}, centre, myTransform.get(), false, true);
      break;
    default:
      break;
  }
}

// ---- After the blast ----

zs::Routine ExplosiveObject::Aftermath() {
  for (;;) {
    co_await zs::WaitForSeconds(kAftermathPoll);
    const zs::AudioSource* sound = aSource.get();
    // A drum without an audio source counts as finished at the first look.
    if (audioPlayed && !(sound && sound->isPlaying())) break;
  }
  // Done before the drum is recycled, so that it does not carry old bullet marks into its next
  // use.
  HandBackMarks();
  if (objectPoolIndex != 0) {
    ResetExplosiveObject();
    if (game::ObjectPool* pool = game::ObjectPool::instance.get()) pool->RecyclePooledObj(objectPoolIndex, &gameObject());
    co_return;
  }
  // Undoes the count made in Start, and must come before the test below so that the last drum sees
  // 0.
  L::i_totDrum -= 1;
  if (destroy_obj) RemoveLinkedObjects();
  if (L::i_totSoldier == 0 && L::i_totDrum == 0) {
    // Set before the level-end screen loads, because that screen reads it to tell a win from a
    // loss.
    L::is_complete = true;
    LoadNextScene();
  }
  zs::Log::Info("Complete");
  DropArrows();
}

void ExplosiveObject::RemoveLinkedObjects() {
  if (zs::GameObject* go = destroy_obj.get()) zs::Destroy(*go);
  if (zs::GameObject* go = destroy_obj2.get()) zs::Destroy(*go);
}

// Bullet marks stuck to the drum go back under the pool, hidden with their holders.
void ExplosiveObject::HandBackMarks() {
  game::ObjectPool* pool = game::ObjectPool::instance.get();
  std::vector<game::FadeOutDecals*> marks;
  // Collected into a list first, because the loop changes the hierarchy being searched; true
  // includes inactive marks.
  gameObject().GetComponentsInChildren(marks, true);
  for (game::FadeOutDecals* mark : marks) {
    zs::Transform* holder = mark->transform().parent();
    // A mark with a holder of its own moves together with it. One attached directly to the drum
    // moves alone, or the drum itself would be put under the pool.
    if (!holder || holder == &transform()) holder = &mark->transform();
    holder->SetParent(pool ? &pool->transform() : nullptr);
    holder->gameObject().SetActive(false);
  }
}

// Arrows stuck in the drum fall out and can be picked up.
void ExplosiveObject::DropArrows() {
  std::vector<game::ArrowObject*> arrows;
  gameObject().GetComponentsInChildren(arrows, true);
  for (game::ArrowObject* arrow : arrows) {
    if (&arrow->gameObject() == &gameObject()) continue;
    zs::GameObject& go = arrow->gameObject();
    // Detached, no longer kinematic and solid again, the arrow can drop and come to rest on the
    // ground.
    go.transform().SetParent(nullptr);
    if (auto* body = go.GetComponent<zs::Rigidbody>()) body->set_isKinematic(false);
    if (auto* box = go.GetComponent<zs::BoxCollider>()) box->set_isTrigger(false);
    go.tag = game::tags::kUsable;
    arrow->falling = true;
  }
}

}  // namespace n_level_handeling
