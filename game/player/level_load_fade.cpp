/*
 * Fades a full-screen image from a colour to clear, or from clear to the colour before the end
 * level is loaded. FadeAndLoadLevel prepares the overlay and starts one of two routines, which
 * step the opacity each frame and finally hide the holder.
 */
#include "game/player/level_load_fade.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "game/common/scene_objects.h"

namespace game {

ZS_REGISTER_COMPONENT(LevelLoadFade)

void LevelLoadFade::FadeAndLoadLevel(zs::Color color, float fadeLength, bool fadeIn) {
  zs::GameObject* holder = LevelLoadFadeobj.get();
  if (holder) holder->set_layer(kFadeLayer);
  if (zs::Image* image = fadeImage.get()) image->color = color;
  // Shown only after the colour is set, so no earlier colour appears.
  if (holder) holder->SetActive(true);
  if (fadeIn)
    StartCoroutine(DoFadeIn(fadeLength), "DoFadeIn");
  else
    StartCoroutine(DoFadeOut(fadeLength), "DoFadeOut");
}

zs::Routine LevelLoadFade::DoFadeIn(float fadeLength) {
  for (float time = 0; time < fadeLength;) {
    if (zs::Time::timeSinceLevelLoad() > kHoldSeconds) {
      time += zs::Time::deltaTime();
      SetOpacity(1 - zs::Mathf::Clamp01(time / fadeLength));
    }
    // The last step doesn't wait, so the holder is hidden in the same frame that opacity reaches
    // 0.
    if (time < fadeLength) co_await zs::NextFrame{};
  }
  SetActive(LevelLoadFadeobj, false);
}

zs::Routine LevelLoadFade::DoFadeOut(float fadeLength) {
  SetOpacity(0);
  for (float time = 0; time < fadeLength;) {
    co_await zs::NextFrame{};
    time += zs::Time::deltaTime();
    SetOpacity(zs::Mathf::Clamp01(time / fadeLength));
  }
  // Runs once the screen is fully covered.
  LoadLevelEnd();
  co_await zs::WaitForSeconds(kAfterLoadSeconds);
  SetActive(LevelLoadFadeobj, false);
}

void LevelLoadFade::SetOpacity(float opacity) {
  if (zs::Image* image = fadeImage.get()) image->color.a = opacity;
}

}  // namespace game
