#pragma once
// Three small scripts placed on scene objects that call the ad facade when
// their object starts or becomes active. Each does nothing without a facade.

#include "engine/run/scheduler.h"

namespace game {

// On the level selection: tries an interstitial once before its first frame.
class selectionads : public zs::Behaviour {
  ZS_COMPONENT(selectionads)
  void Start() override;
  BOOST_DESCRIBE_CLASS(selectionads, (), (), (), ())
};

// On the win panel: tries an interstitial each time it becomes active, and
// requests a fresh one before its first frame.
class adshow : public zs::Behaviour {
  ZS_COMPONENT(adshow)
  void OnEnable() override;
  void Start() override;
  BOOST_DESCRIBE_CLASS(adshow, (), (), (), ())
};

// On the loss panel: tries an interstitial each time it becomes active.
class LosePanalAds : public zs::Behaviour {
  ZS_COMPONENT(LosePanalAds)
  void OnEnable() override;
  BOOST_DESCRIBE_CLASS(LosePanalAds, (), (), (), ())
};

}  // namespace game
