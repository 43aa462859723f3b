#pragma once
// The banner calls of the level's screens; each does nothing when the run
// has no ad facade (a level scene loaded directly).

#include "game/ads/ads_script.h"

namespace game {

inline void RequestBanner() {
  WithAds([](AdsScript& a) { a.RequestBanner(); });
}

inline void RemoveBanner() {
  WithAds([](AdsScript& a) { a.removebanner(); });
}

}  // namespace game
