// The brain's waiting routines: patrol, standing watch, the attack loop, the
// attack itself and the appearance.

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "game/common/layers.h"
#include "game/npc/ai.h"
#include "game/npc/npc_attack.h"
#include "game/npc/npc_registry.h"
#include "game/npc/waypoint_group.h"
#include "game/player/fps_rigid_body_walker.h"

namespace game {

namespace {

constexpr float kStep = 0.3f;  // s between two steps of a behaviour

float Now() { return zs::Time::time(); }

}  // namespace

// Senses run before the decision because the result depends on the fresh targetVisible. A heard
// sound engages even without a target; AttackTarget then ends at once and clears the heard flags.
bool AI::PrepareStep() {
  const float now = Now();
  // For 6 s after attackedTime the search reaches six times as far: an attackRange of 30 m becomes
  // 180 m. The initial attackedTime of -16 keeps the wide range off at game time 0.
  attackRangeAmt = now < attackedTime + 6 ? attackRange * 6 : attackRange;
  // collisionState makes this loop a one-time job, put off until the player is active and has a
  // capsule. Physics pairs are ignored only between colliders enabled at that moment.
  if (!collisionState && playerObj && playerObj->activeInHierarchy() && HasPlayerCapsule()) {
    zs::Collider* capsule = FPSWalker->capsule.get();
    for (const auto& c : colliders)
      if (c && c->isActiveAndEnabled() && capsule->isActiveAndEnabled()) zs::Physics::IgnoreCollision(*c, *capsule);
    collisionState = true;
  }
  CanSeeTarget();
  if ((target && targetVisible) || heardPlayer || heardTarget) return true;
  // A target found here is acted on at the next step, since this step still reports false.
  if (NPCRegistryComponent)
    NPCRegistryComponent->FindClosestTarget(&gameObject(), this, Position(), attackRangeAmt, factionNum);
  return false;
}

// Patrol and StandWatch hand over by starting the successor and returning at once, so that two
// loops don't steer the same agent. The attack is awaited inside the loop instead, which pauses
// the patrol until the fight ends.
zs::Routine AI::Patrol() {
  for (;;) {
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    if (!curWayPoint || !waypointGroup) {
      StartCoroutine(StandWatch(), "StandWatch");
      co_return;
    }
    // Copied before the waypoint can advance below, so the step that reaches a waypoint still
    // travels to the old one; the next step, 0.3 s later, takes up the new one.
    const zs::Vector3 p = curWayPoint->position();
    const float d = zs::Vec::Distance(p, Position());
    const int count = static_cast<int>(waypointGroup->wayPoints.size());
    const int index = waypointGroup->IndexOf(curWayPoint.get());
    if (d < pickNextDestDist) {
      // The route ends at the last point of a one-way patrol (index 3 of 4) or at a lone waypoint.
      // Making that point startPosition is what keeps StandWatch here instead of walking back to
      // the old start.
      if ((patrolOnce && index == count - 1) || count == 1) {
        speedAmt = 0;
        startPosition = p;
        StartCoroutine(StandWatch(), "StandWatch");
        co_return;
      }
      if (!patrolOnce || index != count - 1) {
        curWayPoint = PickNextWaypoint(curWayPoint.get(), index);
        if (spawned) walkOnPatrol = true;
      }
    }
    if (PrepareStep()) {
      co_await AttackTarget();
      co_await zs::WaitForSeconds(kStep);
      continue;
    }
    // Shoot sets attackTime 2 s ahead, so no travel order is given here until that time has
    // passed.
    if (attackTime < Now()) {
      if (orderedMove && !followPlayer) {
        if (zs::Vec::Distance(Position(), startPosition) > pickNextDestDist) {
          speedAmt = runSpeed;
          TravelToPoint(startPosition);
        } else {
          StopMoving();
          StartCoroutine(StandWatch(), "StandWatch");
          co_return;
        }
      } else if (followPlayer && !orderedMove) {
        if (playerTransform) {
          const float toPlayer = zs::Vec::Distance(Position(), playerTransform->position());
          if (toPlayer > pickNextDestDist) {
            FollowSpeed(toPlayer);
            TravelToPoint(playerTransform->position());
          } else {
            StopMoving();
          }
        }
      } else {
        // Reached with neither order flag set, and also with both set: the waypoint route then
        // goes on.
        speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
        TravelToPoint(p);
      }
    }
    co_await zs::WaitForSeconds(kStep);
  }
}

// Walks the list back and forth, with countBackwards holding the direction between calls. Four
// points from index 0 give 1, 2, 3, 2, 1, 0, 1: each end turns round without being visited twice.
zs::Transform* AI::PickNextWaypoint(zs::Transform* /*currentWaypoint*/, int curWaypointNumber) {
  const auto& points = waypointGroup->wayPoints;
  const int count = static_cast<int>(points.size());
  int next;
  if (countBackwards) {
    if (curWaypointNumber > 0) {
      next = curWaypointNumber - 1;
    } else {
      next = 1;
      countBackwards = false;
    }
  } else if (curWaypointNumber < count - 1) {
    next = curWaypointNumber + 1;
  } else {
    next = curWaypointNumber - 1;
    countBackwards = true;
  }
  // A list of one point gives -1 going forwards or 1 going backwards; both become 0.
  next = zs::Mathf::Clamp(next, 0, count - 1);
  return points[static_cast<std::size_t>(next)].get();
}

// Holds a place rather than a route: startPosition, or the player when following. Unlike Patrol,
// it goes on to the movement check in the same pass after an attack.
zs::Routine AI::StandWatch() {
  for (;;) {
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    if (PrepareStep()) co_await AttackTarget();
    if (attackTime < Now()) {
      // An ordered move outranks following here, so with both flags set the NPC goes to
      // startPosition.
      const bool toHome = !followPlayer || orderedMove;
      if (toHome && zs::Vec::Distance(Position(), startPosition) > pickNextDestDist) {
        speedAmt = orderedMove ? runSpeed : walkSpeed;
        InitializeAnim();
        TravelToPoint(startPosition);
      } else if (!toHome && playerTransform &&
                 zs::Vec::Distance(Position(), playerTransform->position()) > pickNextDestDist) {
        FollowSpeed(zs::Vec::Distance(Position(), playerTransform->position()));
        InitializeAnim();
        TravelToPoint(playerTransform->position());
      } else {
        StopMoving();
      }
    }
    if (animInit)
      co_await zs::NextFrame{};
    else
      co_await zs::WaitForSeconds(kStep);
  }
}

zs::Routine AI::AttackTarget() {
  // The caller waits along with this pause, so an NPC that engages right at level start neither
  // moves nor attacks during it.
  if (zs::Time::timeSinceLevelLoad() < 1.0f) co_await zs::WaitForSeconds(1.0f);
  for (;;) {
    const float now = Now();
    // A set TargetAIComponent marks an NPC target, so the fight ends once that brain is gone or
    // disabled. A player target has none and passes this test.
    if (!target || (TargetAIComponent.id().index != 0 && !TargetIsLiveNpc() && !huntPlayer)) {
      timeout = 0;
      heardPlayer = heardTarget = damaged = false;
      TargetAIComponent = nullptr;
      co_return;
    }
    // Tested before the alert below, so the first pass plays the alert alone. The alert also sets
    // lastTauntTime, which holds the first taunt back by tauntDelay.
    if (now > lastTauntTime + tauntDelay && zs::Random::value() < tauntChance && (alertTaunt || alertSnds.empty()) &&
        !tauntSnds.empty()) {
      PlayVocal(tauntSnds[static_cast<std::size_t>(zs::Random::Range(0, static_cast<int>(tauntSnds.size())))],
                tauntVol);
      lastTauntTime = now;
    }
    if (!alertTaunt && !alertSnds.empty()) {
      PlayVocal(alertSnds[static_cast<std::size_t>(zs::Random::Range(0, static_cast<int>(alertSnds.size())))],
                alertVol);
      lastTauntTime = now;
      alertTaunt = true;
    }
    const float d = zs::Vec::Distance(Position(), target->position());
    // A hunting NPC skips the range check and, further down, the timeout, so neither distance nor
    // lost sight makes it give up.
    if (huntPlayer) {
      InitializeAnim();
      target = playerTransform;
      speedAmt = runSpeed;
      if (playerTransform) TravelToPoint(playerTransform->position());
    } else {
      if (heardPlayer && (TargetIsPlayer() || TargetIsLeanObject())) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget(target->position());
      }
      if (heardTarget) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget(target->position());
      }
      if (d > attackRangeAmt) {
        speedAmt = walkSpeed;
        target = nullptr;
        co_return;
      }
    }
    if (!target) co_return;  // the player rig went away
    lastVisibleTargetPosition = pursueTarget && LeanTransform() ? LeanTransform()->position() : TargetAimPoint();
    CanSeeTarget();
    if (target && targetVisible) {
      // Restarted on each pass with sight. A target last seen at 20 s is searched for until 26 s,
      // then dropped.
      timeout = Now() + 6;
      if (d >= shootRange) {
        a = 1;
        StartCoroutine(waitu2(), "waitu2");
      } else {
        // A turn in progress is left to finish; restarting it on each pass would keep cutting it
        // short.
        if (!turning) {
          StopCoroutine("RotateTowards");
          StartCoroutine(RotateTowards(lastVisibleTargetPosition, 20, 2, true), "RotateTowards");
        }
        speedAmt = 0;
        SetSpeed(0);
        if (agent) agent->speed = 0;
      }
      InitializeAnim();
      speedAmt = runSpeed;
      // Height is dropped so that a target up a flight of stairs still counts as faced. With
      // shootAngle 3, the heading may be off by less than 3 degrees to either side.
      const zs::Vector3 flat = [&] {
        zs::Vector3 v = lastVisibleTargetPosition - (Position() + transform().up() * eyeHeight);
        v.y = 0;
        return v;
      }();
      const float angle = zs::Vec::Angle(flat, transform().forward());
      if (d < shootRange && angle < shootAngle) {
        if (attackFinished) {
          co_await Shoot();
        } else {
          speedAmt = 0;
          SetSpeed(0);
          if (agent) agent->Stop();
        }
      }
    } else if (!huntPlayer && attackFinished) {
      if (timeout <= Now()) {
        heardPlayer = heardTarget = alertTaunt = false;
        speedAmt = 0;
        SetSpeed(0);
        if (agent) agent->Stop();
        target = nullptr;
        co_return;
      }
      InitializeAnim();
      speedAmt = runSpeed;
      SetSpeed(runSpeed);
      if (target) SearchTarget(target->position());
    }
    if (animInit)
      co_await zs::NextFrame{};
    else
      co_await zs::WaitForSeconds(kStep);
  }
}

// With delayShootTime 0.35 and shotDuration 0, the hit lands after 0.35 s and the recovery takes
// 0.35 to 1.1 s, so the attack loop is held for about 0.7 to 1.45 s.
zs::Routine AI::Shoot() {
  attackFinished = false;
  speedAmt = 0;
  SetSpeed(0);
  if (agent) agent->Stop();
  SetAnimState(kAttack);
  if (AnimatorComponent) AnimatorComponent->SetTrigger("Attack");
  co_await zs::WaitForSeconds(delayShootTime);
  if (NPCAttackComponent) NPCAttackComponent->Fire();
  if (cancelAttackTaunt && vocalFx) vocalFx->Stop();
  // Counted from the hit, not from the start of the swing, so it outlasts the recovery at the
  // default values.
  attackTime = Now() + 2;
  co_await zs::WaitForSeconds(delayShootTime + zs::Random::Range(shotDuration, shotDuration + 0.75f));
  attackFinished = true;
  SetAnimState(kIdle);
}

zs::Routine AI::waitu2() {
  co_await zs::WaitForSeconds(1.0f);
  // Both conditions are read after the wait, because the target may have been dropped or the hunt
  // begun during that second.
  if (!huntPlayer && target) SearchTarget(target->position());
}

zs::Routine AI::waitu() {
  co_await zs::WaitForSeconds(0.9f);
  if (huntPlayer) co_return;
  a = 0;
  if (target) SearchTarget(target->position());
  if (activ) activ->Stop();
  gameObject().tag = std::string(tags::kShownZombie);
  ShowBody();
}

}  // namespace game
