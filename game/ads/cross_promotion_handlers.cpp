/*
 * Each Fill shows one randomly picked game, and its return value decides whether the shared icon
 * loop runs again after 10 s. The two handlers differ in what ShowPick switches on: only the image
 * component, or its whole object.
 */
#include "game/ads/cross_promotion_handlers.h"

namespace Pelmora::SelfCrossPromo {

ZS_REGISTER_COMPONENT(SelfCrossPromotionHandler)
ZS_REGISTER_COMPONENT(NativeAdsHandler)

const PromoHandlerKind SelfCrossPromotionHandler::kKind{"SelfCrossPromo: ", kSelfCrossPromoNames, true, true, false};
const PromoHandlerKind NativeAdsHandler::kKind{"NativeAds: ", kNativeAdsNames, true, true, false};

bool SelfCrossPromotionHandler::Fill(bool forceReplace, const std::vector<bool>&) {
  if (SplashLoadCrossPromotion) return false;
  ShowPick(PromoImage.get(), false, {PlayBtn.get(), OkBtn.get()}, randomNumberofApps, id);
  // checkForUpdates sets this class-wide flag itself, so a first download that ends here does not
  // start another.
  if (!forceReplace && !_updatesChecked) checkForUpdates();
  return false;
}

bool NativeAdsHandler::Fill(bool forceReplace, const std::vector<bool>&) {
  ShowPick(PromoImage.get(), true, {PlayBtn.get()}, randomNumberofApps, id);
  if (!forceReplace && !_updatesChecked) checkForUpdates();
  return true;  // a new pick every 10 s while it lives
}

}  // namespace Pelmora::SelfCrossPromo
