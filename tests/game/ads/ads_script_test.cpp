/*
 * Drives the AdsScript facade through a simulated game run: adding the component and running
 * pending starts makes it request its ads, and advancing the run's time lets them load, show and
 * close. The tests keep handles to earlier ads so they can tell a replaced one from the current
 * one. Each test gets its own run, so the service's initialization count starts at zero.
 */
#include "game/ads/ads_script.h"
#include "game/ads/panel_ads.h"

#include "tests/support/game_run.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using zs::ads::AdService;

class Facade : public ::testing::Test {
 protected:
  AdsScript& MakeFacade(const char* name = "Ads") {
    auto* go = &zs::World::Current().Create(name);
    auto& ads = go->AddComponent<AdsScript>();
    // Start runs here, so the returned facade has already requested its ads, but they still need
    // run time to load.
    run.engine.world().RunPendingStarts();
    return ads;
  }
  AdService& service() { return run.platform.ads(); }
  zs::test::GameRun run;
};

TEST_F(Facade, StartsTheSdkWithABannerAndAnInterstitial) {
  AdsScript& ads = MakeFacade();
  EXPECT_EQ(AdsScript::instance.get(), &ads);
  EXPECT_EQ(service().initializations(), 1);
  EXPECT_EQ(service().appId(), "ads-app-id-placeholder");
  run.Seconds(0.5);
  ASSERT_TRUE(ads.bannerView && ads.interstitial);
  EXPECT_TRUE(ads.bannerView->visible());
  EXPECT_EQ(ads.bannerView->position(), zs::ads::AdPosition::TopLeft);
  EXPECT_EQ(ads.bannerView->size().width, 320);
  EXPECT_TRUE(ads.interstitial->IsLoaded());
  ads.removebanner();
  EXPECT_FALSE(ads.bannerView->visible());
  ads.RequestBanner();  // the superseded banner leaves the screen
  run.Seconds(0.5);
  std::vector<zs::ads::Overlay> shown;
  service().Overlays(1280, 720, shown);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Facade, AnInterstitialShowsOnlyWhenLoadedAndTheNextOneLoadsAtOnce) {
  AdsScript& ads = MakeFacade();
  // This copy stays with the first request after the facade's own member moves on to the next.
  auto loading = ads.interstitial;
  ads.CompletePanalAds();  // still loading: nothing, and no new request
  EXPECT_EQ(ads.interstitial, loading);
  run.Seconds(0.5);
  ads.FailPanalAds();
  EXPECT_TRUE(loading->showing());
  EXPECT_NE(ads.interstitial, loading);
  EXPECT_FALSE(ads.interstitial->IsLoaded());
  run.Seconds(0.5);
  EXPECT_TRUE(ads.interstitial->IsLoaded());
  // With the 0.5 s above this makes 1.1 s since the ad was shown, just past its one second.
  run.Seconds(0.6);
  EXPECT_FALSE(loading->showing());  // closed after its second on screen
}

TEST_F(Facade, CallersDoNothingWithoutAFacadeOrItsAds) {
  auto* panel = &zs::World::Current().Create("Panel");
  panel->AddComponent<adshow>();
  panel->AddComponent<LosePanalAds>();
  panel->AddComponent<selectionads>();
  run.Seconds(0.1);
  // Reactivating the panel while no facade exists checks that enabling the components copes with
  // an empty instance.
  panel->SetActive(false);
  panel->SetActive(true);
  // Awake ran, Start not yet: no banner, no interstitial.
  AdsScript& ads = zs::World::Current().Create("Ads").AddComponent<AdsScript>();
  ads.removebanner();
  ads.ShowInterstitial();
  WithAds([](AdsScript& a) { a.PausePanalAds(); });
  EXPECT_FALSE(ads.bannerView);
  EXPECT_EQ(service().initializations(), 0);
}

TEST_F(Facade, AdshowShowsOnEachActivationAndRequestsBeforeItsFirstFrame) {
  AdsScript& ads = MakeFacade();
  run.Seconds(0.5);
  auto first = ads.interstitial;
  auto* panel = &zs::World::Current().Create("WinPanel");
  panel->AddComponent<adshow>();  // OnEnable shows the loaded one and requests the next
  auto second = ads.interstitial;
  EXPECT_TRUE(first->showing());
  EXPECT_NE(second, first);
  run.engine.world().RunPendingStarts();  // Start requests yet another
  EXPECT_NE(ads.interstitial, second);
  // Long enough for the shown ad to close and the latest request to load, so the next activation
  // has one to show.
  run.Seconds(1.1);
  panel->SetActive(false);
  panel->SetActive(true);
  // The activation showed the loaded ad and put a fresh request in its place, so the current one
  // is not on screen.
  EXPECT_FALSE(ads.interstitial->showing());
  EXPECT_TRUE(ads.interstitial.get() != nullptr);
}

TEST_F(Facade, ASecondFacadeTakesOverAndTheFirstIsRemovedWithItsBanner) {
  AdsScript& first = MakeFacade("Ads");
  run.Seconds(0.5);
  auto oldBanner = first.bannerView;
  // Ref turns false once its component is gone, while the plain reference would dangle, so only
  // the Ref and the banner handle are used after the takeover.
  zs::Ref<AdsScript> old(first);
  AdsScript& second = MakeFacade("Ads");
  EXPECT_EQ(AdsScript::instance.get(), &second);
  EXPECT_EQ(service().initializations(), 2);
  run.Seconds(0.5);
  EXPECT_FALSE(old);
  EXPECT_TRUE(oldBanner->destroyed());
  EXPECT_TRUE(second.bannerView->visible());
  EXPECT_TRUE(second.gameObject().keptAcrossLoads());
}

}  // namespace
}  // namespace game
