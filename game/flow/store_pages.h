#pragma once
// The outside pages the menus open, built from the settings ("menu.*" and
// "game.packageId"): the store's address, a path, and the package identifier
// or developer name. An address that is not set opens nothing (the open is
// refused and logged).

#include <string>

namespace game::store_pages {

std::string GamePage();           // the game's own store page
std::string DeveloperPage();      // the developer's listing
std::string PrivacyPolicyPage();
std::string PromotedGamePage(int n);  // n = 1 or 2

}  // namespace game::store_pages
