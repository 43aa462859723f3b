#pragma once
// The level's full-screen fader: fades in from a colour when the level
// starts (holding it through the level's first 0.8 s, while the scene
// settles), or out to it, then loads "level_end" (the player's death).

#include "engine/run/routine.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace game {

class LevelLoadFade : public zs::Behaviour {
  ZS_COMPONENT(LevelLoadFade)
  static constexpr int kFadeLayer = 14;
  static constexpr float kHoldSeconds = 0.8f;      // a fade-in waits this long into the level
  static constexpr float kAfterLoadSeconds = 1.0f;  // the overlay stays this long after the load

  // ---- Fields ----
  zs::Ref<zs::GameObject> LevelLoadFadeobj;  // holder of the overlay
  zs::Ref<zs::Image> fadeImage;              // stretched over the screen

  // ---- Operations ----
  // Shows the overlay in `color` and fades it in (fadeIn: from the colour to
  // clear) or out (to the colour, then loads "level_end") over `fadeLength`
  // seconds of game time.
  void FadeAndLoadLevel(zs::Color color, float fadeLength, bool fadeIn);
  zs::Routine DoFadeIn(float fadeLength);
  zs::Routine DoFadeOut(float fadeLength);

  BOOST_DESCRIBE_CLASS(LevelLoadFade, (), (LevelLoadFadeobj, fadeImage, FadeAndLoadLevel, DoFadeIn, DoFadeOut), (),
                       ())

 private:
  void SetOpacity(float opacity);
};

}  // namespace game
