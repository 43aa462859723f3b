#pragma once
// The level's full-screen fader: fades in from a colour when the level
// starts, or out to it and then loads "level_end" (the player's death).

#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace game {

class LevelLoadFade : public zs::Behaviour {
  ZS_COMPONENT(LevelLoadFade)

  // ---- Fields ----
  zs::Ref<zs::Image> fadeImage;  // stretched over the screen
  std::string levelToLoad = "level_end";

  // ---- Operations ----
  // Fades in from `color` (fadeIn) or out to it over `fadeLength` seconds of
  // game time; a fade out then loads levelToLoad.
  zs::Routine FadeAndLoadLevel(zs::Color color, float fadeLength, bool fadeIn);

  BOOST_DESCRIBE_CLASS(LevelLoadFade, (), (fadeImage, levelToLoad, FadeAndLoadLevel), (), ())
};

}  // namespace game
