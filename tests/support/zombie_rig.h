#pragma once
// The parts the shipped zombie animator moves, below a new object "zombie":
// Hips, Hips/Spine, Hips/LeftUpLeg, Hips/RightUpLeg, Hips/Spine/LeftArm, Hips/Spine/RightArm.

#include "engine/scene/game_object.h"

namespace zs::test {

inline GameObject& MakeZombieRig() {
  auto* zombie = &World::Current().Create("zombie");
  auto part = [](const char* name, Transform& parent) -> Transform& {
    Transform& t = World::Current().Create(name).transform();
    t.SetParent(&parent);
    return t;
  };
  Transform& hips = part("Hips", zombie->transform());
  Transform& spine = part("Spine", hips);
  part("LeftUpLeg", hips);
  part("RightUpLeg", hips);
  part("LeftArm", spine);
  part("RightArm", spine);
  return *zombie;
}

}  // namespace zs::test
