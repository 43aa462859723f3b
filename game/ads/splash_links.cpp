/*
 * Downloads a property list for each of two components and copies chosen entries into PlayerPrefs.
 * Each Start settles the address and starts a coroutine that lists the keys to keep; the shared
 * FetchIntoStore then waits for the download, fills the component's dictionary and stores the
 * listed keys it finds there.
 */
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

// Reads the document at `url` into the fetcher's dictionary and stores the
// values of `keys` that it has; a web error changes nothing. The fetcher is
// held by handle across the wait.
template <class Fetcher>
zs::Routine FetchIntoStore(std::string url, zs::Ref<Fetcher> fetcher, std::vector<std::string> keys) {
  // The parameters are taken by value so that the coroutine's own copies last through the wait.
  auto www = zs::WebRequest::Get(url);
  co_await *www;
  Fetcher* self = fetcher.get();
  if (!self || !www->error().empty()) co_return;
  self->ratingDictionary = ReadPropertyList(www->text());
  // A key present without a value was read as empty text, so it overwrites the stored value,
  // unlike a key that is absent.
  for (const std::string& key : keys)
    if (auto it = self->ratingDictionary.find(key); it != self->ratingDictionary.end())
      zs::PlayerPrefs::SetString(key, it->second);
}

}  // namespace

void GetSplashLink::Start() {
  // The address is static: once filled, it serves later instances in the same run too.
  if (mainServerUrl.empty()) mainServerUrl = SettingText("promo.moreGamesUrl");
  StartCoroutine(GetUrl(mainServerUrl), "GetUrl");
}

std::map<std::string, std::string> GetSplashLink::manipulateXMLString(std::string xmlFile) {
  return ReadPropertyList(xmlFile);
}

zs::Routine GetSplashLink::GetUrl(std::string url) {
  std::vector<std::string> stored{keys::kCanShowCustomPopup};
  // Games count from 1, so the list ends with 1 + 7 * 2 = 15 keys.
  for (int n = 1; n <= kGames; ++n) {
    stored.push_back(keys::GameUrl(n));
    stored.push_back(keys::ImageUrl(n));
  }
  co_await FetchIntoStore(std::move(url), zs::Ref<GetSplashLink>(this), std::move(stored));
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
  co_await FetchIntoStore(std::move(url), zs::Ref<Rating>(this), std::move(stored));
}

}  // namespace game
