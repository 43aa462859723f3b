/*
 * Runs one NPC's senses, movement, animation state and voice. OnEnable gathers the components and
 * normally calls SpawnNPC, which starts one of three behaviours as a coroutine: hunting the
 * player, patrolling or standing watch. CanSeeTarget turns the target, the faction and the
 * player's noise into flags such as targetVisible and heardPlayer. Movement orders pass through
 * TravelToPoint to SetSpeed, whose stepInterval also drives the footsteps and the model's yaw. The
 * fields target, targetEyeHeight and TargetAIComponent together describe who is pursued and have
 * to be changed together.
 */
#include "game/npc/ai.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/common/layers.h"
#include "game/npc/character_damage.h"
#include "game/npc/npc_attack.h"
#include "game/npc/npc_registry.h"
#include "game/npc/npc_spawner.h"
#include "game/npc/waypoint_group.h"
#include "game/player/camera_control.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/player_weapons.h"
#include "game/player/weapon_behavior.h"

namespace game {

ZS_REGISTER_COMPONENT(AI)

namespace {

// The player's object as the main camera's rig publishes it.
zs::GameObject* RigPlayer() {
  CameraControl* rig = MainCameraControl();
  return rig ? rig->playerObj.get() : nullptr;
}

bool IsPartOf(const zs::Transform& t, const zs::Transform* root) { return root && t.IsChildOf(*root); }

zs::Vector3 Flat(zs::Vector3 v) { return {v.x, 0.0f, v.z}; }

zs::AudioSource& AddVoice(zs::GameObject& go, float volume) {
  auto& s = go.AddComponent<zs::AudioSource>();
  s.volume = volume;
  s.spatialBlend = 1;
  s.pitch = 1;
  s.dopplerLevel = 0;
  s.bypassEffects = s.bypassListenerEffects = s.bypassReverbZones = true;
  s.maxDistance = 10;
  s.rolloffMode = zs::AudioRolloffMode::Linear;
  s.playOnAwake = false;
  return s;
}

}  // namespace

// ---- Lifecycle ----

void AI::OnEnable() {
  myTransform = &transform();
  upVec = zs::Vec3::up;
  startPosition = transform().position();
  timeout = 0;
  // Far enough back that the tests for an attack within the last 6 s fail from time 0 on.
  attackedTime = -16;
  // Two clip lengths in the past, so JokePlaying starts out false: a 5 s clip gives -10, and -10 +
  // 5 is still before time 0.
  if (jokeFx) jokePlaying = -2.0f * jokeFx->length();
  collisionState = false;

  footstepsFx = &AddVoice(gameObject(), footStepVol);
  vocalFx = &AddVoice(gameObject(), vocalVol);

  searchMask = zs::LayerMask{static_cast<int>(layers::kZombieSightMask)};

  // Without a separate model the NPC's own transform stands in, and SpawnNPC then leaves out
  // ModelYaw, which would overwrite the body's rotation.
  if (!objectWithAnims) objectWithAnims = &transform();
  AnimatorComponent = objectWithAnims->GetComponent<zs::Animator>();

  if (zs::GameObject* player = RigPlayer()) {
    playerObj = player;
    playerTransform = &player->transform();
    FPSWalker = player->GetComponent<FPSRigidBodyWalker>();
  }
  if (CameraControl* rig = MainCameraControl(); rig && rig->weaponObj)
    PlayerWeaponsComponent = rig->weaponObj->GetComponentInChildren<PlayerWeapons>(true);
  NPCAttackComponent = GetComponent<NPCAttack>();
  CharacterDamageComponent = GetComponent<CharacterDamage>();
  agent = GetComponent<zs::NavMeshAgent>();

  if (agent) {
    agent->speed = runSpeed;
    agent->acceleration = 60;
  }
  colliders.clear();
  std::vector<zs::Collider*> found;
  gameObject().GetComponentsInChildren(found, true);
  for (zs::Collider* c : found) colliders.emplace_back(c);
  // CanSeeTarget measures against this copy. It is taken before SpawnNPC, which raises attackRange
  // to 2048 for a hunter.
  attackRangeAmt = attackRange;
  SetAnimState(kIdle);

  // With spawned set, enabling the NPC starts no behaviour by itself.
  if (!spawned) SpawnNPC();
}

void AI::Start() {
  NPCMgrObj = zs::GameObject::Find("NPC Manager");
  if (NPCMgrObj) {
    NPCRegistryComponent = NPCMgrObj->GetComponent<NPCRegistry>();
    if (NPCRegistryComponent) NPCRegistryComponent->Register(*this);
  }
  if (zs::GameObject* player = RigPlayer()) playerObj = player;
  // A chance of 0.3 removes about 70 percent of these NPCs; a chance of 1 keeps them all.
  if (zs::Random::value() > randomSpawnChance) zs::Destroy(gameObject());
}

void AI::Update() {
  // Passes once a is 1 while a2 is still 0; setting a2 makes the next frame return here.
  if (a2 != 0 || a != 1) return;
  a2 = 1;
  if (activ) {
    activ->transform().set_position(Position());
    activ->Play();
  }
  StartCoroutine(waitu(), "waitu");
}

// ---- Operations ----

void AI::SpawnNPC() {
  // Ends the routines of an earlier call, so that two behaviours never steer the same agent.
  StopAllCoroutines();
  if (!agent || !agent->isOnNavMesh()) {
    zs::Log::Info(
        "<color=red>NPC can't find Navmesh:</color> Please bake "
        "Navmesh for this scene or reposition NPC closer to "
        "navmesh.");
    return;
  }
  spawnTime = zs::Time::time();
  StartCoroutine(Footsteps(), "Footsteps");
  if (objectWithAnims.get() != &transform()) StartCoroutine(ModelYaw(), "ModelYaw");

  if (huntPlayer) {
    factionNum = 2;
    // On the first enable Start has not run yet and the registry is still unknown, hence the null
    // check.
    if (NPCRegistry* registry = NPCRegistryComponent.get()) registry->FactionChanged();
    TargetPlayer();
    if (playerTransform)
      lastVisibleTargetPosition = playerTransform->position() + playerTransform->up() * targetEyeHeight;
    attackRange = 2048;
    StartCoroutine(AttackTarget(), "AttackTarget");
    speedAmt = runSpeed;
    if (playerTransform) TravelToPoint(playerTransform->position());
    return;
  }
  zs::Transform* first = waypointGroup ? waypointGroup->Numbered(firstWaypoint) : nullptr;
  // With standWatch set, or no waypoint found, the NPC guards startPosition instead. A patrol
  // moves startPosition to its first waypoint.
  if (!standWatch && first) {
    curWayPoint = first;
    speedAmt = runSpeed;
    startPosition = first->position();
    TravelToPoint(first->position());
    StartCoroutine(Patrol(), "Patrol");
    return;
  }
  TravelToPoint(startPosition);
  StartCoroutine(StandWatch(), "StandWatch");
}

void AI::TravelToPoint(zs::Vector3 position) {
  // An order given during an attack is dropped, not kept for later.
  if (!attackFinished || !agent) return;
  agent->SetDestination(position);
  // Lifts the stop that StopMoving and RotateTowards put on the agent.
  agent->Resume();
  agent->speed = speedAmt;
  SetSpeed(speedAmt);
}

// Chooses animation and step timing from the speed, but counts an agent without a path as standing
// whatever the speed. A stepInterval of -1 is the sign for standing that Footsteps and ModelYaw
// read.
void AI::SetSpeed(float speed) {
  const bool path = agent && agent->hasPath();
  if (speed > walkSpeed && path) {
    SetAnimState(kRun);
    stepInterval = runStepTime;
  } else if (speed > 0 && path) {
    SetAnimState(kWalk);
    stepInterval = walkStepTime;
  } else {
    stepInterval = -1;
    // Idle waits until the attack is over, so it does not cut the attack's animation short.
    if (attackFinished && attackTime < zs::Time::time()) SetAnimState(kIdle);
  }
}

// The argument is ignored: the chase goes to where the target is now. If there is no valid target,
// the alert time and the damaged flag are cleared instead.
void AI::SearchTarget(zs::Vector3 /*position*/) {
  if (!attackFinished) return;
  if (TargetIsPlayer() || TargetIsLeanObject() || TargetIsLiveNpc()) {
    if (!huntPlayer) {
      speedAmt = runSpeed;
      TravelToPoint(target->position());
    }
  } else {
    timeout = 0;
    damaged = false;
  }
}

// The first call raises animInit and the second lowers it; animInitialized stays set, so later
// calls keep it down.
void AI::InitializeAnim() {
  if (animInit || animInitialized) {
    animInit = false;
  } else {
    animInit = animInitialized = true;
  }
}

// Only records the order and makes the position the new post. Setting cancelRotate ends a running
// RotateTowards at its next check.
void AI::GoToPosition(zs::Vector3 position, bool runToPos) {
  startPosition = position;
  orderedMove = runToPos;
  cancelRotate = true;
}

void AI::ChangeFaction(int factionChange) {
  // The target was chosen under the old faction. TargetAIComponent may stay set, because
  // TargetIsLiveNpc also needs a target.
  target = nullptr;
  factionNum = factionChange;
  if (NPCRegistry* registry = NPCRegistryComponent.get()) registry->FactionChanged();
}

// ---- Senses ----

void AI::CanSeeTarget() {
  // The answer is left in fields, not returned. The order matters: drop a lost target, listen for
  // the player, follow a lean, then test the range and the blind spot, so that the raycast is made
  // last and only when the cheaper tests pass.
  const float now = zs::Time::time();
  if (now < spawnTime + 1.0f) return;  // the senses wake 1 s after SpawnNPC

  // The id tests tell a target that was set and has since gone from one that was never set; only
  // the first case resets the senses here.
  if ((TargetAIComponent.id().index != 0 && (!TargetAIComponent || !TargetAIComponent->enabled())) ||
      (target.id().index != 0 && (!target || !target->gameObject().activeInHierarchy()))) {
    target = nullptr;
    TargetAIComponent = nullptr;
    targetVisible = false;
    heardTarget = false;
    return;
  }

  const zs::Vector3 eye = Position() + upVec * eyeHeight;
  // An NPC of faction 1 takes notice of the player only once playerAttacked is set.
  if ((factionNum != 1 || playerAttacked) && HasPlayerCapsule() && playerTransform) {
    const float d = zs::Vec::Distance(eye, playerTransform->position() + upVec * (0.25f * PlayerCapsuleHeight()));
    if (huntPlayer) {
      TargetPlayer();
    } else if (!heardPlayer) {
      PlayerWeapons* weapons = PlayerWeaponsComponent.get();
      WeaponBehavior* weapon = weapons ? weapons->CurrentWeaponBehaviorComponent.get() : nullptr;
      // An unsilenced shot can be heard within listenRange for 2 s after it starts. An NPC that is
      // busy with another NPC does not react to it.
      if (now > FPSWalker->dropTime + 2.5f && d < listenRange &&
          (!target || TargetIsPlayer() || TargetIsLeanObject()) && weapon) {
        WeaponBehaviorComponent = weapon;
        if (now < weapon->shootStartTime + 2.0f && !weapon->silentShots) {
          if (TargetIsLeanObject()) {
            targetEyeHeight = 0;
            pursueTarget = true;
          } else {
            TargetPlayer();
          }
          // A shot heard at 20 s keeps the NPC alert until 26 s, which also suspends the blind
          // spot below. The early return leaves targetVisible as it was.
          timeout = now + 6;
          heardPlayer = true;
          return;
        }
      }
    }
    if (d < attackRangeAmt) {
      const bool leaning = std::abs(FPSWalker->leanAmt) > 0.1f;
      zs::Transform* lean = LeanTransform();
      // Beyond 2 m an alerted NPC aims at the lean object of a leaning player, with no height
      // added. Once the lean ends or the player is closer than 2 m, it aims at the body again.
      if (d > 2 && leaning && TargetIsPlayer() && lean && (attackedTime + 6 > now || heardPlayer)) {
        target = lean;
        targetEyeHeight = 0;
      }
      if ((d < 2 || std::abs(FPSWalker->leanAmt) < 0.1f) && TargetIsLeanObject()) TargetPlayer();
    }
  }

  // From here on target is not null, which TargetAimPoint relies on.
  if (!(TargetIsPlayer() || TargetIsLeanObject() || TargetIsLiveNpc())) {
    targetVisible = false;
    return;
  }

  targetPos = TargetAimPoint();
  targetDistance = zs::Vec::Distance(eye, targetPos);
  targetDirection = zs::Vec::Normalized(targetPos - eye);
  if (targetDistance > attackRangeAmt) {
    sightBlocked = true;
    targetVisible = false;
    return;
  }
  // The ray ends at the aim point, so nothing behind the target can block the view.
  hitCount = zs::Physics::RaycastNonAlloc(zs::Ray(eye, targetDirection), hits, targetDistance, searchMask.value);
  sightBlocked = false;

  const bool targetIsPlayerSide = TargetIsPlayer() || TargetIsLeanObject();
  // The player can sneak up from behind: a dot product below -0.45 means more than about 117
  // degrees away from the facing direction. Sprinting, a recent attack or an earlier alarm removes
  // this blind spot.
  if (!huntPlayer && timeout < now && now > attackedTime + 6 && targetIsPlayerSide && !heardPlayer && FPSWalker &&
      !FPSWalker->sprintActive && zs::Vec::Dot(targetDirection, transform().forward()) < -0.45f) {
    sightBlocked = true;
    playerIsBehind = true;
    targetVisible = false;
    return;
  }
  playerIsBehind = false;

  bool blocked = false;
  const zs::Collider* capsule = FPSWalker ? static_cast<const zs::Collider*>(FPSWalker->capsule.get()) : nullptr;
  const zs::Collider* leanCol = FPSWalker ? FPSWalker->leanCol.get() : nullptr;
  // The NPC's own colliders are passed over, a foreign one blocks the view, and one of the
  // target's ends the loop and is kept in attackHit. No hits at all counts as a clear view.
  for (int i = 0; i < hitCount; ++i) {
    zs::Collider* c = hits[static_cast<std::size_t>(i)].collider.get();
    if (!c) continue;
    const zs::Transform& t = c->transform();
    const bool ofTarget = IsPartOf(t, target.get());
    const bool ofSelf = IsPartOf(t, &transform());
    if (!ofTarget && !ofSelf) {
      blocked = true;
      break;
    }
    // For a faction 1 NPC that is not provoked, the player's own colliders count as an obstacle.
    if (factionNum == 1 && !playerAttacked && c && (c == capsule || c == leanCol)) {
      blocked = true;
      break;
    }
    if (ofTarget) {
      attackHit = hits[static_cast<std::size_t>(i)];
      break;
    }
  }
  if (!blocked) {
    pursueTarget = TargetIsLeanObject();
    targetVisible = true;
    return;
  }
  sightBlocked = true;
  // A target NPC that cannot be seen is still heard for 6 s if its attackTime lies ahead and it is
  // within listenRange.
  if (AI* other = TargetAIComponent.get(); other && !huntPlayer && other->attackTime > now &&
                                           zs::Vec::Distance(Position(), other->Position()) < listenRange) {
    timeout = now + 6;
    heardTarget = true;
  }
  targetVisible = false;
}

// ---- Turning ----

zs::Routine AI::RotateTowards(zs::Vector3 position, float rotationSpeed, float turnTimer, bool attacking) {
  // Halts the NPC and turns it for at most turnTimer seconds. cancelRotate ends the turn sooner
  // and is cleared on the way out, so that it does not cancel the next one.
  const float start = zs::Time::time();
  SetSpeed(0);
  if (agent) agent->Stop();
  while (zs::Time::time() < start + turnTimer && !cancelRotate) {
    turning = true;
    if (pursueTarget) {
      if (zs::Transform* lean = LeanTransform()) position = lean->position();
    } else if (attacking && target && (TargetIsPlayer() || TargetIsLiveNpc())) {
      lastVisibleTargetPosition = TargetAimPoint();
    } else {
      lastVisibleTargetPosition = position;
    }
    const zs::Vector3 flat = Flat(lastVisibleTargetPosition - Position());
    if (flat.x == 0.0f || flat.z == 0.0f) break;
    const zs::Quaternion look = zs::Quat::LookRotation(flat);
    // Covers a share of the remaining angle each frame, so the turn slows towards its end: speed
    // 10 at 0.02 s per frame covers 20 percent.
    const zs::Quaternion turned = zs::Quat::Slerp(transform().rotation(), look, rotationSpeed * zs::Time::deltaTime());
    // Keeps only the yaw, so the body stays upright.
    transform().set_rotation(zs::Quat::Euler(0, zs::Quat::EulerAngles(turned).y, 0));
    co_await zs::NextFrame{};
  }
  cancelRotate = false;
  turning = false;
}

// ---- An ally's commands ----

void AI::CommandNPC() {
  const float now = zs::Time::time();
  // Switches between following and staying, at most once every 0.5 s, so quick repeated calls
  // reach only the joke counter below.
  if (factionNum == 1 && followOnUse && now > commandedTime + 0.5f) {
    orderedMove = false;
    cancelRotate = false;
    commandedTime = now;
    if (attackFinished && !turning) {
      StopCoroutine("RotateTowards");
      if (playerTransform) StartCoroutine(RotateTowards(playerTransform->position(), 10, 2, false), "RotateTowards");
    }
    if (followPlayer) {
      if ((stayFx1 || stayFx2) && !JokePlaying()) Answer(stayFx1, stayFx2);
      // The place where it is told to stay becomes its new post.
      startPosition = Position();
      followPlayer = false;
    } else {
      if ((followFx1 || followFx2) && !JokePlaying()) Answer(followFx1, followFx2);
      followPlayer = true;
    }
  }
  if (jokeFx && factionNum == 1 && followOnUse) {
    if (jokeCount == 0) talkedTime = now;
    // With jokeActivate at 3 the fourth call tells the joke, provided each comes less than 0.5 s
    // after the one before. A slower call sets the count back to 0.
    if (now < talkedTime + 0.5f) {
      talkedTime = now;
      jokeCount += 1;
      if (jokeCount <= jokeActivate) return;
      const ClipRef& joke = (jokeFx2 && zs::Random::value() <= 0.5f) ? jokeFx2 : jokeFx;
      PlayVocal(joke, vocalVol);
      jokePlaying = now;
    }
    jokeCount = 0;
  }
}

// ---- Routines of the brain itself ----

zs::Routine AI::Footsteps() {
  for (;;) {
    if (!footSteps.empty() && stepInterval > 0 && footstepsFx) {
      footstepsFx->pitch = 1;
      footstepsFx->PlayOneShot(
          footSteps[static_cast<std::size_t>(zs::Random::Range(0, static_cast<int>(footSteps.size())))], footStepVol);
    }
    co_await zs::WaitForSeconds(stepInterval);
  }
}

zs::Routine AI::ModelYaw() {
  for (;;) {
    // Swings at 180 degrees per second, so a change of 90 degrees takes half a second. The local
    // rotation adds to the body's own.
    yawAmt = zs::Mathf::MoveTowards(yawAmt, stepInterval > 0 ? movingYaw : idleYaw, 180.0f * zs::Time::deltaTime());
    if (objectWithAnims) objectWithAnims->set_localRotation(zs::Quat::Euler(0, yawAmt, 0));
    co_await zs::NextFrame{};
  }
}

// ---- Helpers ----

void AI::TargetPlayer() {
  target = playerTransform;
  // Aims a quarter of the capsule's height above the player's origin, or at the origin itself
  // without a capsule.
  targetEyeHeight = PlayerCapsuleHeight() * 0.25f;
  TargetAIComponent = nullptr;
}

// The null test keeps a missing target from matching a missing player.
bool AI::TargetIsPlayer() const { return target && target == playerTransform; }

bool AI::TargetIsLeanObject() const {
  zs::Transform* lean = LeanTransform();
  return lean && target.get() == lean;
}

bool AI::TargetIsLiveNpc() const {
  AI* other = TargetAIComponent.get();
  return other && other->enabled() && target;
}

zs::Transform* AI::LeanTransform() const {
  FPSRigidBodyWalker* walker = FPSWalker.get();
  zs::GameObject* lean = walker ? walker->leanObj.get() : nullptr;
  return lean ? &lean->transform() : nullptr;
}

bool AI::HasPlayerCapsule() const { return FPSWalker && FPSWalker->capsule; }

float AI::PlayerCapsuleHeight() const { return HasPlayerCapsule() ? FPSWalker->capsule->height() : 0.0f; }

zs::Vector3 AI::TargetAimPoint() const { return target->position() + target->up() * targetEyeHeight; }

void AI::StopMoving() {
  speedAmt = 0;
  if (agent) agent->Stop();
  SetSpeed(0);
  if (attackFinished && attackTime < zs::Time::time()) SetAnimState(kIdle);
}

void AI::FollowSpeed(float distanceToPlayer) {
  const float now = zs::Time::time();
  // Runs beyond twice pickNextDestDist and falls back to a walk only after 2 s without being that
  // far away, so the gait does not flicker at the limit.
  if (distanceToPlayer > 2 * pickNextDestDist) {
    speedAmt = runSpeed;
    lastRunTime = now;
  } else if (now > lastRunTime + 2) {
    speedAmt = walkSpeed;
  }
}

void AI::PlayVocal(const ClipRef& clip, float volume) {
  if (!clip || !vocalFx) return;
  vocalFx->volume = volume;
  vocalFx->pitch = zs::Random::Range(0.94f, 1.0f);
  vocalFx->spatialBlend = 1;
  vocalFx->PlayOneShot(clip);
}

void AI::Answer(const ClipRef& first, const ClipRef& second) {
  PlayVocal(zs::Random::value() > 0.5f ? first : second, vocalVol);
}

// jokePlaying is the start time, so a 5 s joke begun at 30 s counts as playing up to 35 s.
bool AI::JokePlaying() const { return jokeFx && jokePlaying + jokeFx->length() >= zs::Time::time(); }

void AI::SetAnimState(int state) {
  if (AnimatorComponent) AnimatorComponent->SetInteger("AnimState", state);
}

void AI::ShowBody() {
  zs::Transform& t = transform();
  // The skin is expected on the first child of the first child; without those levels nothing
  // happens.
  if (t.childCount() == 0 || t.GetChild(0)->childCount() == 0) return;
  if (auto* body = t.GetChild(0)->GetChild(0)->GetComponent<zs::SkinnedMeshRenderer>()) body->set_enabled(true);
}

}  // namespace game
