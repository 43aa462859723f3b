#pragma once
// A gun the player can carry: turns the fire input into shots (fire modes,
// the fire-rate clock, spread, kick), traces each shot as a physics ray per
// pellet and hands what it hits its damage and effects, counts the magazine
// and the reserve, reloads (by magazine, or one by one), and keeps the
// sprint and switch interlocks.

#include <memory>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/ui/graphic.h"
#include "game/common/field_group.h"

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class PlayerWeapons;
class WeaponEffects;
class Ironsights;
class CameraControl;
class SmoothMouseLook;
class AmmoText;

// Identity and inventory.
struct WeaponBehaviorIdentityAndInventory {
  bool haveWeapon = false;
  bool cycleSelect = true;
  bool droppable = true;
  bool addsToTotalWeaps = true;
  int weaponNumber = 0;
  bool unarmed = false;
  bool verticalWeapon = false;
  bool PistolSprintAnim = false;
  zs::Ref<zs::GameObject> weaponDropObj;
  bool dropWillDupe = false;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorIdentityAndInventory, (),
                      (haveWeapon, cycleSelect, droppable, addsToTotalWeaps, weaponNumber, unarmed, verticalWeapon,
                       PistolSprintAnim, weaponDropObj, dropWillDupe))

// Ammunition.
struct WeaponBehaviorAmmunition {
  int ammo = 150;           // reserve rounds outside the magazine
  int bulletsLeft = 0;      // rounds in the magazine
  int bulletsPerClip = 30;  // magazine size, rounds
  int bulletsToReload = 50;
  int maxAmmo = 999;
  bool doReload = true;
  bool nonReloadWeapon = false;
  int bulletsNeeded = 0, bulletsReloaded = 0;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorAmmunition, (),
                      (ammo, bulletsLeft, bulletsPerClip, bulletsToReload, maxAmmo, doReload, nonReloadWeapon,
                       bulletsNeeded, bulletsReloaded))

// Damage and reach.
struct WeaponBehaviorDamageAndReach {
  int damage = 10;
  float damageAmt = 10;
  int force = 200;
  float range = 100;
  float rangeAmt = 100;
  int projectileCount = 1;
  zs::LayerMask bulletMask{-1};
  zs::LayerMask liquidMask{-1};
  int hitCount = 0;
  int projectilePoolIndex = 0;
  float projectileForce = 20;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorDamageAndReach, (),
                      (damage, damageAmt, force, range, rangeAmt, projectileCount, bulletMask, liquidMask, hitCount,
                       projectilePoolIndex, projectileForce))

// Rate and modes.
struct WeaponBehaviorRateAndModes {
  float fireRate = 0.097f;
  bool fireModeSelectable = false;
  bool semiAuto = false;
  bool burstFire = false;
  bool burstAndAuto = false;
  int burstShots = 3;
  bool semiState = false, burstState = false, burstHold = false;
  int burstShotsFired = 0;
  float shootStartTime = -16.0f;  // game time of the last shot, seconds
  bool shooting = false;
  int bulletsJustFired = 0;
  bool canShoot = true;
  bool cantFireState = true, waterFireState = false;
  bool disableFiring = false;
  bool fireableUnderwater = true;
  bool silentShots = false;  // zombies do not hear the shots
  bool initialSilentShots = false;
  double nextFireTime = 0, lastFireTime = 0, time = 0, oldTime = 0;
  double schedulingTime = 0.1;
  double firingPauseMinimumTime = 0.05;
  bool audioDisabled = false;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorRateAndModes, (),
                      (fireRate, fireModeSelectable, semiAuto, burstFire, burstAndAuto, burstShots, semiState,
                       burstState, burstHold, burstShotsFired, shootStartTime, shooting, bulletsJustFired, canShoot,
                       cantFireState, waterFireState, disableFiring, fireableUnderwater, silentShots,
                       initialSilentShots, nextFireTime, lastFireTime, time, oldTime, schedulingTime,
                       firingPauseMinimumTime, audioDisabled))

// Spread and recoil.
struct WeaponBehaviorSpreadAndRecoil {
  float shotSpread = 0;
  float shotSpreadAmt = 0;
  bool useRecoilIncrease = false;
  int shotsBeforeRecoil = 4;
  float aimDirRecoilIncrease = 2;
  float viewKickIncrease = 1.75f;
  bool useWeaponKick = true;
  float kickUp = 7, kickSide = 2, kickRoll = 15;
  float kickUpAmt = 7, kickSideAmt = 2, kickRollAmt = 20;
  float randZkick = 0;
  zs::Quaternion kickRotation{1, 0, 0, 0};
  bool useViewClimb = false;
  float viewClimbUp = 1, viewClimbSide = 1, viewClimbRight = 0.75f;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorSpreadAndRecoil, (),
                      (shotSpread, shotSpreadAmt, useRecoilIncrease, shotsBeforeRecoil, aimDirRecoilIncrease,
                       viewKickIncrease, useWeaponKick, kickUp, kickSide, kickRoll, kickUpAmt, kickSideAmt, kickRollAmt,
                       randZkick, kickRotation, useViewClimb, viewClimbUp, viewClimbSide, viewClimbRight))

// Timing.
struct WeaponBehaviorTiming {
  float reloadTime = 1.75f;
  float reloadLastTime = 1.2f;
  float readyTime = 0.6f;
  float offhandThrowReadyMod = 0.4f;
  float readyTimeAmt = 0.6f;
  float startTime = -16;
  float recoveryTime = -16;
  float recoveryTimeAmt = 0.4f;
  float reloadStartTime = -16, reloadEndTime = -16, reloadLastStartTime = -16;
  bool lastReload = false, sprintReloadState = false;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorTiming, (),
                      (reloadTime, reloadLastTime, readyTime, offhandThrowReadyMod, readyTimeAmt, startTime,
                       recoveryTime, recoveryTimeAmt, reloadStartTime, reloadEndTime, reloadLastStartTime, lastReload,
                       sprintReloadState))

// Aiming and blocking.
struct WeaponBehaviorAimingAndBlocking {
  bool canZoom = true;
  float zoomFOV = 55, zoomFOVTp = 0, zoomFOVDz = 53;
  float zoomSensitivity = 0.3f;
  bool showAimingCrosshair = true, showZoomedCrosshair = false;
  bool zoomIsBlock = false;
  float blockDefenseAmt = 0.5f, blockCoverage = 0.45f;
  bool onlyBlockMelee = false, hitCancelsBlock = true, shootFromBlock = false;
  bool canJumpZoom = true;
  std::shared_ptr<zs::AudioClip> blockSound;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorAimingAndBlocking, (),
                      (canZoom, zoomFOV, zoomFOVTp, zoomFOVDz, zoomSensitivity, showAimingCrosshair,
                       showZoomedCrosshair, zoomIsBlock, blockDefenseAmt, blockCoverage, onlyBlockMelee,
                       hitCancelsBlock, shootFromBlock, canJumpZoom, blockSound))

// Melee.
struct WeaponBehaviorMelee {
  float meleeSwingDelay = 0.0f;  // 0 for guns; a melee weapon's swing delay, seconds
  bool offhandMeleeAttack = false;
  float meleeAttackTime = 0.3f, offhandMeleeDelay = 0.15f, offhandMeleeRange = 1.5f, offhandMeleeDamage = 100;
  bool allowDownwardMelee = true, meleeIfNoAmmo = false;
  float lastMeleeTime = -16;
  bool meleeActive = false;  // a melee swing is under way
  bool swingSide = false;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorMelee, (),
                      (meleeSwingDelay, offhandMeleeAttack, meleeAttackTime, offhandMeleeDelay, offhandMeleeRange,
                       offhandMeleeDamage, allowDownwardMelee, meleeIfNoAmmo, lastMeleeTime, meleeActive, swingSide))

// Sounds.
struct WeaponBehaviorSounds {
  std::shared_ptr<zs::AudioClip> fireSnd, meleeSnd, reloadSnd, reloadLastSnd, noammoSnd, readySnd, pullSnd;
  float fireVol = 0.9f;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorSounds, (),
                      (fireSnd, meleeSnd, reloadSnd, reloadLastSnd, noammoSnd, readySnd, pullSnd, fireVol))

// Effects.
struct WeaponBehaviorEffects {
  bool useTracers = true, spawnShell = false, useBarrelSmoke = true, useMuzzleSmoke = true;
  int barrelSmokeShots = 5;
  zs::Ref<zs::GameObject> muzzleFlash, muzzleLightObj, shotOrigin;
  float tracerDist = 2, tracerSwimDist = 2, tracerDistTp = 2;
  float muzzleFlashReduction = 6.5f;
  int shellPoolIndex = -1;
  float shellEjectDelay = 0;
  bool lightOn = false;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorEffects, (),
                      (useTracers, spawnShell, useBarrelSmoke, useMuzzleSmoke, barrelSmokeShots, muzzleFlash,
                       muzzleLightObj, shotOrigin, tracerDist, tracerSwimDist, tracerDistTp, muzzleFlashReduction,
                       shellPoolIndex, shellEjectDelay, lightOn))

// References (taken when it starts).
struct WeaponBehaviorReferences {
  zs::Ref<FPSPlayer> FPSPlayerComponent;
  zs::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  zs::Ref<InputControl> InputComponent;
  zs::Ref<PlayerWeapons> PlayerWeaponsComponent;
  zs::Ref<WeaponEffects> WeaponEffectsComponent;
  zs::Ref<Ironsights> IronsightsComponent;
  zs::Ref<CameraControl> CameraControlComponent;
  zs::Ref<SmoothMouseLook> MouseLookComponent;
  zs::Ref<zs::Animator> WeaponAnimatorComponent, CameraAnimatorComponent;
  zs::Ref<zs::AudioSource> firefx, otherfx, autoFireAsource2;
};
BOOST_DESCRIBE_STRUCT(WeaponBehaviorReferences, (),
                      (FPSPlayerComponent, FPSWalkerComponent, InputComponent, PlayerWeaponsComponent,
                       WeaponEffectsComponent, IronsightsComponent, CameraControlComponent, MouseLookComponent,
                       WeaponAnimatorComponent, CameraAnimatorComponent, firefx, otherfx, autoFireAsource2))

class WeaponBehavior : public zs::Behaviour,
                       public WeaponBehaviorIdentityAndInventory,
                       public WeaponBehaviorAmmunition,
                       public WeaponBehaviorDamageAndReach,
                       public WeaponBehaviorRateAndModes,
                       public WeaponBehaviorSpreadAndRecoil,
                       public WeaponBehaviorTiming,
                       public WeaponBehaviorAimingAndBlocking,
                       public WeaponBehaviorMelee,
                       public WeaponBehaviorSounds,
                       public WeaponBehaviorEffects,
                       public WeaponBehaviorReferences {
  ZS_COMPONENT(WeaponBehavior)

  // ---- Lifecycle ----
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // ---- Operations ----
  void InitializeWeapon();
  void Fire();
  zs::Routine FireOneShot();
  zs::Routine Reload();
  void MuzzFlash();  // shows the flash, which the per-frame step fades
  void HitObject(const zs::RaycastHit& hit, zs::Vector3 directionArg, bool isSecondCast);
  bool CheckForReload();
  zs::Vector3 SprayDirection();
  void WeaponKick();
  void CancelWeaponPull(bool neutralAnim);
  void PlayerAltAutoFireSources(double playTime);
  // Plays a state's trigger on the weapon's animator (and remembers nothing else).
  void WeaponAnim(std::string_view trigger);

  static void Reflect(zs::TypeInfo& t);
  BOOST_DESCRIBE_CLASS(WeaponBehavior, (),
                       (InitializeWeapon, Fire, FireOneShot, Reload, MuzzFlash, CheckForReload, WeaponKick,
                        CancelWeaponPull, WeaponAnim),
                       (), ())

  bool reloading() const;  // the rig's reload flag (on the iron sights)
  void set_reloading(bool value);
  bool IsMagazineWeapon() const { return bulletsToReload >= bulletsPerClip; }
  bool IsHidden() const;
  // Whether a finger on the trigger now would try a new shot: a round in the gun, and the press not
  // already spent by a semi-automatic shot or a burst. The aim assist pulls only then, as a person
  // taps: an empty magazine is let go of (so it reloads) and a semi-automatic gun fires again.
  bool WantsTriggerPull() const;
  // Whether the weapon's current animation has played more than `fraction` of its clip.
  bool AnimPlayed(float fraction);

 private:
  void TakeReferences();
  void CompleteMagazineReload();
  void CancelReload();
  void SuperviseReload(bool fireHeld);
  void SprintInterplay(bool fireHeld);
  void DryFire(bool fireHeld);
  void FireModeSwitch();
  void TriggerStep(bool fireHeld);
  void GunShot();    // a gun's shot: kick, ammunition, rays
  void ShootRays();  // one ray per pellet (two through water), or the melee cast
  void UpdateAmmoTexts();
  zs::Transform* Camera() const;
  double FireClock();
  zs::Vector3 weaponLookDirection_{0, 0, 1};
  float flashAlpha_ = 0;
  bool fireModeState_ = false;
  bool sprintState_ = true;  // not sprinting: the weapon may shoot
  bool sprintAnimState_ = false;
  bool usingGameClock_ = false;
  bool altSource_ = false;
  float lastAudioSample_ = 0;
  bool started_ = false;
  int shownAmmo_ = -1, shownLeft_ = -1;  // what t_bullet shows
  zs::Ref<zs::Text> bulletCounter_;      // t_bullet's text, found once rather than every frame
  zs::Ref<AmmoText> ammoTexts_[2];       // the HUD's ammunition text and its shadow, found once
  zs::RaycastHit hit_{};
};

}  // namespace game
