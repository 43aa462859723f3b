/*
 * Runs the weapon in the player's hands, from the trigger to the hits. Update drives it for the
 * current weapon: reload supervision, the sprint pose and the fire mode are settled first, then
 * the trigger may call Fire. Fire holds the gates and the shot clock; a gun goes on through
 * GunShot at once, a melee strike through the FireOneShot routine, and both cast their rays in
 * ShootRays and hand what they meet to HitObject. Reloads run as a routine named "Reload", which
 * is stopped by name before another starts. The reloading flag itself lives on the camera's
 * Ironsights, so stopping the routine does not clear it.
 */
#include "game/player/weapon_behavior.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <utility>

#include "engine/audio/audio_system.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "game/common/layers.h"
#include "game/common/player_options.h"
#include "game/common/play_audio_at_pos.h"
#include "game/common/scene_objects.h"
#include "game/npc/character_damage.h"
#include "game/npc/location_damage.h"
#include "game/player/camera_control.h"
#include "game/player/camera_rig.h"
#include "game/player/fps_player.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/hud_texts.h"
#include "game/player/input_control.h"
#include "game/player/player_weapons.h"
#include "game/player/smooth_mouse_look.h"
#include "game/player/weapon_effects.h"

namespace game {

ZS_REGISTER_COMPONENT(WeaponBehavior)

void WeaponBehavior::Reflect(zs::TypeInfo& t) {
  // A new field group needs its own line here, or its fields never reach the type info.
  AddFieldGroup<WeaponBehavior, WeaponBehaviorIdentityAndInventory>(t);
  AddFieldGroup<WeaponBehavior, WeaponBehaviorAmmunition>(t);
  AddFieldGroup<WeaponBehavior, WeaponBehaviorDamageAndReach>(t);
  AddFieldGroup<WeaponBehavior, WeaponBehaviorRateAndModes>(t);
  AddFieldGroup<WeaponBehavior, WeaponBehaviorSpreadAndRecoil>(t);
  AddFieldGroup<WeaponBehavior, WeaponBehaviorTiming>(t);
  AddFieldGroup<WeaponBehavior, WeaponBehaviorAimingAndBlocking>(t);
  AddFieldGroup<WeaponBehavior, WeaponBehaviorMelee>(t);
  AddFieldGroup<WeaponBehavior, WeaponBehaviorSounds>(t);
  AddFieldGroup<WeaponBehavior, WeaponBehaviorEffects>(t);
  AddFieldGroup<WeaponBehavior, WeaponBehaviorReferences>(t);
}

namespace {

constexpr float kNoWaitSeconds = 2;  // the level's first seconds: no reload, no ready delay
constexpr float kAimPointDistance = 20;

float Now() { return zs::Time::time(); }

void Trigger(const zs::Ref<zs::Animator>& animator, std::string_view name) {
  // An animator that is missing or has no controller is passed over, so the reload and fire logic
  // runs without animations too.
  if (zs::Animator* a = animator.get(); a && a->controller) a->SetTrigger(name);
}

}  // namespace

// ---- State helpers ----

bool WeaponBehavior::reloading() const {
  // Without Ironsights this reads false and set_reloading has nowhere to write, so code here must
  // not count on the flag having been stored.
  Ironsights* sights = IronsightsComponent.get();
  return sights && sights->reloading;
}

bool WeaponBehavior::WantsTriggerPull() const {
  // A magazine gun with an empty clip and 30 rounds in reserve is not loaded; a gun that does not
  // reload fires straight from the reserve. After a shot or a burst, semiState and burstHold keep
  // the answer false until the trigger is released.
  bool loaded = doReload ? bulletsLeft >= 1 : ammo >= 1;
  return loaded && !(semiAuto && semiState) && !(burstFire && burstHold);
}

void WeaponBehavior::set_reloading(bool value) {
  if (Ironsights* sights = IronsightsComponent.get()) sights->reloading = value;
}

bool WeaponBehavior::IsHidden() const {
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  return walker && walker->hideWeapon;
}

bool WeaponBehavior::AnimPlayed(float fraction) {
  zs::Animator* animator = WeaponAnimatorComponent.get();
  // Nothing to wait for counts as played. Otherwise a weapon without an animator could never click
  // dry or change its fire mode, since both wait on this.
  if (!animator || !animator->controller) return true;
  zs::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo();
  return state.length <= 0 || state.normalizedTime > fraction;
}

void WeaponBehavior::WeaponAnim(std::string_view trigger) { Trigger(WeaponAnimatorComponent, trigger); }

zs::Transform* WeaponBehavior::Camera() const {
  CameraControl* control = CameraControlComponent.get();
  return control ? &control->transform() : nullptr;
}

void WeaponBehavior::TakeReferences() {
  // The whole web of references starts at the main camera's control, which names the weapon holder
  // and the player. Without a control, the references found through it keep their earlier values.
  CameraControl* control = MainCameraControl();
  CameraControlComponent = control;
  if (control) {
    IronsightsComponent = control->GetComponent<Ironsights>();
    MouseLookComponent = control->GetComponent<SmoothMouseLook>();
    CameraAnimatorComponent = control->GetComponent<zs::Animator>();
    if (zs::GameObject* holder = control->weaponObj.get()) {
      PlayerWeaponsComponent = holder->GetComponent<PlayerWeapons>();
      WeaponEffectsComponent = holder->GetComponent<WeaponEffects>();
      // The holder's audio sources are told apart by order alone: first the shots, second the
      // other sounds, third the alternate for automatic fire. With fewer than three, the alternate
      // is the first source again.
      std::vector<zs::AudioSource*> sources;
      holder->GetComponents(sources);
      if (!sources.empty()) firefx = sources[0];
      if (sources.size() > 1) otherfx = sources[1];
      autoFireAsource2 = sources.size() > 2 ? sources[2] : firefx.get();
    }
    if (zs::GameObject* player = control->playerObj.get()) {
      FPSPlayerComponent = player->GetComponent<FPSPlayer>();
      FPSWalkerComponent = player->GetComponent<FPSRigidBodyWalker>();
      InputComponent = player->GetComponent<InputControl>();
    }
  }
  WeaponAnimatorComponent = GetComponent<zs::Animator>();
}

// ---- Lifecycle ----

void WeaponBehavior::Start() {
  TakeReferences();
  SetActive(muzzleFlash, false);
  SetActive(muzzleLightObj, false);
  // Kept because a melee strike sets silentShots in Fire, and the next gunshot puts this value
  // back.
  initialSilentShots = silentShots;
  if (!unarmed) {
    // A loaded count of 40 in a clip of 30 becomes 30. The inner max keeps the upper bound from
    // dropping below zero, where std::clamp has no defined result. A weapon with a swing delay
    // simply starts full.
    bulletsLeft = meleeSwingDelay > 0 ? bulletsPerClip : std::clamp(bulletsLeft, 0, std::max(bulletsPerClip, 0));
    // Flash opacity lost per second. From 0.5, a rate of 6.5 is dark in about 0.08 seconds and a
    // rate of 2 in 0.25. FireModeSwitch picks the rate again when the mode changes.
    muzzleFlashReduction = projectileCount >= 2 ? 2.0f : semiAuto ? 3.5f : 6.5f;
    // For the second cast below a water surface, which must not stop at water again.
    liquidMask.value = bulletMask.value & ~static_cast<int>(layers::Bit(layers::kWater));
    shootStartTime = -1;
    shotSpreadAmt = shotSpread;
    ammo = std::clamp(ammo, 0, std::max(maxAmmo, 0));
    bulletsToReload = std::clamp(bulletsToReload, 0, std::max(bulletsPerClip, 0));
    recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
  }
  started_ = true;
}

// Prepares the weapon when it comes into use. References are taken again here, so this does not
// depend on Start having run first.
void WeaponBehavior::InitializeWeapon() {
  TakeReferences();
  if (firefx && fireSnd) firefx->clip = fireSnd;
  if (autoFireAsource2 && fireSnd) autoFireAsource2->clip = fireSnd;
  // A gap between shots longer than this makes Fire begin a new schedule instead of continuing the
  // old one.
  firingPauseMinimumTime = fireRate;
  CancelWeaponPull(false);
  FPSPlayer* player = FPSPlayerComponent.get();
  if (player) SetActive(player->hudCanvas, true);
  bool showAmmo = player && player->showAmmo && !unarmed && meleeSwingDelay == 0;
  if (player) {
    SetActive(player->ammoUiObj, showAmmo);
    SetActive(player->ammoUiObjShadow, showAmmo);
  }
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // Assigned both ways: an empty gun without reload is lowered, and taking up a weapon that can be
  // used raises the hands again.
  if (walker) walker->hideWeapon = !doReload && !nonReloadWeapon && ammo < 1 && !unarmed;
  SetActive(muzzleLightObj, false);
  bool usable = !unarmed && (ammo > 0 || doReload || meleeSwingDelay > 0);
  PlayerWeapons* weapons = PlayerWeaponsComponent.get();
  // The ready delay is set only while a switch is under way and the level's first seconds are
  // over. In those first seconds it is zero; in other cases the earlier delay stays.
  if (usable && zs::Time::timeSinceLevelLoad() > kNoWaitSeconds && weapons && weapons->switching) {
    // A reload may still be running from before. The routine is stopped and the flag cleared
    // separately, since stopping alone would leave reloading set.
    StopCoroutine("Reload");
    set_reloading(false);
    // Fire, bursts and the automatic reload all wait until readyTimeAmt has passed from this
    // moment.
    startTime = Now();
    if (!weapons->offhandThrowActive) {
      readyTimeAmt = readyTime;
      PlayOneShotOn(otherfx, readySnd);
      WeaponAnim("Ready");
    } else {
      // After an off-hand throw there is no ready sound or animation, and the delay is scaled.
      readyTimeAmt = readyTime * offhandThrowReadyMod;
    }
  } else if (zs::Time::timeSinceLevelLoad() <= kNoWaitSeconds) {
    readyTimeAmt = 0;
  }
}

void WeaponBehavior::Update() {
  // A paused game takes no input and moves no timers here.
  if (zs::Time::timeScale() == 0 || zs::Time::deltaTime() == 0) return;
  FPSPlayer* player = FPSPlayerComponent.get();
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  InputControl* input = InputComponent.get();
  PlayerWeapons* weapons = PlayerWeaponsComponent.get();
  if (!player || !walker || !input) return;
  // Weapons that are not the current one stop here, so they neither read the input nor touch the
  // HUD.
  if (weapons && weapons->CurrentWeaponBehaviorComponent.get() != this) return;
  float now = Now();

  // 1. Where the weapon looks: 20 units along the holder's forward direction.
  if (zs::Transform* cam = Camera()) {
    zs::Vector3 forward = weapons ? weapons->transform().forward() : cam->forward();
    // The camera's position cancels out, which leaves the holder's forward direction as a unit
    // vector.
    weaponLookDirection_ = glm::normalize(cam->position() + forward * kAimPointDistance - cam->position());
  }
  // 3. A gun with nothing left to fire is lowered.
  if (!doReload && !nonReloadWeapon && ammo < 1 && !unarmed) walker->hideWeapon = true;
  // 5. HUD.
  UpdateAmmoTexts();
  // Without a weapon or with a dead player nothing below runs, so the shooting flag has to expire
  // here, 0.2 seconds after the last shot.
  if (unarmed || player->hitPoints < 1) {
    shooting = shooting && now < shootStartTime + 0.2f;
    return;
  }
  bool fireHeld = input->fireHold;
  // 6a–g.
  lastReload = now < reloadLastStartTime + reloadLastTime;
  // Runs before SprintInterplay, so it judges canShoot as the previous frame left it; the dry
  // fire, fire mode and trigger steps see the new value.
  if (doReload && !meleeActive) SuperviseReload(fireHeld);
  SprintInterplay(fireHeld);
  DryFire(fireHeld);
  FireModeSwitch();
  // Ends the string of fire that recoil grows with. At a fireRate of 0.1, a pause of more than 0.3
  // seconds starts the count over.
  if (now > shootStartTime + fireRate + 0.2f) bulletsJustFired = 0;
  // 7. Sprint animation.
  bool sprintPose =
      !canShoot && !IsHidden() && !walker->crouched && !reloading() && !walker->cancelSprint && walker->moving;
  // sprintAnimState_ remembers the pose already asked for, so each trigger goes out once per
  // change and not every frame.
  if (sprintPose && !sprintAnimState_) {
    WeaponAnim("Sprinting");
    sprintAnimState_ = true;
    if (weapons) weapons->sprintSwitchTime = now;
  } else if (!sprintPose && sprintAnimState_) {
    WeaponAnim("SprintingReverse");
    sprintAnimState_ = false;
    if (weapons) weapons->sprintSwitchTime = now;
  }
  // 8. Pitches follow the time scale; the muzzle flash fades.
  for (auto* source : {firefx.get(), otherfx.get()})
    if (source) source->pitch = zs::Time::timeScale();
  if (flashAlpha_ > 0) {
    // With opacity 0.5 and a rate of 6.5, the light goes out below 0.2 after about 0.05 seconds,
    // and the flash object itself is switched off at zero after about 0.08.
    flashAlpha_ = std::max(0.0f, flashAlpha_ - muzzleFlashReduction * zs::Time::deltaTime());
    if (zs::GameObject* flash = muzzleFlash.get()) {
      if (auto* renderer = flash->GetComponent<zs::MeshRenderer>()) renderer->material().color.a = flashAlpha_;
      if (flashAlpha_ <= 0) flash->SetActive(false);
    }
    if (flashAlpha_ < 0.2f) SetActive(muzzleLightObj, false);
  }
  // 9. Manual reload.
  if (input->reloadPress && !reloading() && ammo > 0 && doReload && bulletsLeft < bulletsPerClip &&
      now > shootStartTime + fireRate && !fireHeld) {
    sprintReloadState = true;
    StopCoroutine("Reload");
    StartCoroutine(Reload(), "Reload");
  }
  // 10. Off-hand melee.
  if (offhandMeleeAttack && input->meleePress && !meleeActive && now > shootStartTime + fireRate &&
      now > lastMeleeTime + meleeAttackTime && !burstState) {
    // Must be set before Fire is called: Fire reads it to skip the ammunition and canShoot checks
    // and to choose the swing instead of a gunshot.
    meleeActive = true;
    lastMeleeTime = now;
    // Forgets the gun's schedule, so a recent shot does not hold back the strike.
    lastFireTime = nextFireTime = 0;
    StopCoroutine("Reload");
    set_reloading(false);
    Fire();
  }
  // Until this clears, TriggerStep ignores a held trigger and no reload is supervised.
  if (meleeActive && now > lastMeleeTime + meleeAttackTime) meleeActive = false;
  // 11–12. Trigger and bursts.
  TriggerStep(fireHeld);
  // 13.
  if (now > shootStartTime + 0.2f) shooting = false;
}

void WeaponBehavior::LateUpdate() {
  PlayerWeapons* weapons = PlayerWeaponsComponent.get();
  if (weapons && weapons->CurrentWeaponBehaviorComponent.get() != this) return;
  if (unarmed) return;
  // Searched by name again on each pass while no such object exists, then kept.
  if (!bulletCounter_)
    if (zs::GameObject* counter = zs::GameObject::Find("t_bullet")) bulletCounter_ = counter->GetComponent<zs::Text>();
  if (zs::Text* label = bulletCounter_.get()) {
    // Formatted only when a number changed: no text is built per frame otherwise.
    if (label->text.empty() || ammo != shownAmmo_ || bulletsLeft != shownLeft_) {
      shownAmmo_ = ammo;
      shownLeft_ = bulletsLeft;
      char line[48];
      // Reserve first, then the clip: 90 in reserve and 30 loaded read "90/30". The length limit
      // keeps the write inside the buffer, and `out` marks the end of the text, which has no
      // terminating zero.
      auto end = fmt::format_to_n(line, sizeof line, "{}/{}", ammo, bulletsLeft).out;
      label->text.assign(line, end);  // into the text's own buffer: no allocation per shot
    }
  }
}

void WeaponBehavior::UpdateAmmoTexts() {
  FPSPlayer* player = FPSPlayerComponent.get();
  if (!player) return;
  zs::GameObject* objects[] = {player->ammoUiObj.get(), player->ammoUiObjShadow.get()};
  for (int i = 0; i < 2; ++i) {
    zs::GameObject* obj = objects[i];
    AmmoText* text = ammoTexts_[i].get();
    // Looked up again only when the HUD names another object.
    if (!text || &text->gameObject() != obj) {
      text = obj ? obj->GetComponent<AmmoText>() : nullptr;
      ammoTexts_[i] = text;
    }
    if (!text) continue;
    text->ammoGui = bulletsLeft;
    text->ammoGui2 = ammo;
    if (meleeSwingDelay == 0) text->showMags = doReload;
  }
}

// ---- Per-frame steps ----

void WeaponBehavior::CompleteMagazineReload() {
  // With a clip of 30 and 12 left, 18 are needed: a reserve of 50 gives 30 and 32, a reserve of 10
  // gives 22 and 0. Rounds only move, so the sum of clip and reserve stays the same.
  bulletsNeeded = bulletsPerClip - bulletsLeft;
  if (ammo >= bulletsNeeded) {
    ammo -= bulletsNeeded;
    bulletsLeft = bulletsPerClip;
  } else {
    bulletsLeft += ammo;
    ammo = 0;
  }
}

void WeaponBehavior::CancelReload() {
  float now = Now();
  bool magazine = IsMagazineWeapon();
  // A magazine reload broken off after half its time still counts. With a reloadTime of 2 seconds,
  // stopping at 1.2 fills the clip and stopping at 0.8 moves no rounds.
  bool pastHalf = now > reloadStartTime + reloadTime / 2;
  set_reloading(false);
  StopCoroutine("Reload");
  if (!magazine) {
    bulletsReloaded = 0;
    // Far enough in the past that gates such as reloadEndTime + reloadTime are already open, given
    // a reloadTime of ordinary length.
    reloadStartTime = reloadEndTime = reloadLastStartTime = -16;
  }
  Trigger(CameraAnimatorComponent, "CamIdle");
  if (magazine && pastHalf) {
    CompleteMagazineReload();
    sprintReloadState = true;
  } else {
    if (otherfx) otherfx->Stop();
    if (magazine) WeaponAnim("Reload");
  }
}

void WeaponBehavior::SuperviseReload(bool fireHeld) {
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  PlayerWeapons* weapons = PlayerWeaponsComponent.get();
  float now = Now();
  bool sprinting = walker->canRun && walker->moving;
  bool cancel = false;
  if (reloading()) {
    // A sprint breaks off the reload unless the player may reload while sprinting, holds fire, or
    // has the sprint cancelled.
    if (sprinting && !walker->sprintReload && !fireHeld && !walker->cancelSprint) cancel = true;
    // Holding fire interrupts a one-by-one loader, but not before two steps are in and one more
    // reloadTime has passed since the last. At one round per step that means two rounds loaded.
    if (fireHeld && !IsMagazineWeapon() && bulletsReloaded >= 2 * bulletsToReload && now > reloadEndTime + reloadTime)
      cancel = true;
    if (IsHidden()) cancel = true;
    if (cancel) CancelReload();
  }
  // The automatic reload of an empty clip. It waits for the last shot's interval and for the ready
  // delay, and does not start in the same frame as a cancel.
  if (!cancel && bulletsLeft < 1 && now > shootStartTime + fireRate && (canShoot || walker->sprintReload) && doReload &&
      ammo > 0 && !reloading() && !(weapons && weapons->switching) && !IsHidden() && now > startTime + readyTimeAmt) {
    StopCoroutine("Reload");
    StartCoroutine(Reload(), "Reload");
  }
}

void WeaponBehavior::SprintInterplay(bool fireHeld) {
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  FPSPlayer* player = FPSPlayerComponent.get();
  // A hidden weapon cannot shoot, but sprintState_ is left alone, so raising it again does not by
  // itself start the recovery delay.
  if (IsHidden()) {
    CancelWeaponPull(true);
    canShoot = false;
    return;
  }
  bool forward =
      walker->forwardSprintOnly ? walker->inputY > 0 || (walker->prone && walker->inputX != 0) : walker->moving;
  // Running on the ground lowers the gun. Aiming, crouching, a fall of more than 0.75 or a held
  // trigger keeps it up, except that when prone the trigger does not.
  bool lowered = walker->canRun && walker->grounded && !walker->crouched && !(player->zoomed && !unarmed) &&
                 !walker->cancelSprint && walker->fallingDistance <= 0.75f && (!fireHeld || walker->prone) && forward;
  if (lowered) {
    canShoot = false;
    sprintState_ = false;
  } else {
    // Fire counts recoveryTimeAmt from here, so a first-person gun coming out of a sprint needs
    // 0.2 or 0.4 seconds before it shoots.
    if (!sprintState_) recoveryTime = Now();  // the first frame after a sprint
    sprintState_ = true;
    canShoot = true;
    sprintReloadState = false;
  }
}

void WeaponBehavior::DryFire(bool fireHeld) {
  if (fireHeld) {
    // One click per pull: the click clears cantFireState and releasing the trigger sets it again.
    // Fire uses the same flag for its refusal under water.
    if (cantFireState && canShoot && bulletsLeft < 1 && ammo < 1 && doReload && !meleeIfNoAmmo && AnimPlayed(0.65f)) {
      PlayOneShotOn(otherfx, noammoSnd);
      shooting = false;
      cantFireState = false;
    }
  } else {
    cantFireState = true;
    waterFireState = false;
  }
}

void WeaponBehavior::FireModeSwitch() {
  InputControl* input = InputComponent.get();
  if (!input->fireModePress) {
    fireModeState_ = false;
    return;
  }
  // The latch is set after these checks, so a press that meets a busy gun still takes effect once
  // the gun is ready, if the button is held that long.
  if (fireModeState_ || !canShoot || reloading() || !AnimPlayed(0.65f)) return;
  fireModeState_ = true;
  burstState = false;
  burstShotsFired = 0;
  if (!fireModeSelectable) return;
  // With burstAndAuto the modes go round from burst to automatic to single shots and back to
  // burst; without it, they alternate between automatic and single shots.
  if (!semiAuto) {
    if (burstAndAuto && burstFire) {
      burstFire = false;  // burst → automatic
    } else {
      semiAuto = true;
      burstFire = false;
      muzzleFlashReduction = projectileCount >= 2 ? 2.0f : 3.5f;
    }
  } else {
    semiAuto = false;
    muzzleFlashReduction = projectileCount >= 2 ? 2.0f : 6.5f;
    if (burstAndAuto) burstFire = true;
  }
  PlayOneShotOn(otherfx, noammoSnd);
}

void WeaponBehavior::TriggerStep(bool fireHeld) {
  if (fireHeld && !meleeActive) {
    // Automatic fire asks on every frame of a held trigger, and the clock in Fire decides which
    // frames give a shot.
    if (!semiAuto && !burstFire) {
      Fire();
    } else if (semiAuto && !semiState) {
      Fire();  // sets semiState once a shot goes off, so a press that meets an unready gun is not lost
    } else if (burstFire && !semiAuto && !burstHold) {
      // burstState carries the burst on after the trigger is released, while burstHold stops a
      // held trigger from starting another.
      burstState = true;
      burstHold = true;
    }
  } else if (!fireHeld) {
    semiState = false;
    burstHold = false;
  }
  if (burstState && burstFire) {
    PlayerWeapons* weapons = PlayerWeaponsComponent.get();
    if (!canShoot || reloading() || (weapons && weapons->switching) || Now() <= startTime + readyTimeAmt) {
      burstState = false;
      // A burst cut short is dropped, not resumed. burstShotsFired otherwise grows in GunShot, so
      // frames on which Fire refuses do not use up shots of the burst.
      burstShotsFired = 0;
    } else if (burstShotsFired < burstShots) {
      Fire();
    } else {
      burstState = false;
      burstShotsFired = 0;
    }
  }
}

// ---- Firing ----

double WeaponBehavior::FireClock() {
  // Fast guns are timed by the audio clock, so their shots can be scheduled exactly; guns with a
  // fireRate of 0.3 or more use the game's time.
  double audio = zs::AudioSettings::dspTime();
  InputControl* input = InputComponent.get();
  // Sampled with the trigger up and at least 2 seconds apart. An audio clock showing the same
  // value twice has stopped, and the game's time takes over.
  if (!(input && input->fireHold) && zs::Time::time() - lastAudioSample_ > 2) {
    audioDisabled = audio == oldTime;
    oldTime = audio;
    lastAudioSample_ = zs::Time::time();
  }
  bool gameClock = audioDisabled || audio <= 0 || fireRate >= 0.3f;
  if (gameClock != usingGameClock_) {
    usingGameClock_ = gameClock;
    // Times from one clock mean nothing on the other, so a change of clock empties the schedule.
    lastFireTime = nextFireTime = 0;
  }
  time = gameClock ? zs::Time::timeAsDouble() : audio;
  return time;
}

void WeaponBehavior::Fire() {
  FPSPlayer* player = FPSPlayerComponent.get();
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  PlayerWeapons* weapons = PlayerWeaponsComponent.get();
  CameraControl* control = CameraControlComponent.get();
  if (!player || !walker) return;
  bool magazine = IsMagazineWeapon();
  // A melee strike needs no rounds and does not care about a held trigger, so these checks are for
  // the gun alone.
  if (!meleeActive) {
    if (doReload && bulletsLeft < 1) return;
    if (!doReload && ammo < 1) return;
    if (semiAuto && semiState) return;
  }
  if (control && (control->rotating || (control->thirdPersonActive && disableFiring))) return;
  if ((walker->holdingBreath && !fireableUnderwater) || (walker->holdingBreath && walker->lowerGunForSwim)) {
    if (cantFireState) {
      PlayOneShotOn(otherfx, noammoSnd);
      cantFireState = false;
    }
    waterFireState = true;
    return;
  }
  float now = Now();
  if (doReload && reloading()) {
    if (magazine) return;
    // Firing can interrupt a one-by-one loader once two steps' worth of rounds is loaded and a
    // reloadTime has passed since the last step. A magazine reload is never interrupted by a shot.
    if (bulletsLeft < 2 * bulletsToReload || now <= reloadEndTime + reloadTime) return;
  }
  if (!meleeActive && (!canShoot || (weapons && weapons->switching))) return;
  // The recovery after a sprint holds back guns in first person only; weapons with a swing delay
  // and the third-person view skip it.
  if (control && !control->thirdPersonActive && meleeSwingDelay == 0 && now < recoveryTime + recoveryTimeAmt) return;
  if (now <= startTime + readyTimeAmt) return;

  double clock = FireClock();
  // Shots may come at most a fifth of an interval early. At a fireRate of 0.1, a shot planned for
  // 10.00 blocks the next until 10.08.
  if (lastFireTime + 0.8 * fireRate > clock) return;
  // After a pause the schedule restarts at the present moment; within a string of fire,
  // nextFireTime keeps its place. This needs a schedulingTime above zero, because the check below
  // would otherwise compare the clock with itself and refuse the shot.
  if (clock - lastFireTime > firingPauseMinimumTime) nextFireTime = clock;
  if (!((zs::Time::timeScale() >= 1 || now >= shootStartTime + fireRate) && nextFireTime - schedulingTime < clock))
    return;

  float pitch = zs::Random::Range(0.96f, 1.0f);
  if (meleeActive) {
    PlayOneShotOn(otherfx, meleeSnd);
    silentShots = true;
  } else {
    // Scheduled playback needs a time on the audio clock and normal speed. In slow motion or on
    // the game's clock the sound is played at once, its pitch following the time scale.
    if (zs::Time::timeScale() == 1 && !usingGameClock_) {
      PlayerAltAutoFireSources(nextFireTime);
    } else if (zs::AudioSource* source = firefx.get(); source && fireSnd) {
      source->pitch = pitch * zs::Time::timeScale();
      source->PlayOneShot(fireSnd, fireVol);
    }
    silentShots = initialSilentShots;
  }
  // The planned time is stored, not the clock, so uneven frames do not add up: at 0.1 the plan
  // runs 10.0, 10.1, 10.2 whichever frames the shots fall on.
  lastFireTime = nextFireTime;
  nextFireTime += fireRate;
  if (semiAuto) semiState = true;
  if (!magazine) {
    bulletsReloaded = 0;
    reloadStartTime = reloadEndTime = -16;
  }
  StopCoroutine("FireOneShot");
  // A shot ends the loading of a one-by-one gun, so the routine is stopped and its flag cleared.
  StopCoroutine("Reload");
  set_reloading(false);
  if (!meleeActive) {
    ++bulletsJustFired;
    MuzzFlash();
  }
  // While the player carries an object, neither the shot time nor the shooting flag is updated.
  if (!walker->holdingObject) {
    shootStartTime = now;
    shooting = true;
  }
  if (meleeActive)
    StartCoroutine(FireOneShot(), "FireOneShot");
  else
    GunShot();
}

void WeaponBehavior::PlayerAltAutoFireSources(double playTime) {
  // Two sources take turns, so scheduling a shot does not disturb the one still sounding on the
  // other source.
  zs::AudioSource* source = (altSource_ ? autoFireAsource2 : firefx).get();
  altSource_ = !altSource_;
  if (!source || !fireSnd) return;
  source->clip = fireSnd;
  source->volume = fireVol;
  source->pitch = zs::Random::Range(0.96f, 1.0f);
  source->PlayScheduled(playTime);
}

// A gun's shot goes off at once, without a routine: a string of fire then
// allocates nothing. Only a melee strike waits for its swing.
zs::Routine WeaponBehavior::FireOneShot() {
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // A strike begun while running waits a moment before the swing.
  if (meleeActive && walker && walker->canRun) co_await zs::WaitForSeconds(0.15f);
  if (meleeActive) {
    swingSide = !swingSide;
    WeaponAnim(swingSide ? "MeleeSwingLeft" : "MeleeSwingRight");
    // The waits must fit within meleeAttackTime: Update clears meleeActive after it, and ShootRays
    // reads the flag again to choose between a strike and a bullet.
    co_await zs::WaitForSeconds(offhandMeleeAttack ? offhandMeleeDelay : meleeSwingDelay);
  }
  ShootRays();
}

void WeaponBehavior::GunShot() {
  if (useWeaponKick) WeaponKick();
  WeaponAnim("Fire");
  // Fire has already made sure that at least one round is there, so neither count falls below
  // zero.
  if (doReload)
    --bulletsLeft;
  else
    --ammo;
  if (burstFire) ++burstShotsFired;
  ShootRays();
}

void WeaponBehavior::ShootRays() {
  // Counts flesh hits over all pellets of one shot, for the effect limit in HitObject.
  hitCount = 0;
  zs::Transform* cam = Camera();
  FPSPlayer* player = FPSPlayerComponent.get();
  if (!cam || !player) return;
  // Rays start at the camera, not at the muzzle; the muzzle matters only to the tracers.
  zs::Vector3 camPos = cam->position();
  zs::Vector3 camForward = cam->forward();
  for (int i = 0; i < projectileCount; ++i) {
    zs::Vector3 direction = SprayDirection();
    if (meleeActive) {
      rangeAmt = offhandMeleeAttack ? offhandMeleeRange : range;
      zs::Vector3 along = weaponLookDirection_ + direction;
      // The sphere of radius 0.2 forgives a near miss; the thin ray is tried only when the sphere
      // finds nothing.
      if (zs::Physics::SphereCast(camPos, 0.2f, glm::normalize(along), hit_, rangeAmt, bulletMask.value) ||
          zs::Physics::Raycast(camPos, glm::normalize(along), hit_, rangeAmt, bulletMask.value))
        HitObject(hit_, along, false);
      continue;
    }
    bool deadZone = MouseLookComponent && MouseLookComponent->dzAiming;
    zs::Vector3 along = deadZone ? weaponLookDirection_ + direction : direction;
    zs::Vector3 ray = glm::normalize(along);
    if (zs::Physics::Raycast(camPos, ray, hit_, range, bulletMask.value)) {
      // Copied because the cast below the water writes into hit_ again.
      zs::RaycastHit first = hit_;
      HitObject(first, weaponLookDirection_ + direction, false);
      // Shots pass through water surfaces and can still hit what lies below.
      zs::Transform* struck = first.transform();
      if (struck && struck->gameObject().CompareTag(tags::kWater) &&
          zs::Physics::Raycast(first.point + ray * 0.01f, ray, hit_, range, liquidMask.value))
        HitObject(hit_, weaponLookDirection_ + direction, true);
    }
    if (useTracers)
      if (WeaponEffects* effects = WeaponEffectsComponent.get()) {
        // Without a shotOrigin the tracer starts half a unit in front of the camera.
        zs::Vector3 origin = shotOrigin ? shotOrigin->transform().position() : camPos + camForward * 0.5f;
        effects->BulletTracers(ray, origin, tracerDist, tracerSwimDist, true);
      }
  }
}

zs::Vector3 WeaponBehavior::SprayDirection() {
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  FPSPlayer* player = FPSPlayerComponent.get();
  float crouch = walker && walker->crouched ? 0.75f : 1.0f;
  bool semiSelectable = fireModeSelectable && semiAuto;
  bool aiming = player && player->zoomed && meleeSwingDelay == 0;
  // A shotSpread of 0.06 becomes 0.02 when aiming an automatic gun and 0.015 if also crouched;
  // selectable single fire gives 0.012 aimed and 0.03 from the hip.
  float base =
      aiming ? (semiSelectable ? shotSpread / 5 : shotSpread / 3) : (semiSelectable ? shotSpread * 0.5f : shotSpread);
  shotSpreadAmt = crouch * base;
  float m = 1;
  // Spread grows with the string of fire. With shotsBeforeRecoil 3 and aimDirRecoilIncrease 2, the
  // fifth shot gives 3 to the power 0.6, about 1.93; up to the third it stays at 1.2. The divisor
  // must not be zero.
  if (useRecoilIncrease)
    m = bulletsJustFired > shotsBeforeRecoil
            ? std::pow(static_cast<float>(bulletsJustFired + 1 - shotsBeforeRecoil), 1.2f / aimDirRecoilIncrease)
            : 1.2f;
  // Spreads evenly over plus or minus m times shotSpreadAmt, sideways against a forward part of 1.
  // The vector is therefore longer than a unit, and ShootRays normalizes it before casting.
  float x = m * shotSpreadAmt * (1 - 2 * zs::Random::value());
  float y = m * shotSpreadAmt * (1 - 2 * zs::Random::value());
  zs::Transform* frame = PlayerWeaponsComponent ? &PlayerWeaponsComponent->transform() : Camera();
  zs::Vector3 local{x, y, 1};
  return frame ? frame->TransformDirection(local) : local;
}

void WeaponBehavior::HitObject(const zs::RaycastHit& hit, zs::Vector3 directionArg, bool isSecondCast) {
  zs::Transform* struck = hit.transform();
  zs::Collider* collider = hit.collider.get();
  if (!struck || !collider) return;
  // Only bodies that fall and are not kinematic get pushed. The force is scaled by the physics
  // step: a step of 0.02 halves it.
  if (zs::Rigidbody* body = hit.rigidbody.get(); body && body->useGravity() && !body->isKinematic())
    body->AddForceAtPosition(directionArg * static_cast<float>(force) / (zs::Time::fixedDeltaTime() * 100), hit.point);
  damageAmt = meleeActive ? offhandMeleeDamage : static_cast<float>(damage);
  FPSPlayer* player = FPSPlayerComponent.get();
  zs::Transform* cam = Camera();
  zs::Vector3 camPos = cam ? cam->position() : hit.point;
  zs::GameObject& target = collider->gameObject();
  int layer = target.layer();
  // The two components are checked separately, so an object that carries both, enabled, takes the
  // damage through each.
  if (layer == layers::kZombieParts) {
    if (auto* character = target.GetComponent<CharacterDamage>(); character && character->isActiveAndEnabled()) {
      character->ApplyDamage(damageAmt, directionArg, camPos, &transform(), true, false, nullptr, 0);
      if (player) player->UpdateHitTime();
    }
    if (auto* part = target.GetComponent<LocationDamage>(); part && part->isActiveAndEnabled()) {
      part->ApplyDamage(damageAmt, directionArg, camPos, &transform(), true, false);
      if (player) player->UpdateHitTime();
    }
  } else if (layer == layers::kProps || layer == layers::kBreakableProps) {
    // Props take the hit through their own damage entry (drums, breakable props, mines, fruit).
    // Looked up by name once: a shot does no string work.
    static const std::array<std::pair<std::string_view, const zs::TypeInfo*>, 4> kPropTypes = [] {
      std::array<std::pair<std::string_view, const zs::TypeInfo*>, 4> types{
          {{"AppleFall", nullptr}, {"BreakableObject", nullptr}, {"ExplosiveObject", nullptr}, {"MineExplosion", nullptr}}};
      // Resolved on the first hit to a prop and then kept, so a type not registered by that moment
      // stays null and is skipped.
      for (auto& [name, info] : types) info = zs::TypeRegistry::Find(name);
      return types;
    }();
    for (const auto& [type, info] : kPropTypes) {
      // On the breakable layer just the one type is tried; the ordinary prop layer goes through
      // the whole table in order.
      if (layer == layers::kBreakableProps && type != "BreakableObject") continue;
      zs::Component* prop = info ? target.GetComponent(*info) : nullptr;
      if (!prop) continue;
      const zs::OpInfo* op = info->FindOp("ApplyDamage");
      if (!op) continue;
      zs::OpArg arg;
      // The entry is called through reflection, with the damage as its single argument.
      arg.json = damageAmt;
      zs::ReadContext ctx;
      op->invoke(*prop, std::span<const zs::OpArg>(&arg, 1), ctx);
      if (player) player->UpdateHitTime();
      if (type != "AppleFall") break;  // the fruit, then the first other prop
    }
  }
  // The hit below the water has done its push and damage by now; effects and marks belong to the
  // first hit alone.
  if (isSecondCast) return;
  WeaponEffects* effects = WeaponEffectsComponent.get();
  if (!effects) return;
  if (!target.CompareTag(tags::kFlesh)) {
    effects->ImpactEffects(collider, hit.point, false, meleeActive, hit.normal);
    // A trigger volume has no solid surface to carry a mark.
    if (!collider->isTrigger()) effects->BulletMarks(hit, meleeActive);
  } else if (++hitCount <= 3) {
    // Flesh effects stop after three per shot, so eight pellets into one body still show three.
    // The spot is drawn 0.2 back towards the camera.
    zs::Vector3 back = cam ? cam->forward() * 0.2f : zs::Vector3{0.0f};
    effects->ImpactEffects(collider, hit.point - back, false, meleeActive, hit.normal);
  }
}

void WeaponBehavior::WeaponKick() {
  CameraControl* control = CameraControlComponent.get();
  zs::Transform* cam = Camera();
  if (!cam || (control && control->thirdPersonActive)) return;
  FPSPlayer* player = FPSPlayerComponent.get();
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  bool aimed = (player && player->zoomed) || (walker && walker->prone);
  bool deadZone = MouseLookComponent && MouseLookComponent->dzAiming;
  // Aimed or prone, the sideways kick is plain and the roll full. From the hip the roll is halved
  // and the sideways kick grows to 1.75 times, or 2.75 when moving crouched.
  if (aimed) {
    kickUpAmt = kickUp;
    kickSideAmt = kickSide;
    kickRollAmt = kickRoll;
  } else {
    kickRollAmt = kickRoll * 0.5f;
    float factor = walker && walker->crouched && walker->moving ? 2.75f : 1.75f;
    kickUpAmt = kickUp;
    kickSideAmt = kickSide * factor;
  }
  // A kickSideAmt of 2 gives -4 to 4 sideways, and a kickUpAmt of 4 gives 6 to 8 upwards, so the
  // climb always has a share that is not random.
  float side = zs::Random::Range(-2 * kickSideAmt, 2 * kickSideAmt);
  float up = zs::Random::Range(1.5f * kickUpAmt, 2 * kickUpAmt);
  if (!deadZone) {
    // The roll's size and its sign are drawn separately, which keeps it from landing near zero.
    float r = zs::Random::Range(0.5f, 1.0f) * kickRollAmt * (zs::Random::value() < 0.5f ? -1.0f : 1.0f);
    randZkick = 1.5f * r;
  }
  kickRotation = zs::Quat::Euler(cam->localEulerAngles() - zs::Vector3{up, side, 0});
  // The player's comfort factor softens the view's jolt; the aim's climb below is the gun's and stays.
  float jolt = 0.1f * zs::Mathf::Clamp01(CurrentOptions().cameraKick);
  // The view moves at most a tenth of the way to the kicked angle: an upward kick of 8 degrees
  // turns it by about 0.8 per shot.
  if (jolt > 0) cam->set_localRotation(zs::Quat::Slerp(cam->localRotation(), kickRotation, jolt));
  SmoothMouseLook* look = MouseLookComponent.get();
  if (!useViewClimb || deadZone || !look) return;
  float g = 1;
  if (useRecoilIncrease) {
    // Prone fixes the factor at 0.5 however long the string; otherwise it is 1.2 until
    // shotsBeforeRecoil is passed and then grows as the spread does.
    bool prone = walker && walker->prone;
    g = bulletsJustFired > shotsBeforeRecoil && !prone
            ? std::pow(static_cast<float>(bulletsJustFired + 1 - shotsBeforeRecoil), 1.2f / viewKickIncrease)
        : prone ? 0.5f
                : 1.2f;
  }
  // For an upward kick of 8 and a viewClimbUp of 1, the climb is 1 without recoil increase and 0.2
  // with it at the factor 1.2.
  if (viewClimbUp > 0) look->recoilY += up * 0.125f * viewClimbUp * (useRecoilIncrease ? g / 6 : 1);
  // viewClimbRight is a steady pull added to the random side, and it applies only when
  // viewClimbSide is above zero.
  if (viewClimbSide > 0)
    look->recoilX += viewClimbRight + side * 0.25f * viewClimbSide * (useRecoilIncrease ? g * 0.5f : 1);
}

// ---- Reload ----

zs::Routine WeaponBehavior::Reload() {
  // One routine serves both kinds of gun: a magazine waits out reloadTime and fills in one go,
  // while a one-by-one loader does a single step per run and starts itself again.
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  InputControl* input = InputComponent.get();
  float moveX = input ? std::fabs(input->moveX) : 0, moveY = input ? std::fabs(input->moveY) : 0;
  // Checked again at each step of a one-by-one loader, because each step enters here anew.
  if (meleeActive || IsHidden() || zs::Time::timeSinceLevelLoad() < kNoWaitSeconds || ammo < 1 ||
      (walker && walker->canRun && (moveX > 0.75f || moveY > 0.75f) && !walker->cancelSprint && !walker->sprintReload))
    co_return;
  if (FPSPlayer* player = FPSPlayerComponent.get()) player->zoomed = false;
  bool magazine = IsMagazineWeapon();
  if (magazine) {
    PlayOneShotOn(otherfx, reloadSnd);
    Trigger(CameraAnimatorComponent, PistolSprintAnim                         ? "CamReloadPistol"
                                     : weaponNumber >= 5 && weaponNumber <= 7 ? "CamReloadAK47"
                                                                              : "CamReloadMP5");
    WeaponAnim("Reload");
  }
  set_reloading(true);
  reloadStartTime = Now();
  burstState = false;
  burstShotsFired = 0;
  // The first round of a one-by-one loader goes in without a wait, as bulletsReloaded is still
  // zero; later steps wait first.
  if (magazine || bulletsReloaded > 0) co_await zs::WaitForSeconds(reloadTime);
  bulletsNeeded = bulletsPerClip - bulletsLeft;
  if (magazine) {
    set_reloading(false);
    CompleteMagazineReload();
    co_return;
  }
  // One step of a one-by-one loader.
  int load = std::min(bulletsToReload, bulletsNeeded);
  // bulletsNeeded keeps the need from before this step. With a clip of 8, 5 left and single
  // rounds, three runs see 3, 2 and 1 and load 6, 7 and 8; the run that sees 1 is the last.
  if (bulletsNeeded >= 1) {
    if (ammo >= load) {
      ammo -= load;
      bulletsLeft += load;
      bulletsReloaded += bulletsToReload;
    } else {
      bulletsLeft += ammo;
      ammo = 0;
    }
  }
  if (bulletsNeeded < 1) {
    set_reloading(false);
    bulletsReloaded = 0;
    co_return;
  }
  Trigger(CameraAnimatorComponent, "CamReloadSingle");
  WeaponAnim("Reload");
  float pitch = zs::Random::Range(0.95f, 1.0f) * zs::Time::timeScale();
  // Another step follows only if this one did not cover the need and the reserve still has rounds.
  if (bulletsNeeded > bulletsToReload && ammo > 0) {
    if (otherfx) otherfx->pitch = pitch;
    PlayOneShotOn(otherfx, reloadSnd);
    // Fire and SuperviseReload measure from the latest step, so the wait before an interrupting
    // shot begins again with each round.
    reloadEndTime = Now();
    StartCoroutine(Reload(), "Reload");  // the next shell, after reloadTime
  } else {
    if (otherfx) otherfx->pitch = pitch;
    PlayOneShotOn(otherfx, reloadLastSnd);
    WeaponAnim("Neutral");
    // Update keeps lastReload true for reloadLastTime after this moment.
    reloadLastStartTime = Now();
    set_reloading(false);
    reloadEndTime = Now();
  }
}

// Starts a reload without the reload key, under nearly the same conditions as the manual one in
// Update. True means that the routine was started; Reload may still decline, for example during a
// sprint.
bool WeaponBehavior::CheckForReload() {
  InputControl* input = InputComponent.get();
  if (!reloading() && ammo > 0 && doReload && bulletsLeft < bulletsPerClip && Now() > shootStartTime + fireRate &&
      !(input && input->fireHold)) {
    sprintReloadState = true;
    StopCoroutine("Reload");
    StartCoroutine(Reload(), "Reload");
    return true;
  }
  return false;
}

void WeaponBehavior::CancelWeaponPull(bool /*neutralAnim*/) {
  // The game's guns draw no bows and pull no grenades: nothing to abandon.
}

// ---- Cosmetics ----

void WeaponBehavior::MuzzFlash() {
  zs::GameObject* flash = muzzleFlash.get();
  if (!flash) return;
  flash->SetActive(true);
  // A random roll about the barrel; the flash's face stays toward the eye.
  flash->transform().set_localRotation(zs::Quat::Euler(0, 180, zs::Random::Range(0.0f, 360.0f)));
  // Sets the opacity that Update fades out; a new shot starts it afresh even if the last flash is
  // still visible.
  flashAlpha_ = zs::Random::Range(0.4f, 0.5f);
  if (auto* renderer = flash->GetComponent<zs::MeshRenderer>()) renderer->material().color.a = flashAlpha_;
  CameraControl* control = CameraControlComponent.get();
  // In third person the flash is shown without its light.
  if (!(control && control->thirdPersonActive)) SetActive(muzzleLightObj, true);
}

}  // namespace game
