#pragma once
// The two single-game cross-promotion handlers: a pop-up with a play and an
// OK button, and an in-menu slot whose game changes every 10 s.

#include "game/ads/promo_handler.h"

namespace Pelmora::SelfCrossPromo {

class SelfCrossPromotionHandler : public PromoHandler {
  ZS_COMPONENT(SelfCrossPromotionHandler)
  static const PromoHandlerKind kKind;
  static inline bool _updatesChecked = false;

  // ---- Fields ----
  bool SplashLoadCrossPromotion = false;  // only prepares the cache, never touches the pop-up
  zs::Ref<zs::Image> PromoImage;
  zs::Ref<zs::Button> PlayBtn;
  zs::Ref<zs::Button> OkBtn;
  int randomNumberofApps = 0;
  std::string id;

  SelfCrossPromotionHandler() : PromoHandler(kKind) {}
  void Start() override { StartHandler(); }

  BOOST_DESCRIBE_CLASS(SelfCrossPromotionHandler, (PromoHandler),
                       (_updatesChecked, SplashLoadCrossPromotion, PromoImage, PlayBtn, OkBtn, randomNumberofApps, id),
                       (), ())

 protected:
  bool& updatesChecked() override { return _updatesChecked; }
  bool Fill(bool forceReplace, const std::vector<bool>& iconReady) override;
};

class NativeAdsHandler : public PromoHandler {
  ZS_COMPONENT(NativeAdsHandler)
  static const PromoHandlerKind kKind;
  static inline bool _updatesChecked = false;

  // ---- Fields ----
  zs::Ref<zs::Image> PromoImage;
  zs::Ref<zs::Button> PlayBtn;
  int randomNumberofApps = 0;
  std::string id;

  NativeAdsHandler() : PromoHandler(kKind) {}
  void Start() override { StartHandler(); }

  // It never fetches: it shows a copy that another handler of the same files left.
  void checkForUpdates() override { _updatesChecked = true; }
  // The update routine, started by nothing.
  zs::Routine updateNativeAds(std::string responseJson) { return updateMoreAppsPage(std::move(responseJson)); }

  BOOST_DESCRIBE_CLASS(NativeAdsHandler, (PromoHandler),
                       (_updatesChecked, PromoImage, PlayBtn, randomNumberofApps, id, updateNativeAds), (), ())

 protected:
  bool& updatesChecked() override { return _updatesChecked; }
  bool Fill(bool forceReplace, const std::vector<bool>& iconReady) override;
};

}  // namespace Pelmora::SelfCrossPromo
