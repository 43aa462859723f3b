#pragma once
// The one ad facade of the run, kept across scene loads. Screens call its
// parameterless operations through `instance`; each caller checks that the
// facade exists, and each operation does nothing without its banner or
// interstitial.

#include "engine/run/scheduler.h"

namespace game {

class AdsScript : public zs::Behaviour {
  ZS_COMPONENT(AdsScript)
  static inline zs::Ref<AdsScript> instance;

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
