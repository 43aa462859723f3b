#pragma once
// The one ad facade of the run, kept across scene loads. Screens call its
// parameterless operations through `instance`; each caller checks that the
// facade exists, and each operation does nothing without its banner or
// interstitial.
//
// Every load of the scene that holds it makes a new facade, which takes
// over `instance`, initialises the SDK again and requests its own banner and
// interstitial; the facade it replaces is removed with its ads, so copies
// never pile up over a long run.

#include "engine/platform/ad_service.h"
#include "engine/run/scheduler.h"

#include <memory>

namespace game {

class AdsScript : public zs::Behaviour {
  ZS_COMPONENT(AdsScript)
  static inline zs::Ref<AdsScript> instance;

  // The SDK's objects, most recently requested (not scene data).
  std::shared_ptr<zs::ads::BannerView> bannerView;
  std::shared_ptr<zs::ads::InterstitialAd> interstitial;

  // ---- Lifecycle ----
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- Operations ----
  void RequestBanner();
  void removebanner();
  void RequestInterstitial();
  void ShowInterstitial();
  void SelectionSceneAds();
  void CompletePanalAds();
  void FailPanalAds();
  void PausePanalAds();

  BOOST_DESCRIBE_CLASS(AdsScript, (), (instance, RequestBanner, removebanner, RequestInterstitial, ShowInterstitial,
                                       SelectionSceneAds, CompletePanalAds, FailPanalAds, PausePanalAds),
                       (), ())
};

// Calls an operation of the facade when one exists (a scene loaded directly has none).
template <class Op>
void WithAds(Op&& op) {
  if (AdsScript* ads = AdsScript::instance.get()) op(*ads);
}

}  // namespace game
