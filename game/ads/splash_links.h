#pragma once
// The fetchers of the second promotion channel: each downloads a property
// list when its object starts and copies values into the progress store.
// A failed fetch stores nothing; a key the document lacks leaves its stored
// value as it was.

#include "engine/run/scheduler.h"

#include <map>
#include <string>

namespace game {

// The switch of the game's own pop-ups and the store and icon addresses of up to seven promoted games.
class GetSplashLink : public zs::Behaviour {
  ZS_COMPONENT(GetSplashLink)
  static constexpr int kGames = 7;
  static inline std::string mainServerUrl;  // empty: the "promo.moreGamesUrl" setting
  std::map<std::string, std::string> ratingDictionary;  // the last document read (not scene data)

  void Start() override;
  std::map<std::string, std::string> manipulateXMLString(std::string xmlFile);
  zs::Routine GetUrl(std::string url);

  BOOST_DESCRIBE_CLASS(GetSplashLink, (), (mainServerUrl, GetUrl), (), ())
};

// Copies "CanRate" from the rating document.
class Rating : public zs::Behaviour {
  ZS_COMPONENT(Rating)
  std::string serverUrl;  // empty: the "promo.ratingUrl" setting
  std::map<std::string, std::string> ratingDictionary;  // the last document read (not scene data)

  void Start() override;
  std::map<std::string, std::string> manipulateXMLString(std::string xmlFile);
  zs::Routine startRatting(std::string url);

  BOOST_DESCRIBE_CLASS(Rating, (), (serverUrl, startRatting), (), ())
};

}  // namespace game
