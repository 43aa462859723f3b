/*
 * Forwards scene events to the ad facade through WithAds; the facade then decides whether an
 * interstitial is ready to show.
 */
#include "game/ads/panel_ads.h"

#include "game/ads/ads_script.h"

namespace game {

ZS_REGISTER_COMPONENT(selectionads)
ZS_REGISTER_COMPONENT(adshow)
ZS_REGISTER_COMPONENT(LosePanalAds)

void selectionads::Start() {
  WithAds([](AdsScript& a) { a.SelectionSceneAds(); });
}

void adshow::OnEnable() {
  WithAds([](AdsScript& a) { a.CompletePanalAds(); });
}

void adshow::Start() {
  // This replaces the interstitial the facade holds at that moment, loaded or not.
  WithAds([](AdsScript& a) { a.RequestInterstitial(); });
}

void LosePanalAds::OnEnable() {
  WithAds([](AdsScript& a) { a.FailPanalAds(); });
}

}  // namespace game
