/*
 * Builds sprites by two routes: from a file, where a cache keyed by path runs the loader and only
 * the dimensions are read, or from a texture already in memory, which the sprite then shares.
 */
#include "engine/ui/sprite.h"

#include "engine/core/asset_cache.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"

#include <stb_image.h>

namespace zs {

std::shared_ptr<Sprite> Sprite::Load(std::string_view path) {
  static AssetCache<Sprite> cache;
  return cache.Get(path, [&]() -> std::shared_ptr<Sprite> {
    std::string file = Assets::PathOf(path);
    int w = 0, h = 0, channels = 0;
    // Fetches the dimensions without decoding the pixels.
    if (!stbi_info(file.c_str(), &w, &h, &channels)) {
      Log::Errorf("sprite {}: {}", file, stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
      return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->path_ = std::string(path);
    sprite->name_ = Assets::NameOf(path);
    sprite->width_ = w;
    sprite->height_ = h;
    return sprite;
  });
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture2D> texture, Vector2 pivot, float pixelsPerUnit) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name_ = "sprite";
  // A null texture still gives a sprite, with size 0 by 0. The size is read before the pointer is
  // moved away below.
  if (texture) {
    sprite->width_ = texture->width;
    sprite->height_ = texture->height;
  }
  sprite->texture_ = std::move(texture);
  sprite->pivot_ = pivot;
  // Zero, negative and NaN values fall back to 100.
  sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return sprite;
}

}  // namespace zs
