#include "game/player/level_load_fade.h"

#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"

namespace game {

ZS_REGISTER_COMPONENT(LevelLoadFade)

zs::Routine LevelLoadFade::FadeAndLoadLevel(zs::Color color, float fadeLength, bool fadeIn) {
  if (zs::Image* image = fadeImage.get()) {
    image->color = color;
    image->color.a = fadeIn ? 1.0f : 0.0f;
  }
  for (float t = 0; t < fadeLength;) {
    co_await zs::NextFrame{};
    t += zs::Time::deltaTime();
    if (zs::Image* image = fadeImage.get()) {
      float u = zs::Mathf::Clamp01(t / fadeLength);
      image->color.a = fadeIn ? 1 - u : u;
    }
  }
  if (!fadeIn) zs::SceneManager::LoadScene(levelToLoad);
}

}  // namespace game
