#include "game/ads/ads_script.h"

namespace game {

ZS_REGISTER_COMPONENT(AdsScript)

// The ad SDK arrives with the ads work; until then the facade shows nothing.
void AdsScript::RequestBanner() {}
void AdsScript::removebanner() {}
void AdsScript::RequestInterstitial() {}
void AdsScript::ShowInterstitial() {}
void AdsScript::SelectionSceneAds() {}
void AdsScript::CompletePanalAds() {}
void AdsScript::FailPanalAds() {}
void AdsScript::PausePanalAds() {}

}  // namespace game
