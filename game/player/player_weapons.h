#pragma once
// The player's weapon slots on the weapon holder: which gun is in hand, the
// switch from one to another (lower, raise, hand the new one to the rig),
// and the inputs that change weapons — the HUD's gun-change button that
// walks the guns bought in the item shop, next and previous, slot numbers,
// drop, and the death drop.

#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class Ironsights;
class CameraControl;
class WeaponBehavior;

// Rig.
struct PlayerWeaponsRig {
  zs::Ref<zs::GameObject> playerObj, cameraObj;
  zs::Ref<InputControl> InputComponent;
  zs::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  zs::Ref<FPSPlayer> FPSPlayerComponent;
  zs::Ref<Ironsights> IronsightsComponent;
  zs::Ref<CameraControl> CameraControlComponent;
  zs::Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;  // the active weapon
  zs::Ref<zs::Animator> WeaponObjAnimatorComponent, CurWeaponObjAnimatorComponent, CameraAnimatorComponent;
};
BOOST_DESCRIBE_STRUCT(PlayerWeaponsRig, (),
                      (playerObj, cameraObj, InputComponent, FPSWalkerComponent, FPSPlayerComponent,
                       IronsightsComponent, CameraControlComponent, CurrentWeaponBehaviorComponent,
                       WeaponObjAnimatorComponent, CurWeaponObjAnimatorComponent, CameraAnimatorComponent))

// Slots.
struct PlayerWeaponsSlots {
  int firstWeapon = 0;
  int maxWeapons = 10;
  int backupWeapon = 1;
  int grenadeWeapon = 0;
  int totalWeapons = 0;
  int currentWeapon = 0;  // index of the active slot
  int currentGrenade = 0;
  std::vector<zs::Ref<zs::GameObject>> weaponOrder;  // slot 0 is the empty-handed slot
  std::vector<zs::Ref<WeaponBehavior>> weaponBehaviors;
  std::vector<zs::Ref<zs::GameObject>> grenadeOrder;
  zs::Color waterMuzzleFlashColor{0.5f, 0.6f, 1, 1};
};
BOOST_DESCRIBE_STRUCT(PlayerWeaponsSlots, (),
                      (firstWeapon, maxWeapons, backupWeapon, grenadeWeapon, totalWeapons, currentWeapon,
                       currentGrenade, weaponOrder, weaponBehaviors, grenadeOrder, waterMuzzleFlashColor))

// Switching.
struct PlayerWeaponsSwitching {
  float switchTime = -16;
  float sprintSwitchTime = -16;
  bool switching = false;
  bool displayingGrenade = false;
  float grenDisplayTime = -16;
  bool sprintSwitching = false;
  bool proneMove = false;
  bool cameraToggleState = false;
  float cameraToggleTime = -16;
  bool dropWeapon = false;
  bool deadDropped = false;
  std::shared_ptr<zs::AudioClip> changesnd;
  bool audioPaused = false;
  zs::Ref<zs::AudioSource> aSource;  // added to the player object when it starts, for changesnd
  zs::Ref<zs::GameObject> sunLightObj;
  zs::Color shadeColor{0.5f, 0.5f, 0.55f, 1};
  int prevWepToGrenIndex = 0;
  bool pullGrenadeState = false, grenadeThrownState = false, offhandThrowActive = false;
  zs::Ref<WeaponBehavior> GrenadeWeaponBehaviorComponent;
  float shellParentTime = 0.5f, shellDzParentTime = 0.1f, shellBtParentTime = 0.2f;
  zs::Ref<zs::GameObject> img_plus, bullet_bsar;  // HUD extras shown while a gun chosen by the button is active
  zs::Ref<zs::GameObject> reload;
  int count = 0;  // slot reached by the gun-change button
};
BOOST_DESCRIBE_STRUCT(PlayerWeaponsSwitching, (),
                      (switchTime, sprintSwitchTime, switching, displayingGrenade, grenDisplayTime, sprintSwitching,
                       proneMove, cameraToggleState, cameraToggleTime, dropWeapon, deadDropped, changesnd, audioPaused,
                       aSource, sunLightObj, shadeColor, prevWepToGrenIndex, pullGrenadeState, grenadeThrownState,
                       offhandThrowActive, GrenadeWeaponBehaviorComponent, shellParentTime, shellDzParentTime,
                       shellBtParentTime, img_plus, bullet_bsar, reload, count))

class PlayerWeapons : public zs::Behaviour,
                      public PlayerWeaponsRig,
                      public PlayerWeaponsSlots,
                      public PlayerWeaponsSwitching {
  ZS_COMPONENT(PlayerWeapons)

  // ---- Lifecycle ----
  void Start() override;
  void Update() override;

  // ---- Operations ----
  zs::Routine SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow);
  void gun_change();
  void UpdateTotalWeapons();
  void DropWeapon(int weapon);
  void GiveAllWeaponsAndAmmo();

  BOOST_DESCRIBE_CLASS(PlayerWeapons, (PlayerWeaponsRig, PlayerWeaponsSlots, PlayerWeaponsSwitching),
                       (SelectWeapon, gun_change, UpdateTotalWeapons, DropWeapon, GiveAllWeaponsAndAmmo), (), ())

 private:
  WeaponBehavior* Slot(int index) const;
  int SlotCount() const { return static_cast<int>(weaponOrder.size()); }
  void Select(int index);
  bool ChangesBlocked() const;
  int NextOwned(int from, int step, bool skipBackup) const;
  void SetHudExtras(bool shown);
  bool deadState_ = false;
  zs::Ref<zs::AudioSource> secondSource_;  // the holder's second source (the weapons' other sounds)
};

}  // namespace game
