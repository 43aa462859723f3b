#pragma once
// The cache files of one cross-promotion handler in the data folder: its
// descriptor copy and its numbered icons. Names are made only from the
// handler's fixed names and an index, never from downloaded text.

#include "engine/ui/sprite.h"

#include <memory>
#include <string>

namespace Pelmora {

struct PromoCacheNames {
  const char* descriptorFile;
  const char* iconPrefix;
};

// The data folder joined with a file name.
std::string InDataFolder(const std::string& name);
bool FileExists(const std::string& path);
inline std::string DescriptorPath(const PromoCacheNames& n) { return InDataFolder(n.descriptorFile); }
inline std::string IconPath(const PromoCacheNames& n, int index) {
  return InDataFolder(n.iconPrefix + std::to_string(index) + ".png");
}

// What every handler's utilities share: pictures from cached files.
struct PromoImages {
  // The picture in the file (PNG or JPEG, whatever its name says); null when
  // the file is missing, or is no picture within the size limit.
  static std::shared_ptr<zs::Texture2D> LoadPNG(const std::string& filePath);
  // A copy of the texture as a sprite over all of it, pivot at the centre, 40 pixels a unit.
  static std::shared_ptr<zs::Sprite> SpriteFromTex2d(const std::shared_ptr<zs::Texture2D>& texture);
};

template <const PromoCacheNames& Names>
struct PromoUtils : PromoImages {
  static inline const std::string MORE_APPS_FILENAME = Names.descriptorFile;
  static std::string GetSettingsFilePath() { return DescriptorPath(Names); }
  static bool ConfigFileExists() { return FileExists(GetSettingsFilePath()); }
  static std::string GetImagePath(int index) { return IconPath(Names, index); }
  static std::shared_ptr<zs::Sprite> GetSprite(int index) { return SpriteFromTex2d(LoadPNG(GetImagePath(index))); }
};

namespace SelfCrossPromo {
inline constexpr PromoCacheNames kSelfCrossPromoNames{"Pelmora_SelfCrossPromo.json", "SelfCrossPromo_"};
inline constexpr PromoCacheNames kNativeAdsNames{"Pelmora_NativeAds.json", "NativeAds_"};
using SelfCrossPromoUtils = PromoUtils<kSelfCrossPromoNames>;
using NativeAdsUtils = PromoUtils<kNativeAdsNames>;
}  // namespace SelfCrossPromo

namespace MoreAppsPage {
inline constexpr PromoCacheNames kMoreAppsNames{"Pelmora_MoreApps.json", "MoreAppIcon_"};
using Utils = PromoUtils<kMoreAppsNames>;
}  // namespace MoreAppsPage

}  // namespace Pelmora
