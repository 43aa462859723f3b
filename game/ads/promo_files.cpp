/*
 * Builds the paths of cached promotion files and turns a cached picture into a sprite. A file that
 * is missing or cannot be decoded becomes a null texture, which SpriteFromTex2d passes on as a
 * null sprite.
 */
#include "game/ads/promo_files.h"

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/platform.h"

namespace Pelmora {

std::string InDataFolder(const std::string& name) {
  // Without a current platform the working directory serves, so "a.png" becomes "./a.png".
  std::string folder = zs::Platform::HasCurrent() ? zs::Platform::Current().paths().DataDir().string() : ".";
  return folder + "/" + name;
}

bool FileExists(const std::string& path) { return zs::Files::Exists(path); }

std::shared_ptr<zs::Texture2D> PromoImages::LoadPNG(const std::string& filePath) {
  if (!zs::Files::Exists(filePath)) return nullptr;
  auto bytes = zs::Files::Read(filePath);
  // Starts as the read error and goes to the decoder only after a good read, so the warning
  // reports the step that failed.
  std::string why = bytes.error;
  std::optional<zs::Texture2D> decoded;
  if (bytes) decoded = zs::Images::Decode(bytes.value, why);
  if (!decoded) {
    zs::Log::Warningf("cached picture {}: {}", filePath, why);
    return nullptr;
  }
  return std::make_shared<zs::Texture2D>(std::move(*decoded));
}

std::shared_ptr<zs::Sprite> PromoImages::SpriteFromTex2d(const std::shared_ptr<zs::Texture2D>& texture) {
  if (!texture) return nullptr;
  return zs::Sprite::Create(std::make_shared<const zs::Texture2D>(*texture), {0.5f, 0.5f}, 40);
}

}  // namespace Pelmora
