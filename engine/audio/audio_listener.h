#pragma once
// Where the player hears from: the first enabled listener (on the main camera).

#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

namespace zs {

class AudioListener final : public Component {
  ZS_COMPONENT(AudioListener)

  static inline float volume = 1;  // master volume, 0 to 1

  void OnEnable() override;
  void OnDisable() override;

  // The listener in use: the first one enabled, or null.
  static AudioListener* active();

  BOOST_DESCRIBE_CLASS(AudioListener, (), (volume), (), ())
};

}  // namespace zs
