/*
 * Builds page addresses from the platform's settings at each call, giving an empty string when a
 * needed setting is missing.
 */
#include "game/flow/store_pages.h"

#include "engine/platform/platform.h"

#include <string_view>

namespace game::store_pages {
namespace {

// Without a current platform every setting reads as empty, and so does every page.
std::string Setting(std::string_view path) {
  return zs::Platform::HasCurrent() ? zs::Platform::Current().settings().GetString(path) : std::string();
}

// Empty when either part is missing, so that no half address is opened.
std::string StorePage(std::string_view path, const std::string& id) {
  std::string store = Setting("menu.storeAddress");
  if (store.empty() || id.empty()) return {};
  // The path begins with a slash, so the store setting should end without one.
  return store + std::string(path) + id;
}

}  // namespace

std::string GamePage() { return StorePage("/store/apps/details?id=", Setting("game.packageId")); }
std::string DeveloperPage() { return StorePage("/store/apps/developer?id=", Setting("menu.developerName")); }
std::string PrivacyPolicyPage() { return Setting("menu.privacyPolicyUrl"); }
std::string PromotedGamePage(int n) {
  // The number becomes part of the setting's name: 2 reads "menu.promotedGame2".
  return StorePage("/store/apps/details?id=", Setting("menu.promotedGame" + std::to_string(n)));
}

}  // namespace game::store_pages
