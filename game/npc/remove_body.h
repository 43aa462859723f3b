#pragma once
// Removes a dead body `bodyStayTime` seconds after it first became active,
// keeping a gun pickup under it and letting stuck projectiles fall.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class RemoveBody : public zs::Behaviour {
  ZS_COMPONENT(RemoveBody)

  // ---- Fields ----
  float startTime = 0.0f;
  float bodyStayTime = 15.0f;  // s
  zs::Ref<zs::GameObject> GunPickup;

  // ---- Lifecycle ----
  void Start() override;
  void FixedUpdate() override;

  BOOST_DESCRIBE_CLASS(RemoveBody, (), (startTime, bodyStayTime, GunPickup), (), ())
};

// Every ArrowObject on or below `root` (inactive ones too) comes loose and
// falls.
void ReleaseStuckProjectiles(zs::GameObject& root);

}  // namespace game
