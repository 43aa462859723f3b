#pragma once
// Behind the watch-a-video button: keeps a rewarded video loaded and pays 30
// cash for every video watched to the end. Its handlers are registered once
// per manager and taken off when it is removed, so each watched video pays
// exactly once.

#include "engine/platform/ad_service.h"
#include "engine/run/scheduler.h"
#include "engine/ui/graphic.h"

#include <memory>
#include <string>

namespace game {

class RewardedVideoManager : public zs::Behaviour {
  ZS_COMPONENT(RewardedVideoManager)
  static constexpr int kRewardCash = 30;

  // ---- Fields ----
  zs::Ref<zs::Text> reward;  // the notice shown for 1 s when no video is ready
  zs::Ref<zs::Text> coin;    // the scene's cash display
  std::string rewardedVideoId;  // empty: the "ads.rewardedVideoId" setting
  std::weak_ptr<zs::ads::RewardBasedVideoAd> rewardBasedVideo;  // the SDK's shared object (not scene data)

  // ---- Lifecycle ----
  void Start() override;
  void OnDestroy() override;

  // ---- Operations ----
  void LoadRewardedVideo();
  void ShowRewardedVideo();  // the button's action
  bool isRewardedLoaded();

  BOOST_DESCRIBE_CLASS(RewardedVideoManager, (), (reward, coin, rewardedVideoId, LoadRewardedVideo, ShowRewardedVideo,
                                                  isRewardedLoaded),
                       (), ())

 private:
  void RequestVideo();
  zs::Routine HideNotice();
  void HandleRewardBasedVideoRewarded();

  // The seven handlers' ids on the shared object, in the order of `Events`.
  static constexpr int kHandlerCount = 7;
  int handlers_[kHandlerCount] = {};
  bool registered_ = false;
};

}  // namespace game
