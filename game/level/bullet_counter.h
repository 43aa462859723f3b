#pragma once
// Hands the level's main gun the mission's spare ammunition when the level
// starts, after the director has set it, with a magazine of 10. The rounds
// already in the magazine stay as the scene sets them.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class Bullet_counter : public zs::Behaviour {
  ZS_COMPONENT(Bullet_counter)

  // ---- Fields ----
  zs::Ref<zs::GameObject> gun;  // carries the gun's WeaponBehavior

  // ---- Lifecycle ----
  void Start() override;

  BOOST_DESCRIBE_CLASS(Bullet_counter, (), (gun), (), ())
};

}  // namespace game
