/*
 * Plays rewarded videos on the run's ad platform and checks what RewardedVideoManager pays, shows
 * and logs. The ads() settings decide whether a request is filled and whether a video is watched
 * to the end; run.Seconds then moves time on, with 0.6 s enough for a load and 1.1 s for a video.
 * The handlers sit on one shared RewardBasedVideoAd, so each manager has to remove its own.
 */
#include "game/ads/rewarded_video_manager.h"

#include "engine/platform/player_prefs.h"
#include "game/common/store_keys.h"
#include "tests/support/game_run.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class RewardedVideo : public ::testing::Test {
 protected:
  RewardedVideo() {
    auto* shop = &zs::World::Current().Create("Shop");
    coin = &zs::World::Current().Create("Coin").AddComponent<zs::Text>();
    auto* noticeObject = &zs::World::Current().Create("Notice");
    notice = &noticeObject->AddComponent<zs::Text>();
    noticeObject->SetActive(false);
    manager = &shop->AddComponent<RewardedVideoManager>();
    manager->coin = coin;
    manager->reward = notice;
    // Runs after coin and reward are set. The first video is requested without the tests calling
    // LoadRewardedVideo.
    run.engine.world().RunPendingStarts();
  }
  int Cash() const { return zs::PlayerPrefs::GetInt(keys::kTotalCash, 0); }
  zs::ads::Behaviour& ads() { return run.platform.ads().behaviour(); }

  zs::test::GameRun run;
  zs::Text* coin = nullptr;
  zs::Text* notice = nullptr;
  RewardedVideoManager* manager = nullptr;
};

TEST_F(RewardedVideo, EachVideoWatchedToTheEndPays30) {
  zs::PlayerPrefs::SetInt(keys::kTotalCash, 100);
  // 100 + 2 x 30 = 160. The loop never asks for a video, so the second round relies on the manager
  // loading one after the first closes.
  for (int i = 0; i < 2; ++i) {
    run.Seconds(0.6);
    ASSERT_TRUE(manager->isRewardedLoaded());
    manager->ShowRewardedVideo();
    run.Seconds(1.1);
  }
  EXPECT_EQ(Cash(), 160);
  EXPECT_EQ(coin->text, "160");
  EXPECT_EQ(run.log.Count("HandleRewardBasedVideoClosed event received"), 2u);
  EXPECT_EQ(run.log.Count("HandleRewardBasedVideoStarted event received"), 2u);
}

TEST_F(RewardedVideo, AVideoClosedBeforeTheRewardPaysNothingButLoadsTheNext) {
  ads().watchFull = false;
  run.Seconds(0.6);
  manager->ShowRewardedVideo();
  run.Seconds(1.1);
  EXPECT_EQ(Cash(), 0);
  EXPECT_TRUE(run.log.Has("HandleRewardBasedVideoClosed event received"));
  run.Seconds(0.6);
  EXPECT_TRUE(manager->isRewardedLoaded());
}

TEST_F(RewardedVideo, APressWithNothingLoadedShowsTheNoticeForOneSecond) {
  // Set before any time passes, so the request already under way comes back unfilled.
  ads().fill = false;
  manager->LoadRewardedVideo();  // again: the handlers stay registered once
  run.Seconds(0.6);
  EXPECT_EQ(zs::ads::RewardBasedVideoAd::Instance().OnAdFailedToLoad.size(), 1u);
  EXPECT_TRUE(run.log.Has("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
  // Filled again before the press: there is still nothing to play, but the request this press
  // makes can succeed.
  ads().fill = true;
  manager->ShowRewardedVideo();
  EXPECT_TRUE(notice->gameObject().activeSelf());
  run.Seconds(0.9);
  EXPECT_TRUE(notice->gameObject().activeSelf());
  run.Seconds(0.2);
  EXPECT_FALSE(notice->gameObject().activeSelf());
  EXPECT_TRUE(manager->isRewardedLoaded());  // the press requested one
  EXPECT_EQ(Cash(), 0);
}

TEST_F(RewardedVideo, ARemovedManagerTakesItsHandlersAlong) {
  auto& video = zs::ads::RewardBasedVideoAd::Instance();
  EXPECT_EQ(video.OnAdRewarded.size(), 1u);
  auto* second = &zs::World::Current().Create("Shop again").AddComponent<RewardedVideoManager>();
  run.engine.world().RunPendingStarts();
  EXPECT_EQ(video.OnAdRewarded.size(), 2u);
  // With both managers still registered, one video would pay 60. The 0.6 s covers the removal as
  // well as the load.
  zs::Destroy(manager->gameObject());
  run.Seconds(0.6);
  EXPECT_EQ(video.OnAdRewarded.size(), 1u);
  EXPECT_EQ(video.OnAdClosed.size(), 1u);
  second->ShowRewardedVideo();
  run.Seconds(1.1);
  EXPECT_EQ(Cash(), 30);  // once, by the manager that is left
}

}  // namespace
}  // namespace game
