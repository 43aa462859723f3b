#pragma once
// The rest of the camera rig, the least the player's components need of it:
// the iron-sights view (zoom mode, aiming field of view and look speed, the
// weapon's lowering for a switch, the reload flag), the weapon pivot's jump
// and landing motions, and the footsteps by surface.

#include <boost/describe/enum.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace zs {
class Camera;
}

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class SmoothMouseLook;
class WeaponBehavior;
class WeaponPivot;

enum class zoomType { hold, toggle, both };
BOOST_DESCRIBE_ENUM(zoomType, hold, toggle, both)

class Ironsights : public zs::Behaviour {
  ZS_COMPONENT(Ironsights)

  // ---- Fields ----
  zoomType zoomMode = zoomType::both;
  float switchMove = 0;    // how far the weapon is lowered for a switch (−0.4, −1.2 vertical)
  bool reloading = false;  // a reload is under way
  float defaultFov = 65;
  float fovSpeed = 8;  // per second toward the wanted field of view
  float sensitivity = 4;
  zs::Ref<zs::GameObject> gunObj;  // the gun in hand
  zs::Ref<WeaponBehavior> WeaponBehaviorComponent;
  zs::Ref<FPSPlayer> FPSPlayerComponent;
  zs::Ref<zs::GameObject> weaponPivot;      // the weapon holder, lowered by switchMove and moved to the sights
  zs::Vector3 aimOffset{-0.15f, 0.08f, 0};  // holder offset that brings the sights to the centre

  // ---- Lifecycle ----
  void Start() override;
  void LateUpdate() override;

  BOOST_DESCRIBE_CLASS(Ironsights, (),
                       (zoomMode, switchMove, reloading, defaultFov, fovSpeed, sensitivity, gunObj,
                        WeaponBehaviorComponent, FPSPlayerComponent, weaponPivot, aimOffset),
                       (), ())

 private:
  zs::Ref<zs::Camera> camera_;
  zs::Ref<SmoothMouseLook> look_;
  zs::Ref<WeaponPivot> pivotBob_;
  float switchPos_ = 0;
  float zoomAmt_ = 0;
};

// The weapon view model's jump and landing motions: a short dip of the holder.
class WeaponPivot : public zs::Behaviour {
  ZS_COMPONENT(WeaponPivot)
  float jumpDip = 0.04f, landDip = 0.07f, recover = 6;  // metres, metres, per second
  float offset = 0;
  void PlayJumpAnim();
  void PlayLandAnim();
  void LateUpdate() override;
  BOOST_DESCRIBE_CLASS(WeaponPivot, (), (jumpDip, landDip, recover, offset, PlayJumpAnim, PlayLandAnim), (), ())
};

// Steps while walking and landing sounds by the ground's surface tag.
class Footsteps : public zs::Behaviour {
  ZS_COMPONENT(Footsteps)
  std::string materialType = "Dirt";  // tag of the ground under the player
  std::vector<std::shared_ptr<zs::AudioClip>> dirtSteps, woodSteps, metalSteps, stoneSteps, waterSteps;
  std::shared_ptr<zs::AudioClip> dirtLand, woodLand, metalLand, stoneLand, waterLand;
  float walkStepInterval = 0.5f, sprintStepInterval = 0.33f, volume = 0.5f;
  zs::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  void Update() override;
  BOOST_DESCRIBE_CLASS(Footsteps, (),
                       (materialType, dirtSteps, woodSteps, metalSteps, stoneSteps, waterSteps, dirtLand, woodLand,
                        metalLand, stoneLand, waterLand, walkStepInterval, sprintStepInterval, volume,
                        FPSWalkerComponent),
                       (), ())
 private:
  float nextStep_ = 0;
};

}  // namespace game
