#pragma once
// The player's vitals, the hub of the rig: health, damage from every source,
// healing, hunger and thirst, pain feedback, bullet time, the crosshair and
// hit marker, pause, and death into the level's loss.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/graphic.h"
#include "game/common/field_group.h"

namespace game {

class InputControl;
class FPSRigidBodyWalker;
class PlayerWeapons;
class WeaponBehavior;
class WeaponEffects;
class CameraControl;
class SmoothMouseLook;
class Ironsights;
class WeaponPivot;
class HealthText;
class HungerText;
class ThirstText;
class PainFade;
class LevelLoadFade;

struct FPSPlayerVitals {
  // ---- Vitals ----
  bool removeRigRoot = true;
  float hitPoints = 100.0f;  // current health
  float maximumHitPoints = 200.0f;
  bool showHealth = true, showAmmo = true;
  bool showHpUnderZero = true;
  bool invulnerable = false;  // damage is processed but not subtracted
  bool regenerateHealth = false;
  float maxRegenHealth = 100, healthRegenDelay = 7, healthRegenRate = 25;
  float timeLastDamaged = 0;
  bool usePlayerHunger = false;
  float maxHungerPoints = 100, hungerInterval = 7, hungerPoints = 0;
  float lastHungerTime = 0, lastStarveTime = 0;
  float starveInterval = 3, starveDmgAmt = -5;
  bool usePlayerThirst = false;
  float maxThirstPoints = 100, thirstInterval = 7, thirstPoints = 0;
  float lastThirstTime = 0, lastThirstDmgTime = 0;
  float thirstDmgInterval = 3, thirstDmgAmt = -5;
  bool allowBulletTime = true;
  float gotHitTimer = -1;  // earliest game time of the next pain sound
  zs::Color PainColor = zs::Color::white();
  zs::Color painFadeColor = zs::Color::white();
  float painScreenKickAmt = 0.016f;
  float bulletTimeSpeed = 0.35f;
  float sloMoMoveSpeed = 2;
  bool bulletTimeActive = false;
  float initialFixedTime = 0.02f;
  bool restarting = false;
  bool blockState = false;
  float blockAngle = 0;
  float hitTime = -10;
  bool hitMarkerState = false;
  bool isFiring = false;  // the aim ray rests on a zombie that has shown itself
  bool zoomed = false;    // the player is aiming
  zs::LayerMask rayMask{-1};
  float reachDistance = 2.1f;
  float zoomDelay = 0.4f;
  float useReleaseTime = -8;
  bool pauseHidesCursor = true;
  bool paused = false;
  float pauseTime = 1;
};
BOOST_DESCRIBE_STRUCT(FPSPlayerVitals, (),
                      (removeRigRoot, hitPoints, maximumHitPoints, showHealth, showAmmo, showHpUnderZero, invulnerable,
                       regenerateHealth, maxRegenHealth, healthRegenDelay, healthRegenRate, timeLastDamaged,
                       usePlayerHunger, maxHungerPoints, hungerInterval, hungerPoints, lastHungerTime, lastStarveTime,
                       starveInterval, starveDmgAmt, usePlayerThirst, maxThirstPoints, thirstInterval, thirstPoints,
                       lastThirstTime, lastThirstDmgTime, thirstDmgInterval, thirstDmgAmt, allowBulletTime, gotHitTimer,
                       PainColor, painFadeColor, painScreenKickAmt, bulletTimeSpeed, sloMoMoveSpeed, bulletTimeActive,
                       initialFixedTime, restarting, blockState, blockAngle, hitTime, hitMarkerState, isFiring, zoomed,
                       rayMask, reachDistance, zoomDelay, useReleaseTime, pauseHidesCursor, paused, pauseTime))

struct FPSPlayerRig {
  // ---- References (taken when it starts) ----
  zs::Ref<InputControl> InputComponent;
  zs::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  zs::Ref<PlayerWeapons> PlayerWeaponsComponent;
  zs::Ref<WeaponBehavior> WeaponBehaviorComponent;
  zs::Ref<WeaponEffects> WeaponEffectsComponent;
  zs::Ref<CameraControl> CameraControlComponent;
  zs::Ref<SmoothMouseLook> MouseLookComponent;
  zs::Ref<Ironsights> IronsightsComponent;
  zs::Ref<WeaponPivot> WeaponPivotComponent;
  zs::Ref<zs::Component> NPCRegistryComponent;  // on "NPC Manager" (the zombies' registry)
  zs::Ref<zs::GameObject> weaponCameraObj;      // the aim ray's origin and direction (the main camera)
  zs::Ref<zs::GameObject> painFadeObj;
  zs::Ref<PainFade> PainFadeComponent;
  zs::Ref<zs::GameObject> levelLoadFadeObj;
  zs::Ref<LevelLoadFade> LevelLoadFadeComponent;
  zs::Ref<zs::GameObject> hudCanvas;
  zs::Ref<zs::GameObject> healthUiObj, healthUiObjShadow;
  zs::Ref<HealthText> HealthText1, HealthText2;
  zs::Ref<zs::GameObject> hungerUiObj, hungerUiObjShadow;
  zs::Ref<HungerText> HungerText1, HungerText2;
  zs::Ref<zs::GameObject> thirstUiObj, thirstUiObjShadow;
  zs::Ref<ThirstText> ThirstText1, ThirstText2;
  zs::Ref<zs::GameObject> ammoUiObj, ammoUiObjShadow;
  std::vector<zs::Ref<zs::GameObject>> helpTextObjs;
  std::vector<zs::Ref<zs::GameObject>> waveUiObjs;  // the wave and warm-up displays (game type 2)
  zs::Ref<zs::AudioSource> otherfx, hitmarkfx;
  zs::Ref<zs::Image> crosshairImage, hitmarkerImage;
  zs::Ref<zs::GameObject> pauseUiObj;  // the level's screen with pause and resume, when it has one
  zs::Ref<zs::Image> slowMotionTintImage;  // over the screen while bullet time slows the game
};
BOOST_DESCRIBE_STRUCT(FPSPlayerRig, (),
                      (InputComponent, FPSWalkerComponent, PlayerWeaponsComponent, WeaponBehaviorComponent,
                       WeaponEffectsComponent, CameraControlComponent, MouseLookComponent, IronsightsComponent,
                       WeaponPivotComponent, NPCRegistryComponent, weaponCameraObj, painFadeObj, PainFadeComponent,
                       levelLoadFadeObj, LevelLoadFadeComponent, hudCanvas, healthUiObj, healthUiObjShadow, HealthText1,
                       HealthText2, hungerUiObj, hungerUiObjShadow, HungerText1, HungerText2, thirstUiObj,
                       thirstUiObjShadow, ThirstText1, ThirstText2, ammoUiObj, ammoUiObjShadow, helpTextObjs,
                       waveUiObjs, otherfx, hitmarkfx, crosshairImage, hitmarkerImage, pauseUiObj,
                       slowMotionTintImage))

struct FPSPlayerLook {
  // ---- Clips, sprites, colours ----
  std::shared_ptr<zs::AudioClip> painLittle, painBig, painDrown, gasp, catchBreath, die, dieDrown, jumpfx,
      enterBulletTimeFx, exitBulletTimeFx, hitMarker;
  std::vector<std::shared_ptr<zs::Sprite>> crossHairSprites;
  std::shared_ptr<zs::Sprite> aimingReticle, hitmarkerReticle, pickupReticle, swapReticle, noPickupReticle;
  zs::Color reticleColor = zs::Color::white();
  zs::Color pickupReticleColor = zs::Color::white();
  zs::Color hitmarkerColor = zs::Color::white();
  zs::Color aimOnZombieColor{1, 0, 0, 1};
  zs::Color slowMotionTintColor{0.3f, 0.5f, 0.9f, 0.6f};  // at the deepest slow motion
  bool showHelpText = false;
  bool crosshairEnabled = true;
};
BOOST_DESCRIBE_STRUCT(FPSPlayerLook, (),
                      (painLittle, painBig, painDrown, gasp, catchBreath, die, dieDrown, jumpfx, enterBulletTimeFx,
                       exitBulletTimeFx, hitMarker, crossHairSprites, aimingReticle, hitmarkerReticle, pickupReticle,
                       swapReticle, noPickupReticle, reticleColor, pickupReticleColor, hitmarkerColor, aimOnZombieColor,
                       slowMotionTintColor, showHelpText, crosshairEnabled))

class FPSPlayer : public zs::Behaviour, public FPSPlayerVitals, public FPSPlayerRig, public FPSPlayerLook {
  ZS_COMPONENT(FPSPlayer)

  // ---- Lifecycle ----
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // ---- Operations ----
  // The one entry for all damage, in hit points; `attacker` may be null.
  void ApplyDamage(float damage, zs::Transform* attacker, bool isMeleeAttack);
  void HealPlayer(float healAmt, bool isHungryThirsty);
  void Die();
  void RestartMap();
  // Slow motion for `duration` seconds of game time; not extended while active.
  zs::Routine ActivateBulletTime(float duration);
  void UpdateHitTime();
  void UpdateHunger(float hungerAmt);
  void UpdateThirst(float thirstAmt);
  void UpdateReticle(bool reticleType);
  void UpdateHitmarker();

  static void Reflect(zs::TypeInfo& t);
  BOOST_DESCRIBE_CLASS(FPSPlayer, (),
                       (ApplyDamage, HealPlayer, Die, RestartMap, ActivateBulletTime, UpdateHitTime, UpdateHunger,
                        UpdateThirst, UpdateReticle, UpdateHitmarker),
                       (), ())

 private:
  void SetHealthTexts();
  void PainFlash(zs::Color color);
  void BulletTimeStep();
  void SlowMotionTintStep(float timeScale);
  // Whether the crosshair resting on `zombie` (null: on none) fires the gun this frame.
  bool AimAssistFires(zs::GameObject* zombie);
  void AimingStep();
  void CrosshairStep();
  void Vital(bool use, float& points, float maxPoints, float interval, float& lastTime, float dmgInterval, float dmgAmt,
             float& lastDmgTime, bool hunger);
  bool bullettimefxstate_ = true;  // the exit sound has been played
  bool enterfxstate_ = false;
  bool deadHandled_ = false;
  float zoomPressTime_ = -16;
  float zoomEndTime_ = -16;
  zs::Color initialReticleColor_ = zs::Color::white();
  bool aimOnZombie_ = false;             // the crosshair is red
  zs::Ref<zs::GameObject> restZombie_;   // the zombie under the crosshair, since restStart_
  float restStart_ = 0;
};

}  // namespace game
