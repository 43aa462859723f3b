#pragma once
// A zombie's brain: how it comes to life, senses the player and other NPCs,
// moves on the navigation mesh, turns on the spot and answers an ally's
// commands. Its waiting routines (patrol, watch, the attack loop, the attack,
// the appearance) are in ai_behaviours.cpp.

#include <array>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class CharacterDamage;
class FPSRigidBodyWalker;
class NPCAttack;
class NPCRegistry;
class NPCSpawner;
class PlayerWeapons;
class WaypointGroup;
class WeaponBehavior;

using ClipRef = std::shared_ptr<zs::AudioClip>;
using ClipList = std::vector<ClipRef>;

// The brain's travel, patrol and ally-command values.
struct AIMovement {
  float randomSpawnChance = 1.0f;  // chance that the NPC stays in the level
  float runSpeed = 6.0f;           // m/s
  float walkSpeed = 1.0f;          // m/s
  float speedAmt = 1.0f;           // m/s of the current travel order
  float lastRunTime = 0.0f;
  float idleYaw = 0.0f;    // degrees, model yaw while standing
  float movingYaw = 0.0f;  // degrees, model yaw while moving
  float yawAmt = 0.0f;
  bool huntPlayer = false;
  bool patrolOnce = false;
  bool walkOnPatrol = true;
  zs::Ref<zs::Transform> curWayPoint;
  zs::Ref<WaypointGroup> waypointGroup;
  int firstWaypoint = 1;  // 1-based
  bool standWatch = false;
  bool followPlayer = false;
  bool followOnUse = false;
  bool leadPlayer = false;
  bool orderedMove = false;
  bool animInit = false;
  bool animInitialized = false;
  float commandedTime = 0.0f;
  float talkedTime = 0.0f;
  bool countBackwards = false;
  float pickNextDestDist = 2.5f;  // m
  zs::Vector3 startPosition{0, 0, 0};
  float spawnTime = 0.0f;

  BOOST_DESCRIBE_CLASS(AIMovement, (),
                       (randomSpawnChance, runSpeed, walkSpeed, speedAmt, lastRunTime, idleYaw, movingYaw, yawAmt,
                        huntPlayer, patrolOnce, walkOnPatrol, curWayPoint, waypointGroup, firstWaypoint, standWatch,
                        followPlayer, followOnUse, leadPlayer, orderedMove, animInit, animInitialized, commandedTime,
                        talkedTime, countBackwards, pickNextDestDist, startPosition, spawnTime),
                       (), ())
};

// Its voice and footsteps.
struct AIVoice {
  float vocalVol = 0.7f;
  ClipRef stayFx1, stayFx2;
  ClipRef followFx1, followFx2;
  ClipRef moveToFx1, moveToFx2;
  ClipRef jokeFx, jokeFx2;
  int jokeActivate = 33;
  float jokePlaying = 0.0f;
  int jokeCount = 0;
  ClipList tauntSnds;
  bool cancelAttackTaunt = false;
  float lastTauntTime = 0.0f;
  float tauntDelay = 2.0f;
  float tauntChance = 0.5f;
  float tauntVol = 0.7f;
  ClipList alertSnds;
  float alertVol = 0.7f;
  bool alertTaunt = false;
  zs::Ref<zs::AudioSource> vocalFx;
  zs::Ref<zs::AudioSource> footstepsFx;
  ClipList footSteps;
  float footStepVol = 0.5f;
  float walkStepTime = 1.0f;  // s
  float runStepTime = 1.0f;   // s
  float stepInterval = -1.0f;

  BOOST_DESCRIBE_CLASS(AIVoice, (),
                       (vocalVol, stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx, jokeFx2,
                        jokeActivate, jokePlaying, jokeCount, tauntSnds, cancelAttackTaunt, lastTauntTime, tauntDelay,
                        tauntChance, tauntVol, alertSnds, alertVol, alertTaunt, vocalFx, footstepsFx, footSteps,
                        footStepVol, walkStepTime, runStepTime, stepInterval),
                       (), ())
};

// Its senses, target and attack values.
struct AICombat {
  float shootRange = 15.0f;   // m
  float attackRange = 30.0f;  // m
  float listenRange = 30.0f;  // m
  float shotDuration = 0.0f;  // s
  float attackRangeAmt = 30.0f;
  float sneakRangeMod = 0.4f;
  float shootAngle = 3.0f;       // degrees
  float delayShootTime = 0.35f;  // s
  float eyeHeight = 0.4f;        // m
  zs::Ref<zs::Transform> target;
  bool targetVisible = false;
  zs::Vector3 targetPos{0, 0, 0};
  float attackTime = -16.0f;
  bool attackFinished = true;
  bool turning = false;
  bool cancelRotate = false;
  float targetDistance = 0.0f;
  zs::Vector3 targetDirection{0, 0, 0};
  bool sightBlocked = false;
  bool playerIsBehind = false;
  float targetEyeHeight = 0.0f;
  bool pursueTarget = false;
  zs::Vector3 lastVisibleTargetPosition{0, 0, 0};
  float timeout = 0.0f;
  bool heardPlayer = false;
  bool heardTarget = false;
  bool damaged = false;
  zs::LayerMask searchMask;
  int a = 0;   // appearance trigger
  int a2 = 0;  // appearance done

  BOOST_DESCRIBE_CLASS(AICombat, (),
                       (shootRange, attackRange, listenRange, shotDuration, attackRangeAmt, sneakRangeMod, shootAngle,
                        delayShootTime, eyeHeight, target, targetVisible, targetPos, attackTime, attackFinished,
                        turning, cancelRotate, targetDistance, targetDirection, sightBlocked, playerIsBehind,
                        targetEyeHeight, pursueTarget, lastVisibleTargetPosition, timeout, heardPlayer, heardTarget,
                        damaged, searchMask, a, a2),
                       (), ())
};

class AI : public zs::Behaviour, public AIMovement, public AIVoice, public AICombat {
  ZS_COMPONENT(AI)

  // "AnimState" values of the animator.
  static constexpr int kIdle = 0, kWalk = 1, kRun = 2, kAttack = 3;
  // Room for every hit of one sight ray: the zombie's own parts and what lies
  // between.
  static constexpr int kMaxRayHits = 24;

  // ---- Fields (more in the bases above) ----
  zs::Ref<zs::ParticleSystem> activ;  // appearance burst
  bool spawned = false;               // created by a spawner
  zs::Ref<zs::GameObject> playerObj;
  zs::Ref<zs::Transform> playerTransform;
  zs::Ref<zs::GameObject> NPCMgrObj;
  zs::Ref<FPSRigidBodyWalker> FPSWalker;
  zs::Ref<NPCAttack> NPCAttackComponent;
  zs::Ref<PlayerWeapons> PlayerWeaponsComponent;
  zs::Ref<WeaponBehavior> WeaponBehaviorComponent;  // the player's weapon last listened to
  zs::Ref<CharacterDamage> CharacterDamageComponent;
  zs::Ref<NPCSpawner> NPCSpawnerComponent;
  zs::Ref<NPCRegistry> NPCRegistryComponent;
  zs::Ref<AI> TargetAIComponent;  // the brain of an NPC target; none when the target is the player
  zs::Ref<zs::NavMeshAgent> agent;
  std::vector<zs::Ref<zs::Collider>> colliders;  // on and below the NPC
  bool collisionState = false;                   // the colliders already ignore the player's capsule
  zs::Ref<zs::Animator> AnimatorComponent;
  zs::Ref<zs::Transform> objectWithAnims;  // the animated model; the NPC itself when empty
  int factionNum = 1;
  bool ignoreFriendlyFire = false;
  bool playerAttacked = false;
  float attackedTime = -16.0f;
  zs::Ref<zs::Transform> myTransform;
  zs::Vector3 upVec{0, 1, 0};

  // The last sight ray's hits (nearest first) and its hit on the target; owned
  // here so that senses allocate nothing.
  std::array<zs::RaycastHit, kMaxRayHits> hits{};
  int hitCount = 0;
  zs::RaycastHit attackHit;

  // ---- Lifecycle ----
  void OnEnable() override;  // activation
  void Start() override;     // first frame: registration
  void Update() override;    // the appearance trigger

  // ---- Operations ----
  void SpawnNPC();
  void CanSeeTarget();
  void SearchTarget(zs::Vector3 position);
  void TravelToPoint(zs::Vector3 position);
  void SetSpeed(float speed);
  zs::Routine RotateTowards(zs::Vector3 position, float rotationSpeed, float turnTimer, bool attacking);
  void InitializeAnim();
  void GoToPosition(zs::Vector3 position, bool runToPos);
  void ChangeFaction(int factionChange);
  void CommandNPC();

  // ---- Behaviours (ai_behaviours.cpp) ----
  zs::Routine Patrol();
  zs::Routine StandWatch();
  zs::Routine AttackTarget();
  zs::Routine Shoot();
  zs::Routine waitu();
  zs::Routine waitu2();
  zs::Transform* PickNextWaypoint(zs::Transform* currentWaypoint, int curWaypointNumber);

  // ---- Helpers shared with the registry, the attack and the damage ----
  // Makes the player the target: his placement, a quarter of his capsule's
  // height as eye height.
  void TargetPlayer();
  bool TargetIsPlayer() const;
  bool TargetIsLeanObject() const;
  // The target is an NPC whose brain exists and is enabled.
  bool TargetIsLiveNpc() const;
  zs::Transform* LeanTransform() const;
  float PlayerCapsuleHeight() const;  // m; 0 without a capsule
  zs::Vector3 Position() const { return transform().position(); }

  BOOST_DESCRIBE_CLASS(AI, (AIMovement, AIVoice, AICombat),
                       (activ, spawned, playerObj, playerTransform, NPCMgrObj, FPSWalker, NPCAttackComponent,
                        PlayerWeaponsComponent, WeaponBehaviorComponent, CharacterDamageComponent, NPCSpawnerComponent,
                        NPCRegistryComponent, TargetAIComponent, agent, colliders, collisionState, AnimatorComponent,
                        objectWithAnims, factionNum, ignoreFriendlyFire, playerAttacked, attackedTime, myTransform,
                        upVec, SpawnNPC, CanSeeTarget, SearchTarget, TravelToPoint, SetSpeed, RotateTowards,
                        InitializeAnim, GoToPosition, ChangeFaction, CommandNPC, Patrol, StandWatch, AttackTarget,
                        Shoot, waitu, waitu2),
                       (), ())

 private:
  zs::Routine Footsteps();
  zs::Routine ModelYaw();
  // The search range and player contact of every patrol and watch step, then
  // the senses; true when the NPC engages (the caller then awaits the attack
  // loop), false after the target search.
  bool PrepareStep();
  void StopMoving();
  // The run/walk rule of a follower: run beyond twice the arrival radius, walk
  // 2 s after the last run.
  void FollowSpeed(float distanceToPlayer);
  void PlayVocal(const ClipRef& clip, float volume);
  void Answer(const ClipRef& first, const ClipRef& second);
  bool JokePlaying() const;
  void SetAnimState(int state);
  void ShowBody();
  bool HasPlayerCapsule() const;
  zs::Vector3 TargetAimPoint() const;  // target position + its up × targetEyeHeight
};

}  // namespace game
