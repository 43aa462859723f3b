/*
 * Keeps one banner and one interstitial and lets screens show or hide them. Awake claims
 * `instance`, Start initialises the SDK before the first two requests, and the four panel
 * operations all end in ShowInterstitial, which shows an ad only if it has already loaded.
 */
#include "game/ads/ads_script.h"

#include "game/common/game_settings.h"

namespace game {

ZS_REGISTER_COMPONENT(AdsScript)

void AdsScript::Awake() {
  AdsScript* previous = instance.get();
  // The pointer moves to the new facade before the old one is destroyed, so screens calling
  // through `instance` reach the one that stays.
  instance = this;
  if (previous && previous != this) zs::Destroy(previous->gameObject());
  zs::DontDestroyOnLoad(gameObject());
}

void AdsScript::Start() {
  zs::ads::MobileAds::Initialize(SettingText("ads.appId"));
  RequestBanner();
  RequestInterstitial();
}

void AdsScript::OnDestroy() {
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
  interstitial.reset();  // one on screen stays there until it closes
}

void AdsScript::RequestBanner() {
  // The superseded banner is taken off the screen: only the newest one is ever hidden again.
  if (bannerView) bannerView->Destroy();
  bannerView = zs::ads::BannerView::Create(SettingText("ads.bannerId"), zs::ads::AdSize::Banner(),
                                           zs::ads::AdPosition::TopLeft);
  bannerView->LoadAd({});
}

void AdsScript::removebanner() {
  if (bannerView) bannerView->Hide();
}

void AdsScript::RequestInterstitial() {
  interstitial = zs::ads::InterstitialAd::Create(SettingText("ads.interstitialId"));
  interstitial->LoadAd({});
}

void AdsScript::ShowInterstitial() {
  if (!interstitial || !interstitial->IsLoaded()) return;
  interstitial->Show();
  // The next ad starts loading while this one is still on screen, ready for a later call.
  RequestInterstitial();
}

void AdsScript::SelectionSceneAds() { ShowInterstitial(); }
void AdsScript::CompletePanalAds() { ShowInterstitial(); }
void AdsScript::FailPanalAds() { ShowInterstitial(); }
void AdsScript::PausePanalAds() { ShowInterstitial(); }

}  // namespace game
