#include "game/ads/splash_links.h"

#include "engine/platform/player_prefs.h"
#include "engine/platform/web_request.h"
#include "game/ads/property_list.h"
#include "game/common/game_settings.h"
#include "game/common/store_keys.h"

namespace game {

ZS_REGISTER_COMPONENT(GetSplashLink)
ZS_REGISTER_COMPONENT(Rating)

namespace {

void StoreIfPresent(const std::map<std::string, std::string>& map, const std::string& key) {
  if (auto it = map.find(key); it != map.end()) zs::PlayerPrefs::SetString(key, it->second);
}

}  // namespace

void GetSplashLink::Start() {
  if (mainServerUrl.empty()) mainServerUrl = SettingText("promo.moreGamesUrl");
  StartCoroutine(GetUrl(mainServerUrl), "GetUrl");
}

std::map<std::string, std::string> GetSplashLink::manipulateXMLString(std::string xmlFile) {
  return ReadPropertyList(xmlFile);
}

zs::Routine GetSplashLink::GetUrl(std::string url) {
  auto www = zs::WebRequest::Get(url);
  co_await *www;
  if (!www->error().empty()) co_return;
  ratingDictionary = manipulateXMLString(www->text());
  StoreIfPresent(ratingDictionary, keys::kCanShowCustomPopup);
  for (int n = 1; n <= kGames; ++n) {
    StoreIfPresent(ratingDictionary, keys::GameUrl(n));
    StoreIfPresent(ratingDictionary, keys::ImageUrl(n));
  }
}

void Rating::Start() {
  if (serverUrl.empty()) serverUrl = SettingText("promo.ratingUrl");
  StartCoroutine(startRatting(serverUrl), "startRatting");
}

std::map<std::string, std::string> Rating::manipulateXMLString(std::string xmlFile) {
  return ReadPropertyList(xmlFile);
}

zs::Routine Rating::startRatting(std::string url) {
  auto www = zs::WebRequest::Get(url);
  co_await *www;
  if (!www->error().empty()) co_return;
  ratingDictionary = manipulateXMLString(www->text());
  StoreIfPresent(ratingDictionary, keys::kCanRate);
}

}  // namespace game
