/*
 * Runs the player's state each frame and turns outside events into health, sound and screen
 * feedback. Start gathers the rig's components and sets the screen up; Update then aims, pauses,
 * bends time, drains or heals, and draws the crosshair last because it reads what the earlier
 * steps decided. Damage arrives through ApplyDamage, while hunger and thirst take health through
 * HealPlayer with negative amounts; both end in Die, which acts once. References may be empty, so
 * a scene can leave out parts of the screen. Most timers compare stored game times with the
 * current one, so they slow down and stop with the time scale.
 */
#include "game/player/fps_player.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/platform/player_prefs.h"
#include "game/common/layers.h"
#include "game/common/player_options.h"
#include "game/common/play_audio_at_pos.h"
#include "game/common/scene_objects.h"
#include "game/common/screen_over_game.h"
#include "game/npc/ai.h"
#include "game/player/camera_control.h"
#include "game/player/camera_rig.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/hud_texts.h"
#include "game/player/input_control.h"
#include "game/player/level_load_fade.h"
#include "game/player/player_weapons.h"
#include "game/player/smooth_mouse_look.h"
#include "game/player/weapon_behavior.h"
#include "game/player/weapon_effects.h"

namespace game {

ZS_REGISTER_COMPONENT(FPSPlayer)

void FPSPlayer::Reflect(zs::TypeInfo& t) {
  // The class description names no bases, so the fields of the three structs are added here. A new
  // field must also be named in its struct's describe list to be reflected.
  AddFieldGroup<FPSPlayer, FPSPlayerVitals>(t);
  AddFieldGroup<FPSPlayer, FPSPlayerRig>(t);
  AddFieldGroup<FPSPlayer, FPSPlayerLook>(t);
}

namespace {

// An empty reference gives null instead of a crash, so Start can look up optional screen objects
// without checking each one.
template <class T>
T* ComponentOf(const zs::Ref<zs::GameObject>& object) {
  return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- Lifecycle ----

void FPSPlayer::Start() {
  // This needs two levels above the player. The root's children are detached before it is
  // destroyed, since destroying it with them attached would take the player along.
  if (removeRigRoot) {
    zs::Transform* parent = transform().parent();
    if (zs::Transform* root = parent ? parent->parent() : nullptr) {
      root->DetachChildren();
      zs::Destroy(root->gameObject());
    }
  }
  InputComponent = GetComponent<InputControl>();
  FPSWalkerComponent = GetComponent<FPSRigidBodyWalker>();
  if (CameraControl* control = MainCameraControl()) {
    CameraControlComponent = control;
    zs::GameObject& camera = control->gameObject();
    MouseLookComponent = camera.GetComponent<SmoothMouseLook>();
    IronsightsComponent = camera.GetComponent<Ironsights>();
    if (!weaponCameraObj) weaponCameraObj = &camera;
    if (zs::GameObject* holder = control->weaponObj.get()) {
      PlayerWeaponsComponent = holder->GetComponent<PlayerWeapons>();
      WeaponEffectsComponent = holder->GetComponent<WeaponEffects>();
      WeaponPivotComponent = holder->GetComponent<WeaponPivot>();
    }
  }
  std::vector<zs::AudioSource*> sources;
  gameObject().GetComponents(sources);
  // The order of the audio sources on the object matters: the first plays voice and effects, the
  // second the hit marker. With one source the hit marker stays silent.
  if (!sources.empty()) otherfx = sources[0];
  if (sources.size() > 1) hitmarkfx = sources[1];
  PainFadeComponent = ComponentOf<PainFade>(painFadeObj);
  if (zs::GameObject* pain = painFadeObj.get()) {
    pain->SetActive(true);
    // The image's own colour replaces PainColor, so the tint of pain flashes is set on that image
    // whenever it exists.
    if (auto* image = pain->GetComponent<zs::Image>()) PainColor = image->color;
    pain->SetActive(false);
  }
  LevelLoadFadeComponent = ComponentOf<LevelLoadFade>(levelLoadFadeObj);
  if (zs::GameObject* hud = hudCanvas.get()) hud->SetActive(true);
  if (zs::GameObject* manager = zs::GameObject::Find("NPC Manager")) {
    const zs::TypeInfo* registry = zs::TypeRegistry::Find("NPCRegistry");
    if (registry) NPCRegistryComponent = manager->GetComponent(*registry);
  }

  zs::Time::set_timeScale(1);
  // BulletTimeStep multiplies this stored step, not the current one, so the scaling does not build
  // up from frame to frame: 0.02 at scale 0.35 gives 0.007 every time.
  initialFixedTime = zs::Time::fixedDeltaTime();
  useReleaseTime = -8;
  for (auto [a, b] : layers::kIgnoredPairs) zs::Physics::IgnoreLayerCollision(a, b, true);
  if (LevelLoadFade* fade = LevelLoadFadeComponent.get())
    fade->FadeAndLoadLevel(zs::Color{0, 0, 0, 1}, 1.5f, true);

  for (auto& help : helpTextObjs) SetActive(help, showHelpText);
  if (zs::Image* crosshair = crosshairImage.get()) {
    crosshair->sprite = aimingReticle ? aimingReticle : crosshair->sprite;
    // CrosshairStep takes its visible alpha from this colour, so the image's alpha at start
    // decides how opaque the crosshair is later, also when it turns red.
    initialReticleColor_ = crosshair->color;
    if (!crosshairEnabled) reticleColor.a = 0;
  }
  if (zs::Image* marker = hitmarkerImage.get()) {
    if (hitmarkerReticle) marker->sprite = hitmarkerReticle;
    marker->set_enabled(false);
  }
  pickupReticleColor.a = 0.95f;

  HealthText1 = ComponentOf<HealthText>(healthUiObj);
  HealthText2 = ComponentOf<HealthText>(healthUiObjShadow);
  HungerText1 = ComponentOf<HungerText>(hungerUiObj);
  HungerText2 = ComponentOf<HungerText>(hungerUiObjShadow);
  ThirstText1 = ComponentOf<ThirstText>(thirstUiObj);
  ThirstText2 = ComponentOf<ThirstText>(thirstUiObjShadow);
  SetHealthTexts();
  for (auto* text : {HungerText1.get(), HungerText2.get()})
    if (text) text->hungerGui = hungerPoints;
  for (auto* text : {ThirstText1.get(), ThirstText2.get()})
    if (text) text->thirstGui = thirstPoints;
  for (auto* obj : {&hungerUiObj, &hungerUiObjShadow}) SetActive(*obj, usePlayerHunger);
  for (auto* obj : {&thirstUiObj, &thirstUiObjShadow}) SetActive(*obj, usePlayerThirst);
  for (auto& show : {&healthUiObj, &healthUiObjShadow}) SetActive(*show, showHealth);

  bool waves = zs::PlayerPrefs::GetInt("Game Type", 0) == 2;
  for (auto& wave : waveUiObjs) SetActive(wave, waves);
}

// The order of the steps matters. The ray sets aimOnZombie_, and AimingStep sets zoomed and
// zoomEndTime_, all before CrosshairStep reads them; zoomDelay is chosen before AimingStep
// measures a press against it. The weapon is fetched anew each frame so that a switch is noticed.
void FPSPlayer::Update() {
  InputControl* input = InputComponent.get();
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  if (PlayerWeapons* weapons = PlayerWeaponsComponent.get())
    WeaponBehaviorComponent = weapons->CurrentWeaponBehaviorComponent;

  // 1. The crosshair turns red on a zombie that has shown itself, and the gun fires by itself as the
  // player's aim assist allows. A ray into the open sky also ends it: otherwise the gun would go on
  // firing at nothing.
  if (zs::GameObject* eye = weaponCameraObj.get()) {
    zs::RaycastHit hit;
    zs::GameObject* zombie = nullptr;
    if (zs::Physics::Raycast(eye->transform().position(), eye->transform().forward(), hit, zs::Mathf::kInfinity,
                             static_cast<int>(layers::kAll))) {
      // The zombie itself, not the body part: the ray strikes a ragdoll bone ("Flesh") and wanders over
      // the parts while the zombie moves, but only the zombie's own object shows that it has appeared.
      if (zs::Transform* struck = hit.transform()) {
        AI* brain = struck->gameObject().GetComponentInParent<AI>();
        zs::GameObject& owner = brain ? brain->gameObject() : struck->gameObject();
        if (owner.CompareTag(tags::kShownZombie)) zombie = &owner;
      }
    }
    aimOnZombie_ = zombie != nullptr;
    WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    // AimAssistFires stands first so that it runs even when the weapon refuses the trigger: it
    // also keeps the rest timer. Behind the weapon's test it would miss a change of zombie during
    // the refusal.
    isFiring = AimAssistFires(zombie) && (!weapon || weapon->WantsTriggerPull());
    if (zs::Image* crosshair = crosshairImage.get(); crosshair && crossHairSprites.size() >= 2)
      crosshair->sprite = crossHairSprites[aimOnZombie_ ? 1 : 0];
  }

  // 2. Pause: the level's pause screen when the scene has one, else the time scale alone; a
  // screen over the level takes the press for itself.
  if (input && input->pausePress && !ScreenOverGame()) {
    if (zs::GameObject* ui = pauseUiObj.get()) {
      ui->SendMessage(zs::Time::timeScale() > 0 ? "pause" : "resume");
    } else if (pauseHidesCursor) {
      if (zs::Time::timeScale() > 0) {
        // Keeping the old scale lets a pause during bullet time resume at, say, 0.35 instead of
        // jumping to 1. BulletTimeStep leaves a scale of 0 alone, so it does not undo the pause.
        pauseTime = zs::Time::timeScale();
        zs::Time::set_timeScale(0);
        paused = true;
      } else {
        zs::Time::set_timeScale(pauseTime);
        paused = false;
      }
    }
  }

  // 3. Bullet time.
  if (allowBulletTime) {
    if (input && input->bulletTimePress) {
      bulletTimeActive = !bulletTimeActive;
      // The multiplier is held at 1 or more, so bullet time cannot slow the walker further: a
      // sloMoMoveSpeed of 2 gives 2, while 0.5 gives 1.
      if (walker) walker->moveSpeedMult = bulletTimeActive ? std::max(sloMoMoveSpeed, 1.0f) : 1.0f;
    }
    BulletTimeStep();
  }

  // 4. The aiming view's zoom mode decides how long a press may last.
  if (Ironsights* sights = IronsightsComponent.get())
    zoomDelay = sights->zoomMode == zoomType::hold ? 0.0f : sights->zoomMode == zoomType::toggle ? 999.0f : 0.4f;

  // 5. Regeneration.
  float now = zs::Time::time();
  // Each hit pushes regeneration back. With a delay of 7, damage at time 40 holds it until after
  // 47; then a rate of 25 restores 25 points per second of game time.
  if (regenerateHealth && hitPoints < maxRegenHealth && timeLastDamaged + healthRegenDelay < now)
    HealPlayer(healthRegenRate * zs::Time::deltaTime(), false);

  // 6. Hunger and thirst.
  Vital(usePlayerHunger, hungerPoints, maxHungerPoints, hungerInterval, lastHungerTime, starveInterval, starveDmgAmt,
        lastStarveTime, true);
  Vital(usePlayerThirst, thirstPoints, maxThirstPoints, thirstInterval, lastThirstTime, thirstDmgInterval, thirstDmgAmt,
        lastThirstDmgTime, false);

  // 7. Aiming and the hit marker; 8. the crosshair.
  AimingStep();
  UpdateHitmarker();
  CrosshairStep();
}

void FPSPlayer::LateUpdate() {
  // The alpha is forced every frame, so a different alpha set on hitmarkerColor elsewhere does not
  // last.
  hitmarkerColor.a = 0.7f;
  if (zs::Image* marker = hitmarkerImage.get()) marker->color = hitmarkerColor;
}

// ---- Per-frame steps ----

void FPSPlayer::BulletTimeStep() {
  float scale = zs::Time::timeScale();
  for (auto* source : {otherfx.get(), hitmarkfx.get()})
    if (source) source->pitch = scale;
  // The tint is updated before the early return below, because at scale 0 it has to switch itself
  // off for the pause.
  SlowMotionTintStep(scale);
  // At scale 0 the easing below would start a paused game again, and during a restart it would
  // pull time away from the full speed that RestartMap has set.
  if (scale <= 0 || restarting) return;
  zs::Time::set_fixedDeltaTime(initialFixedTime * scale);
  float step = 3 * zs::Time::deltaTime();
  if (!bulletTimeActive) {
    // The two flags make each sound play once per change. This branch also resets the walk speed,
    // which is needed when ActivateBulletTime or Die ends the slow motion, as neither touches the
    // multiplier.
    if (!bullettimefxstate_) {
      PlayOneShotOn(otherfx, exitBulletTimeFx);
      bullettimefxstate_ = true;
      enterfxstate_ = false;
      if (FPSRigidBodyWalker* walker = FPSWalkerComponent.get()) walker->moveSpeedMult = 1;
    }
    float next = zs::Mathf::MoveTowards(scale, 1, step);
    // The last stretch snaps to full speed: 0.96 becomes exactly 1, while 0.94 keeps easing.
    zs::Time::set_timeScale(std::fabs(next - 1) < 0.05f ? 1.0f : next);
  } else {
    if (!enterfxstate_) {
      PlayOneShotOn(otherfx, enterBulletTimeFx);
      enterfxstate_ = true;
      bullettimefxstate_ = false;
    }
    zs::Time::set_timeScale(zs::Mathf::MoveTowards(scale, bulletTimeSpeed, step));
  }
}

bool FPSPlayer::AimAssistFires(zs::GameObject* zombie) {
  const PlayerOptions& options = CurrentOptions();
  float now = zs::Time::time();
  // The rest timer restarts on any change of target, including to none, before the options are
  // read. With a rest of 0.5, a zombie aimed at from time 10 is fired on from 10.5, and one frame
  // off it starts the wait again.
  if (zombie != restZombie_.get()) {
    restZombie_ = zombie;
    restStart_ = now;
  }
  if (!zombie) return false;
  switch (options.aimAssist) {
    case AimAssist::Off: return false;
    case AimAssist::On: return true;
    case AimAssist::AfterRest: return now - restStart_ >= options.aimAssistRest;
  }
  return true;
}

void FPSPlayer::SlowMotionTintStep(float timeScale) {
  zs::Image* tint = slowMotionTintImage.get();
  if (!tint) return;
  // How deep the slow motion has sunk: 0 at full speed, 1 at bullet-time speed.
  float depth = bulletTimeSpeed < 1 ? zs::Mathf::Clamp01((1 - timeScale) / (1 - bulletTimeSpeed)) : 0.0f;
  if (timeScale <= 0) depth = 0;  // a paused game is not slow motion
  // Halfway down, at scale 0.675 with bulletTimeSpeed 0.35, depth is 0.325 / 0.65 = 0.5; a tint
  // alpha of 0.6 and a full overlay option then give 0.3.
  float alpha = slowMotionTintColor.a * depth * zs::Mathf::Clamp01(CurrentOptions().slowMotionOverlay);
  tint->color = zs::Color{slowMotionTintColor.r, slowMotionTintColor.g, slowMotionTintColor.b, alpha};
  tint->set_enabled(alpha > 0);
}

void FPSPlayer::AimingStep() {
  InputControl* input = InputComponent.get();
  WeaponBehavior* weapon = WeaponBehaviorComponent.get();
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  Ironsights* sights = IronsightsComponent.get();
  if (!input) return;
  float now = zs::Time::time();
  bool reloading = sights && sights->reloading;
  bool proneMoving = walker && walker->proneMove;
  // A press flips aiming, and the release decides whether it stays. With zoomDelay 0.4 a short tap
  // leaves the aim on and a longer hold ends it on release; 0 ends it after any hold, and 999 in
  // practice keeps it until the next press.
  if (input->zoomPress) {
    zoomPressTime_ = now;
    bool hidden = walker && walker->hideWeapon;
    if (weapon && weapon->canZoom && !blockState && !reloading && !proneMoving && !hidden) {
      zoomed = !zoomed;
      if (!zoomed) zoomEndTime_ = now;
    }
  }
  if (!input->zoomHold && zoomPressTime_ > -16) {
    // The press is measured in game time, so the limit shrinks with the time scale to feel the
    // same to the hand: at 0.35, 0.4 becomes 0.14 game seconds.
    if (now - zoomPressTime_ > zoomDelay * zs::Time::timeScale() && zoomed) {
      zoomed = false;
      zoomEndTime_ = now;
    }
    // -16 marks the release as handled, so this block runs once per press. Clearing blockState
    // here allows the next press to raise the aim again.
    zoomPressTime_ = -16;
    blockState = false;
  }
  // Crawling drops the aim even while the button is held, and only a fresh press brings it back.
  if (proneMoving && zoomed) {
    zoomed = false;
    zoomEndTime_ = now;
  }
}

void FPSPlayer::CrosshairStep() {
  zs::Image* crosshair = crosshairImage.get();
  if (!crosshair) return;
  WeaponBehavior* weapon = WeaponBehaviorComponent.get();
  Ironsights* sights = IronsightsComponent.get();
  float now = zs::Time::time();
  bool armed = weapon && !weapon->unarmed;
  bool hideForAim = zoomed && armed && !weapon->showZoomedCrosshair;
  // The crosshair stays hidden for 0.2 seconds after aiming ends. zoomEndTime_ starts at -16 so
  // that this wait does not apply at the start of a level.
  bool hidden = (sights && sights->reloading) || hideForAim || now < zoomEndTime_ + 0.2f;
  crosshair->set_enabled(!hidden);
  zs::Color color = aimOnZombie_ ? aimOnZombieColor : reticleColor;
  bool shows = crosshairEnabled && (!weapon || weapon->showAimingCrosshair);
  // Visibility is carried by the alpha here, apart from the enabled flag, so the alpha of
  // aimOnZombieColor or reticleColor has no effect in this step.
  color.a = shows ? initialReticleColor_.a : 0.0f;
  crosshair->color = color;
}

// Shared by hunger and thirst, with the caller's fields passed by reference. Points climb by 1 per
// interval, and at the maximum they cost health: with the defaults, 5 points every 3 seconds.
// lastTime is not written here, because UpdateHunger and UpdateThirst restart their own interval.
void FPSPlayer::Vital(bool use, float& points, float maxPoints, float interval, float& lastTime, float dmgInterval,
                      float dmgAmt, float& lastDmgTime, bool hunger) {
  zs::Ref<zs::GameObject>& text = hunger ? hungerUiObj : thirstUiObj;
  zs::Ref<zs::GameObject>& shadow = hunger ? hungerUiObjShadow : thirstUiObjShadow;
  SetActive(text, use);
  SetActive(shadow, use);
  if (!use) return;
  float now = zs::Time::time();
  if (lastTime + interval < now) hunger ? UpdateHunger(1) : UpdateThirst(1);
  // The exact comparison works because the update methods clamp to this same maximum, so a full
  // need equals it precisely.
  if (points == maxPoints && lastDmgTime + dmgInterval < now && hitPoints > 0) {
    HealPlayer(dmgAmt, true);
    PainFlash(PainColor);
    // HealPlayer lowers health but does not check for death, so the caller has to.
    if (hitPoints < 1) Die();
    timeLastDamaged = lastDmgTime = now;
  }
}

// ---- Operations ----

void FPSPlayer::SetHealthTexts() {
  float shown = zs::Mathf::Round(hitPoints);
  for (auto* text : {HealthText1.get(), HealthText2.get()})
    if (text) text->healthGui = shown;
}

void FPSPlayer::PainFlash(zs::Color color) {
  zs::GameObject* pain = painFadeObj.get();
  PainFade* fade = PainFadeComponent.get();
  float strength = zs::Mathf::Clamp01(CurrentOptions().painFlash);
  if (!pain || !fade || strength <= 0) return;
  color.a *= strength;
  pain->SetActive(true);
  // The running fade is stopped by name first, so a quick second hit starts a new flash instead of
  // leaving two fades running together.
  fade->StopCoroutine("FadeIn");
  fade->StartCoroutine(fade->FadeIn(color, 0.75f), "FadeIn");
}

// The order matters: a block reduces the damage first, then health drops, and the sounds and the
// camera kick are chosen from the results. Die comes last, after the feedback. A player already
// below 1 point takes nothing more.
void FPSPlayer::ApplyDamage(float damage, zs::Transform* attacker, bool isMeleeAttack) {
  if (hitPoints < 1.0f) {
    if (!showHpUnderZero) hitPoints = 0;
    return;
  }
  float now = zs::Time::time();
  WeaponBehavior* weapon = WeaponBehaviorComponent.get();
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  if (attacker && weapon && weapon->zoomIsBlock && weapon->blockDefenseAmt > 0 && zoomed &&
      (!weapon->onlyBlockMelee || isMeleeAttack) && weapon->shootStartTime + weapon->fireRate < now) {
    zs::Vector3 toAttacker = attacker->position() - transform().position();
    float length = glm::length(toAttacker);
    zs::Vector3 facing = weaponCameraObj ? weaponCameraObj->transform().forward() : transform().forward();
    blockAngle = length > 0 ? glm::dot(toAttacker / length, facing) : 0;
    // blockAngle is a cosine, so a larger blockCoverage means a narrower shield: 0.5 covers 60
    // degrees to each side of the view. An attacker at the player's exact position counts as 0.
    if (blockAngle > weapon->blockCoverage) {
      PlayOneShotOn(otherfx, weapon->blockSound);
      // With blockDefenseAmt 0.75, a hit of 20 goes on as 5.
      damage *= 1 - weapon->blockDefenseAmt;
      blockState = true;
    }
  }
  timeLastDamaged = now;
  // An invulnerable player still gets the flash, sounds and kick below.
  if (!invulnerable) hitPoints -= damage;
  SetHealthTexts();
  if (!blockState) {
    painFadeColor = PainColor;
    painFadeColor.a += zs::Random::Range(0.0f, 0.1f);
    PainFlash(painFadeColor);
  }
  if (walker && walker->holdingBreath && now > gotHitTimer && painDrown) {
    PlayOneShotOn(otherfx, painDrown);
    gotHitTimer = now + zs::Random::Range(0.5f, 0.75f);
  } else if (!blockState && now > gotHitTimer && painBig && painLittle) {
    // Health is already reduced here, so a hit of 10 from 45 leaves 35 and plays the big sound.
    // Both kinds of pain sound share gotHitTimer, which keeps them at least half a second apart.
    PlayOneShotOn(otherfx, damage > 30 || hitPoints < 40 ? painBig : painLittle);
    gotHitTimer = now + zs::Random::Range(0.5f, 0.75f);
  }
  CameraControl* control = CameraControlComponent.get();
  if (control && !control->thirdPersonActive && weaponCameraObj) {
    auto kick = [] {
      int v = zs::Random::Range(-100, 101);
      // Small values are pushed out to 50 either way, so a kick is either 0 or at least 50 degrees
      // before blending.
      return v >= 1 && v <= 49 ? 50 : v <= -1 && v >= -49 ? -50 : v;
    };
    float first = static_cast<float>(kick()), second = static_cast<float>(kick());
    zs::Transform& cam = weaponCameraObj->transform();
    zs::Quaternion target = zs::Quat::Euler(cam.localEulerAngles() - zs::Vector3{first, second, 0});
    float blend = damage / (painScreenKickAmt * 10);
    if (zoomed && weapon && !weapon->zoomIsBlock) blend /= 3;
    if (blockState) blend = 0.025f;
    // The blend is the share of the way to the kicked angle, capped at 0.15 before the player's
    // option scales it. A blocked hit at 0.025 with the option at 0.5 turns the view by 0.0125 of
    // the way.
    blend = zs::Mathf::Clamp(blend, 0.0f, 0.15f) * zs::Mathf::Clamp01(CurrentOptions().cameraKick);
    if (blend > 0) cam.set_localRotation(zs::Quat::Slerp(cam.localRotation(), target, blend));
  }
  // When hits cancel the block, blockState stays set and AimingStep refuses to aim until a press
  // has been released. Otherwise it is cleared at once, so the next hit is judged afresh.
  if (weapon && weapon->zoomIsBlock) {
    if (weapon->hitCancelsBlock)
      zoomed = false;
    else
      blockState = false;
  }
  if (hitPoints < 1) Die();
}

// The dead are not healed, and a negative amount counts only with isHungryThirsty set. Healing is
// cut at the maximum: 190 plus 25 gives 200.
void FPSPlayer::HealPlayer(float healAmt, bool isHungryThirsty) {
  if (hitPoints < 1) return;
  if (hitPoints + healAmt > maximumHitPoints)
    hitPoints = maximumHitPoints;
  else if (healAmt >= 0 || isHungryThirsty)
    hitPoints += healAmt;
  SetHealthTexts();
}

void FPSPlayer::Die() {
  if (deadHandled_) return;  // the fade into the level's end starts once
  deadHandled_ = true;
  // With the flag cleared, BulletTimeStep eases time back to full speed during the fade.
  bulletTimeActive = false;
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  PlayOneShotOn(otherfx, walker && walker->drowning ? dieDrown : die);
  if (walker) {
    walker->inputX = walker->inputY = 0;
    walker->cancelSprint = true;
  }
  if (LevelLoadFade* fade = LevelLoadFadeComponent.get()) {
    fade->StopAllCoroutines();
    fade->FadeAndLoadLevel(zs::Color{0, 0, 0, 1}, 1.2f, false);
  }
}

void FPSPlayer::RestartMap() {
  // The scale is set directly because `restarting` keeps BulletTimeStep from changing it
  // afterwards.
  zs::Time::set_timeScale(1);
  if (LevelLoadFade* fade = LevelLoadFadeComponent.get()) {
    fade->StopAllCoroutines();
    fade->FadeAndLoadLevel(zs::Color{0, 0, 0, 1}, 1.2f, false);
  }
  restarting = true;
  if (FPSRigidBodyWalker* walker = FPSWalkerComponent.get()) {
    walker->inputX = walker->inputY = 0;
    walker->cancelSprint = true;
  }
  if (WeaponBehavior* weapon = WeaponBehaviorComponent.get()) weapon->shooting = false;
}

zs::Routine FPSPlayer::ActivateBulletTime(float duration) {
  if (bulletTimeActive) co_return;
  bulletTimeActive = true;
  // The end is checked every 0.1 seconds, so it can come slightly late. Counted in game time, 2
  // seconds at a scale of 0.35 last about 5.7 real seconds.
  float start = zs::Time::time();
  while (zs::Time::time() <= start + duration) co_await zs::WaitForSeconds(0.1f);
  bulletTimeActive = false;
}

// Clearing the state lets UpdateHitmarker play its sound again for a hit that lands while the last
// marker is still showing.
void FPSPlayer::UpdateHitTime() {
  hitTime = zs::Time::time();
  hitMarkerState = false;
}

namespace {

// Hunger and thirst: the new points, shown rounded in both texts, the first text coloured by need.
template <class TextT, class Gui>
void ShowNeed(float points, const zs::Ref<TextT>& text, const zs::Ref<TextT>& shadow, Gui gui) {
  float shown = zs::Mathf::Round(points);
  for (TextT* t : {text.get(), shadow.get()})
    if (t) t->*gui = shown;
  // More points mean more need: 60 keeps the text's own colour, 80 is yellow and 90 red. The
  // unrounded value decides, so 65.4 reads as 65 but is already yellow.
  if (TextT* t = text.get())
    if (auto* label = t->template GetComponent<zs::Text>())
      label->color = points <= 65   ? t->textColor
                     : points <= 85 ? zs::Color{1, 0.92f, 0.016f, 1}
                                    : zs::Color{1, 0, 0, 1};
}

}  // namespace

// A positive amount makes the player hungrier and a negative one feeds. Any call restarts the
// interval, so eating also delays the next point.
void FPSPlayer::UpdateHunger(float hungerAmt) {
  if (hitPoints < 1) return;
  hungerPoints = zs::Mathf::Clamp(std::min(hungerPoints + hungerAmt, maxHungerPoints), 0.0f, maxHungerPoints);
  ShowNeed(hungerPoints, HungerText1, HungerText2, &HungerText::hungerGui);
  lastHungerTime = zs::Time::time();
}

// Works as UpdateHunger does, on the thirst fields and their own timer.
void FPSPlayer::UpdateThirst(float thirstAmt) {
  if (hitPoints < 1) return;
  thirstPoints = zs::Mathf::Clamp(std::min(thirstPoints + thirstAmt, maxThirstPoints), 0.0f, maxThirstPoints);
  ShowNeed(thirstPoints, ThirstText1, ThirstText2, &ThirstText::thirstGui);
  lastThirstTime = zs::Time::time();
}

void FPSPlayer::UpdateReticle(bool reticleType) {
  zs::Image* crosshair = crosshairImage.get();
  if (!crosshair) return;
  crosshair->sprite = reticleType ? aimingReticle : pickupReticle;
  // Red for a zombie wins over both reticle colours, matching the choice CrosshairStep makes each
  // frame.
  crosshair->color = aimOnZombie_ ? aimOnZombieColor : reticleType ? reticleColor : pickupReticleColor;
}

void FPSPlayer::UpdateHitmarker() {
  zs::Image* marker = hitmarkerImage.get();
  float now = zs::Time::time();
  WeaponBehavior* weapon = WeaponBehaviorComponent.get();
  // Melee weapons and melee strikes show no marker.
  bool gun = weapon && weapon->meleeSwingDelay == 0 && !weapon->meleeActive;
  if (now < hitTime + 0.3f) {
    if (!hitMarkerState && gun) {
      if (marker) marker->set_enabled(true);
      PlayOneShotOn(hitmarkfx, hitMarker);
      // Set after the sound so that it plays once per hit, while the marker stays up until 0.3
      // seconds after hitTime.
      hitMarkerState = true;
    }
  } else if (hitMarkerState || (marker && marker->enabled())) {
    hitMarkerState = false;
    if (marker) marker->set_enabled(false);
  }
}

}  // namespace game
