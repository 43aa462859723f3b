#pragma once
// The cross-promotion descriptor: a JSON document listing the maker's other
// games for each platform, with a version number.
//
//   {"Version": 3, "AppsList-Android": [{"AppTitle": "...", "IconUrl": "...", "Id": "..."}], "AppsList-iOS": [...]}

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pelmora::SelfCrossPromo {

struct AppItem {
  std::string AppTitle;
  std::string IconUrl;
  std::string Id;  // the store identifier (package name)
};

struct CrossPromoDescriptor {
  int Version = 0;
  int AppsCount = 0;  // entries kept in Items
  std::vector<AppItem> Items;

  // "Version: v, AppsCount: n", then one line per item, each after the prefix.
  void Print(std::string_view prefix) const;
};

// The key words of the document.
inline constexpr const char* KEY_VERSION = "Version";
inline constexpr const char* KEY_APPLIST = "AppsList";
inline constexpr const char* KEY_ANDROID = "-Android";
inline constexpr const char* KEY_IOS = "-iOS";

// Reads the Android list in document order, leaving out the entry whose Id
// is `dropId` (none when empty). Any missing or mistyped value fails the
// whole document: nothing half-read is ever shown or cached.
std::optional<CrossPromoDescriptor> ParseDescriptor(std::string_view json, std::string_view dropId, std::string& error);

}  // namespace Pelmora::SelfCrossPromo

namespace Pelmora::MoreAppsPage {
using MoreAppsDescriptor = SelfCrossPromo::CrossPromoDescriptor;
using SelfCrossPromo::AppItem;
}  // namespace Pelmora::MoreAppsPage
