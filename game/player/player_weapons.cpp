/*
 * Keeps the player's weapon slots and moves the player from one weapon to another. Start finds the
 * rig's components, numbers the slots and brings out the first weapon. Update turns the input
 * snapshot into drops and slot choices, which go through Select to the SelectWeapon routine. That
 * routine stamps switchTime, from which Update derives the switching flag that blocks further
 * changes. DropWeapon can leave the dropWeapon flag set, which asks Update to choose a
 * replacement.
 */
#include "game/player/player_weapons.h"

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/player_prefs.h"
#include "game/common/scene_objects.h"
#include "game/player/camera_control.h"
#include "game/player/camera_rig.h"
#include "game/player/fps_player.h"
#include "game/player/fps_rigid_body_walker.h"
#include "game/player/input_control.h"
#include "game/player/weapon_behavior.h"

namespace game {

ZS_REGISTER_COMPONENT(PlayerWeapons)

void PlayerWeapons::Reflect(zs::TypeInfo& t) {
  AddFieldGroup<PlayerWeapons, PlayerWeaponsRig>(t);
  AddFieldGroup<PlayerWeapons, PlayerWeaponsSlots>(t);
  AddFieldGroup<PlayerWeapons, PlayerWeaponsSwitching>(t);
}

namespace {

constexpr float kSwitchSeconds = 0.87f;     // a switch blocks firing, reloading and further changes this long
constexpr float kInstantSwitchSeconds = 2;  // the level's first seconds: switches go at once
constexpr float kSilentSeconds = 1;         // and make no change sound

zs::Animator* AnimatorOf(WeaponBehavior* weapon) { return weapon ? weapon->GetComponent<zs::Animator>() : nullptr; }

// Does nothing without an animator or controller, so callers can pass a lookup's result unchecked.
void Trigger(zs::Animator* animator, const char* name) {
  if (animator && animator->controller) animator->SetTrigger(name);
}

}  // namespace

// Gives null for an index out of range, an empty slot or an object without a WeaponBehavior, so
// callers need only test the pointer.
WeaponBehavior* PlayerWeapons::Slot(int index) const {
  if (index < 0 || index >= SlotCount()) return nullptr;
  zs::GameObject* slot = weaponOrder[static_cast<std::size_t>(index)].get();
  return slot ? slot->GetComponent<WeaponBehavior>() : nullptr;
}

void PlayerWeapons::SetHudExtras(bool shown) {
  SetActive(img_plus, shown);
  SetActive(bullet_bsar, shown);
}

// ---- Lifecycle ----

void PlayerWeapons::Start() {
  count = 0;
  CameraControl* control = MainCameraControl();
  // The camera comes first because it supplies playerObj, through which the player's components
  // are found below.
  if (control) {
    CameraControlComponent = control;
    playerObj = control->playerObj;
    cameraObj = &control->gameObject();
    IronsightsComponent = control->GetComponent<Ironsights>();
    CameraAnimatorComponent = control->GetComponent<zs::Animator>();
  }
  if (zs::GameObject* player = playerObj.get()) {
    InputComponent = player->GetComponent<InputControl>();
    FPSWalkerComponent = player->GetComponent<FPSRigidBodyWalker>();
    FPSPlayerComponent = player->GetComponent<FPSPlayer>();
    aSource = &player->AddComponent<zs::AudioSource>();
    aSource->playOnAwake = false;
    aSource->spatialBlend = 0;
  }
  // A rig without slots keeps the weapon its scene names.
  if (WeaponBehavior* first = Slot(firstWeapon)) CurrentWeaponBehaviorComponent = first;
  std::vector<zs::AudioSource*> sources;
  gameObject().GetComponents(sources);
  // The second audio source on this object is the one that Update pauses and DropWeapon stops;
  // with fewer than two, those steps are skipped.
  if (sources.size() > 1) secondSource_ = sources[1];
  std::vector<WeaponBehavior*> found;
  gameObject().GetComponentsInChildren(found, true);
  weaponBehaviors.assign(found.begin(), found.end());
  for (int i = 0; i < SlotCount(); ++i)
    if (WeaponBehavior* weapon = Slot(i)) weapon->weaponNumber = i;
  // Without an owned first weapon the level starts on slot 0 with the HUD extras hidden.
  WeaponBehavior* first = Slot(firstWeapon);
  if (first && first->haveWeapon) {
    StartCoroutine(SelectWeapon(firstWeapon, false, false), "SelectWeapon");
  } else {
    StartCoroutine(SelectWeapon(0, false, false), "SelectWeapon");
    SetHudExtras(false);
  }
  // Done before the count below, because the backup weapon must not be part of totalWeapons.
  if (WeaponBehavior* backup = Slot(backupWeapon)) {
    backup->droppable = false;
    backup->addsToTotalWeaps = false;
  }
  UpdateTotalWeapons();
}

// Tells whether Update must ignore weapon input this frame. Shooting blocks only a living player,
// so a gun still firing at death doesn't hold up the death drop.
bool PlayerWeapons::ChangesBlocked() const {
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  InputControl* input = InputComponent.get();
  WeaponBehavior* current = CurrentWeaponBehaviorComponent.get();
  FPSPlayer* player = FPSPlayerComponent.get();
  bool alive = player && player->hitPoints >= 1;
  return zs::Time::timeSinceLevelLoad() < kInstantSwitchSeconds || zs::Time::timeScale() == 0 ||
         (walker && walker->sprintActive && !walker->grounded) || switching || (input && input->toggleCameraHold) ||
         (current && current->shooting && alive) || (walker && walker->holdingObject);
}

// Walks the ring of slots from `from` in the direction of step and returns the first owned one
// that takes part in cycling, or -1. It stops before coming back to `from`.
int PlayerWeapons::NextOwned(int from, int step, bool skipBackup) const {
  int n = SlotCount();
  for (int k = 1; k < n; ++k) {
    // The second modulo brings negative results into range: with 10 slots, from 0 with step -1
    // gives -1, then 9.
    int i = ((from + step * k) % n + n) % n;
    WeaponBehavior* weapon = Slot(i);
    if (!weapon || !weapon->haveWeapon || !weapon->cycleSelect || i == currentWeapon) continue;
    if (skipBackup && i == backupWeapon) continue;
    return i;
  }
  return -1;
}

// Stops a running switch first, so that two routines never activate different weapons at once. The
// name must match the one used in Start. ChangesBlocked isn't consulted here; that is up to the
// caller.
void PlayerWeapons::Select(int index) {
  StopCoroutine("SelectWeapon");
  StartCoroutine(SelectWeapon(index, false, false), "SelectWeapon");
}

void PlayerWeapons::Update() {
  InputControl* input = InputComponent.get();
  FPSPlayer* player = FPSPlayerComponent.get();
  float now = zs::Time::time();
  if (input && !ChangesBlocked()) {
    bool handled = false;
    if (sprintSwitching) handled = true;
    WeaponBehavior* current = CurrentWeaponBehaviorComponent.get();
    FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
    // A drop doesn't set handled, so the selection code below can choose the replacement in the
    // same frame.
    if (!handled && input->dropPress && currentWeapon != 0 && !pullGrenadeState && !(walker && walker->sprintActive) &&
        current && current->droppable && !current->dropWillDupe)
      DropWeapon(currentWeapon);
    // Runs once per death, and waits until changes are no longer blocked.
    if (!handled && player && player->hitPoints < 1 && !deadState_) {
      deadState_ = true;
      if (current) {
        current->droppable = true;
        SetActive(current->muzzleFlash, false);
      }
      // Must be set before the drop, since it makes DropWeapon go to slot 0 and not to another
      // gun.
      deadDropped = true;
      DropWeapon(currentWeapon);
      handled = true;
    }
    if (!handled) {
      // A pending drop counts as a press of next, and next wins over previous when both are set.
      bool next = input->selectNextPress || input->mouseWheel > 0.01f || (dropWeapon && totalWeapons > 0);
      bool prev = input->selectPrevPress || input->mouseWheel < -0.01f;
      if (next || prev) {
        int target = NextOwned(currentWeapon, next ? 1 : -1, dropWeapon);
        if (target >= 0) Select(target);
        // Cleared even when no slot was found, so the request isn't repeated each frame.
        dropWeapon = false;
      } else if (!input->holsterPress) {
        for (int k = 1; k <= 9; ++k)
          if (input->SelectWeapPress(k)) {
            if (k < SlotCount() && k != currentWeapon) Select(k);
            // Only the lowest pressed number counts.
            break;
          }
      }
    }
  }
  // Worked out after the input, so a switch begun above blocks from the next frame: a switchTime
  // of 10 blocks until 10.87.
  switching = now < switchTime + kSwitchSeconds;
  if (displayingGrenade && now > grenDisplayTime + 2) displayingGrenade = false;
  sprintSwitching = now < sprintSwitchTime + 0.44f;
  if (zs::AudioSource* second = secondSource_.get()) {
    // audioPaused remembers the state, so Pause and UnPause are each called once per change of
    // time scale.
    if (zs::Time::timeScale() == 0 && !audioPaused) {
      second->Pause();
      audioPaused = true;
    } else if (zs::Time::timeScale() > 0 && audioPaused) {
      second->UnPause();
      audioPaused = false;
    }
  }
}

// ---- Operations ----

void PlayerWeapons::gun_change() {
  if (count == 0) {
    SetHudExtras(true);
    count = 1;
    Select(1);
    return;
  }
  while (count >= 1 && count <= 5) {
    ++count;
    if (zs::PlayerPrefs::GetInt(fmt::format("BuyItem{}", count), 0) == 1) {
      Select(count);
      return;
    }
  }
  count = 0;
  Select(0);
  SetHudExtras(false);
}

// Works in two halves around a 0.2 s wait: first the outgoing weapon is quieted and lowered, then
// the slots are swapped. If it is stopped during the wait, the current weapon is still the
// outgoing one, and the next switch puts that away. The index should name a filled slot, because
// the current weapon changes only when one is found.
zs::Routine PlayerWeapons::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
  WeaponBehavior* outgoing = CurrentWeaponBehaviorComponent.get();
  WeaponObjAnimatorComponent = AnimatorOf(outgoing);
  dropWeapon = false;
  if (index != 0)
    if (WeaponBehavior* hands = Slot(0)) hands->haveWeapon = false;
  if (FPSPlayer* player = FPSPlayerComponent.get()) player->zoomed = false;
  if (outgoing) {
    SetActive(outgoing->muzzleLightObj, false);
    // Weapons that don't load by magazine get their animation and round counter reset when a
    // reload is cut short.
    if (!outgoing->IsMagazineWeapon() && outgoing->reloading()) {
      Trigger(AnimatorOf(outgoing), "Neutral");
      outgoing->bulletsReloaded = 0;
    }
    outgoing->set_reloading(false);
    // Otherwise the reload could carry on after the weapon is put away.
    outgoing->StopCoroutine("Reload");
  }
  switchTime = zs::Time::time();
  float sinceLoad = zs::Time::timeSinceLevelLoad();
  if (sinceLoad > kSilentSeconds) {
    if (!offhandThrowActive && !displayingGrenade)
      if (zs::AudioSource* source = aSource.get(); source && changesnd) source->PlayOneShot(changesnd);
    Trigger(CameraAnimatorComponent.get(), "CamSwitch");
  }
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // Taken before the wait, so that both halves of the switch use the same pose.
  bool sprintPose = walker && (walker->canRun || walker->proneMove);
  if (outgoing && outgoing->gameObject().activeInHierarchy())
    Trigger(AnimatorOf(outgoing), sprintPose ? "SprintBack" : "Switch");
  // Early in the level there is no wait, and the swap completes in one go.
  bool waits = sinceLoad > kInstantSwitchSeconds;
  if (waits) {
    // Lowers the view model during the wait, further for vertical weapons; the second half sets it
    // back to 0.
    if (Ironsights* sights = IronsightsComponent.get(); sights && !isOffhandThrow)
      sights->switchMove = outgoing && outgoing->verticalWeapon ? -1.2f : -0.4f;
    co_await zs::WaitForSeconds(0.2f);
  }
  for (int i = 0; i < SlotCount(); ++i) {
    WeaponBehavior* weapon = Slot(i);
    if (!weapon) continue;
    zs::GameObject& obj = weapon->gameObject();
    if (i == index) {
      CurrentWeaponBehaviorComponent = weapon;
      CurWeaponObjAnimatorComponent = AnimatorOf(weapon);
      if (Ironsights* sights = IronsightsComponent.get()) {
        sights->gunObj = &obj;
        sights->WeaponBehaviorComponent = weapon;
      }
      if (FPSPlayer* player = FPSPlayerComponent.get()) player->WeaponBehaviorComponent = weapon;
      obj.SetActive(true);
      // Shortens the block after an offhand throw from 0.87 s to 0.37 s, counted from the start of
      // the switch.
      if (endOffhandThrow) switchTime -= 0.5f;
      // Called with the object active, while currentWeapon still holds the old index.
      weapon->InitializeWeapon();
      currentWeapon = index;
      if (!waits) {
        Trigger(AnimatorOf(weapon), "IdleForward");
      } else {
        if (Ironsights* sights = IronsightsComponent.get()) sights->switchMove = 0;
        Trigger(AnimatorOf(weapon), sprintPose ? "SprintBack" : "SwitchReverse");
      }
    } else {
      // The trigger must come before the object is deactivated.
      if (obj.activeSelf()) Trigger(AnimatorOf(weapon), "SprintBack");
      obj.SetActive(false);
    }
  }
}

// Counts from slot 1, so slot 0 is left out, as are weapons with addsToTotalWeaps off.
void PlayerWeapons::UpdateTotalWeapons() {
  totalWeapons = 0;
  for (int i = 1; i < SlotCount(); ++i)
    if (WeaponBehavior* weapon = Slot(i); weapon && weapon->haveWeapon && weapon->addsToTotalWeaps) ++totalWeapons;
}

// Takes the weapon from the player, throws a copy into the scene and settles what comes next.
// Owning 3 and 5 and dropping 3 leaves a total of 1, so dropWeapon stays set and Update moves on
// to 5. If none remain, the switch is made here.
void PlayerWeapons::DropWeapon(int weapon) {
  WeaponBehavior* dropped = Slot(weapon);
  if (!dropped || !dropped->haveWeapon) return;
  // Cleared before the recount below, which would otherwise include this weapon.
  dropped->haveWeapon = false;
  if (zs::AudioSource* second = secondSource_.get()) second->Stop();
  FPSPlayer* player = FPSPlayerComponent.get();
  bool alive = player && player->hitPoints >= 1;
  // No replacement is requested for slot 0, or for the backup weapon of a living player.
  dropWeapon = !((weapon == backupWeapon && alive) || weapon == 0);
  UpdateTotalWeapons();
  if (FPSRigidBodyWalker* walker = FPSWalkerComponent.get()) walker->dropTime = zs::Time::time();
  if (zs::GameObject* drop = dropped->weaponDropObj.get(); drop && cameraObj) {
    zs::Transform& cam = cameraObj->transform();
    // Placed 0.6 units ahead of the camera, facing the same way.
    zs::GameObject& copy = zs::Instantiate(*drop, cam.position() + cam.forward() * 0.6f, cam.rotation());
    if (auto* body = copy.GetComponent<zs::Rigidbody>()) {
      // VelocityChange ignores mass, so light and heavy weapons leave at the same speed.
      body->AddForce(cam.forward() * 3.0f, zs::ForceMode::VelocityChange);
      body->set_angularVelocity(zs::Random::insideUnitSphere() * 4.0f);
    }
  }
  if (deadDropped) {
    Select(0);
  } else if (totalWeapons == 0 && weapon != 0 && weapon != backupWeapon) {
    WeaponBehavior* backup = Slot(backupWeapon);
    // The backup needs to be owned and the player to have more than 1 hit point; otherwise slot 0
    // is used.
    Select(backup && backup->haveWeapon && player && player->hitPoints > 1 ? backupWeapon : 0);
  }
}

// Fills each slot that holds a weapon, slot 0 included, then recounts because ownership has
// changed.
void PlayerWeapons::GiveAllWeaponsAndAmmo() {
  for (int i = 0; i < SlotCount(); ++i)
    if (WeaponBehavior* weapon = Slot(i)) {
      weapon->haveWeapon = true;
      weapon->ammo = weapon->maxAmmo;
    }
  UpdateTotalWeapons();
}

}  // namespace game
