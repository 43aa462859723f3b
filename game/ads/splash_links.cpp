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

// Reads the document at `url` into `dictionary` and stores the values of
// `keys` that it has; a web error changes nothing.
zs::Routine FetchIntoStore(std::string url, std::map<std::string, std::string>* dictionary,
                           std::vector<std::string> keys) {
  auto www = zs::WebRequest::Get(url);
  co_await *www;
  if (!www->error().empty()) co_return;
  *dictionary = ReadPropertyList(www->text());
  for (const std::string& key : keys)
    if (auto it = dictionary->find(key); it != dictionary->end()) zs::PlayerPrefs::SetString(key, it->second);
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
  std::vector<std::string> stored{keys::kCanShowCustomPopup};
  for (int n = 1; n <= kGames; ++n) {
    stored.push_back(keys::GameUrl(n));
    stored.push_back(keys::ImageUrl(n));
  }
  co_await FetchIntoStore(std::move(url), &ratingDictionary, std::move(stored));
}

void Rating::Start() {
  if (serverUrl.empty()) serverUrl = SettingText("promo.ratingUrl");
  StartCoroutine(startRatting(serverUrl), "startRatting");
}

std::map<std::string, std::string> Rating::manipulateXMLString(std::string xmlFile) {
  return ReadPropertyList(xmlFile);
}

zs::Routine Rating::startRatting(std::string url) {
  std::vector<std::string> stored{keys::kCanRate};
  co_await FetchIntoStore(std::move(url), &ratingDictionary, std::move(stored));
}

}  // namespace game
