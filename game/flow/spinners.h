#pragma once
// Decorative spinners on the level buttons: a fixed turn about the object's
// own z axis every frame (per frame, not per second, as the buttons were
// animated that way), switched on and off by the level selection.

#include "engine/scene/component.h"
#include "engine/scene/reflect.h"

namespace game {

class rotate1 : public zs::Component {
  ZS_COMPONENT(rotate1)
  static constexpr float kDegreesPerFrame = -1;
  void Update() override;
  BOOST_DESCRIBE_CLASS(rotate1, (), (), (), ())
};

class rotate2 : public zs::Component {
  ZS_COMPONENT(rotate2)
  static constexpr float kDegreesPerFrame = 1;
  void Update() override;
  BOOST_DESCRIBE_CLASS(rotate2, (), (), (), ())
};

}  // namespace game
