#include "engine/platform/ad_service.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zs::ads {
namespace {

using ::testing::ElementsAre;

class AdStandIn : public ::testing::Test {
 protected:
  AdStandIn() {
    engine.AddSystem(&service);
    service.behaviour().latencySeconds = 0.5;
    service.behaviour().lengthSeconds = 1;
  }
  void Seconds(double s) {
    // Adding 0.5 rounds to the nearest frame, since a product such as s * 10 may land just under a
    // whole number and the cast would then drop a frame.
    for (int i = 0, n = static_cast<int>(s * 10 + 0.5); i < n; ++i) engine.Frame(0.1f);
  }
  // Records every event of the video as "name@frame".
  void Watch(RewardBasedVideoAd& v) {
    // Makes a handler for an event without arguments. The frame number is read when the event
    // fires, not when the handler is added.
    auto note = [this](const char* what) { return [this, what] { events.push_back(what + At()); }; };
    v.OnAdLoaded.Add(note("loaded"));
    v.OnAdFailedToLoad.Add([this](const std::string& m) { events.push_back("failed:" + m + At()); });
    v.OnAdOpening.Add(note("opening"));
    v.OnAdStarted.Add(note("started"));
    v.OnAdRewarded.Add([this](const Reward&) { events.push_back("rewarded" + At()); });
    v.OnAdClosed.Add(note("closed"));
    v.OnAdLeavingApplication.Add(note("left"));
  }
  std::string At() const { return "@" + std::to_string(Time::frameCount()); }

  Engine engine;
  AdService service;
  std::vector<std::string> events;
};

// The load started before frame 1 completes on frame 5. Show is called after that frame, so the
// video opens on frame 6 and ends on 15, its tenth frame. The reward comes before the close.
TEST_F(AdStandIn, VideoLoadsShowsRewardsAndClosesOnLaterFrames) {
  auto& video = RewardBasedVideoAd::Instance();
  Watch(video);
  video.LoadAd({}, "unit");
  EXPECT_TRUE(events.empty());  // never inside the call
  Seconds(0.5);
  EXPECT_TRUE(video.IsLoaded());
  video.Show();
  EXPECT_FALSE(video.IsLoaded());
  Seconds(1.1);
  EXPECT_THAT(events, ElementsAre("loaded@5", "opening@6", "started@6", "rewarded@15", "closed@15"));
}

// With watchFull off the video closes on frame 15 without a reward. The second load is requested
// while that video is on screen and fails on its own schedule at frame 10, between start and
// close. The third is requested after frame 15 and fails at 20 with the custom message.
TEST_F(AdStandIn, ConsoleBehaviourDecidesTheOutcome) {
  auto& video = RewardBasedVideoAd::Instance();
  Watch(video);
  service.behaviour().watchFull = false;
  video.LoadAd({}, "unit");
  Seconds(0.5);
  video.Show();
  service.behaviour().fill = false;
  video.LoadAd({}, "unit");
  Seconds(1);
  service.behaviour().failMessage = "Internal error";
  video.LoadAd({}, "unit");
  Seconds(0.5);
  EXPECT_THAT(events, ElementsAre("loaded@5", "opening@6", "started@6", "failed:No fill@10", "closed@15",
                                  "failed:Internal error@20"));
}

TEST_F(AdStandIn, SettingsOutliveASecondInitialisation) {
  service.behaviour().fill = false;
  MobileAds::Initialize("app-1");
  MobileAds::Initialize("app-1");
  // Both calls are counted, yet the fill setting made before them survives.
  EXPECT_EQ(service.initializations(), 2);
  EXPECT_FALSE(service.behaviour().fill);
}

TEST_F(AdStandIn, BannerShowsTopLeftUntilHiddenOrDestroyed) {
  auto banner = BannerView::Create("banner", AdSize::Banner(), AdPosition::TopLeft);
  banner->LoadAd({});
  std::vector<Overlay> shown;
  Seconds(0.5);
  service.Overlays(1280, 720, shown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, Overlay::Kind::Banner);
  EXPECT_EQ(std::tie(shown[0].x, shown[0].y, shown[0].width, shown[0].height), std::make_tuple(0, 0, 320, 50));
  banner->Hide();
  EXPECT_FALSE(banner->visible());
  // Shown again first, so that the empty list below is the work of Destroy and not of Hide.
  banner->Show();
  banner->Destroy();
  shown.clear();
  service.Overlays(1280, 720, shown);
  EXPECT_TRUE(shown.empty());
}

// Three loads are requested but only one event may arrive: the first is replaced, and the third
// loses its ad before the latency has passed.
TEST_F(AdStandIn, SupersededOrReleasedAdsRaiseNothing) {
  int loaded = 0;
  auto first = InterstitialAd::Create("i");
  first->OnAdLoaded.Add([&] { ++loaded; });
  first->LoadAd({});
  first->LoadAd({});  // the newer load replaces the older
  auto gone = InterstitialAd::Create("i");
  gone->OnAdLoaded.Add([&] { ++loaded; });
  gone->LoadAd({});
  gone.reset();
  Seconds(0.5);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(first->IsLoaded());
  first->Show();
  EXPECT_TRUE(first->showing());
  first->Show();  // used up: nothing
  int closed = 0;
  first->OnAdClosed.Add([&] { ++closed; });
  // Watches the ad without owning it. It has to live until it closes and be released afterwards,
  // so the service must not hold on to it.
  std::weak_ptr<InterstitialAd> shown = first;
  first.reset();  // the game lets go while it is on screen: it still closes
  Seconds(1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(shown.expired());
}

// A click with nothing on screen is refused. The video opens on frame 6, the click is accepted
// after it, and the event is raised by the next frame.
TEST_F(AdStandIn, AClickOnTheShownAdLeavesTheApplication) {
  auto& video = RewardBasedVideoAd::Instance();
  Watch(video);
  EXPECT_FALSE(service.ClickShownAd());
  video.LoadAd({}, "unit");
  Seconds(0.5);
  video.Show();
  engine.Frame(0.1f);
  EXPECT_TRUE(service.ClickShownAd());
  engine.Frame(0.1f);
  EXPECT_EQ(events.back(), "left@7");
}

// Runs without the fixture because that one adds the service. Six seconds of frames give a load
// time to finish if one had wrongly been started.
TEST(AdStandInAbsent, CallsWithoutAServiceDoNothing) {
  Engine engine;
  auto banner = BannerView::Create("b", AdSize::Banner(), AdPosition::TopLeft);
  banner->LoadAd({});
  RewardBasedVideoAd::Instance().LoadAd({}, "v");
  RewardBasedVideoAd::Instance().Show();
  MobileAds::Initialize("x");
  for (int i = 0; i < 60; ++i) engine.Frame(0.1f);
  EXPECT_FALSE(banner->visible());
  EXPECT_FALSE(RewardBasedVideoAd::Instance().IsLoaded());
}

}  // namespace
}  // namespace zs::ads
