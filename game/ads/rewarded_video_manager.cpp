/*
 * Keeps a video requested on the SDK's shared ad object and turns its events into cash. Start
 * settles the ad id, then LoadRewardedVideo takes the handle, registers the handlers and makes the
 * first request; a closed video or a press of the button makes the next one. The handlers stay on
 * the shared object until OnDestroy takes them off by the ids kept in `handlers_`.
 */
#include "game/ads/rewarded_video_manager.h"

#include "engine/core/log.h"
#include "game/common/cash.h"
#include "game/common/game_settings.h"
#include "game/common/store_keys.h"

namespace game {

ZS_REGISTER_COMPONENT(RewardedVideoManager)

namespace {
// The closure keeps just the pointer, so `line` must outlive the handler, as a string literal
// does.
std::function<void()> LogLine(const char* line) {
  return [line] { zs::Log::Info(line); };
}
}  // namespace

void RewardedVideoManager::Start() {
  // Must come before the load, which sends this id with its first request.
  if (rewardedVideoId.empty()) rewardedVideoId = SettingText("ads.rewardedVideoId");
  LoadRewardedVideo();
}

void RewardedVideoManager::OnDestroy() {
  auto video = rewardBasedVideo.lock();
  // The ids mean something only once `registered_` is set; until then they are plain zeros.
  if (!video || !registered_) return;
  video->OnAdLoaded.Remove(handlers_[0]);
  video->OnAdFailedToLoad.Remove(handlers_[1]);
  video->OnAdOpening.Remove(handlers_[2]);
  video->OnAdStarted.Remove(handlers_[3]);
  video->OnAdRewarded.Remove(handlers_[4]);
  video->OnAdClosed.Remove(handlers_[5]);
  video->OnAdLeavingApplication.Remove(handlers_[6]);
  registered_ = false;
}

void RewardedVideoManager::LoadRewardedVideo() {
  rewardBasedVideo = zs::ads::RewardBasedVideoAd::Handle();
  auto video = rewardBasedVideo.lock();
  if (!video) return;  // no SDK on this run
  // LoadRewardedVideo can be called again from outside; a second set of handlers would pay 60 for
  // one video instead of 30.
  if (!registered_) {
    // The handlers hold a weak handle: an event can never reach a removed manager.
    zs::Ref<RewardedVideoManager> self(this);
    handlers_[0] = video->OnAdLoaded.Add(LogLine("HandleRewardBasedVideoLoaded event received"));
    handlers_[1] = video->OnAdFailedToLoad.Add([](const std::string& message) {
      zs::Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    });
    handlers_[2] = video->OnAdOpening.Add(LogLine("HandleRewardBasedVideoOpened event received"));
    handlers_[3] = video->OnAdStarted.Add(LogLine("HandleRewardBasedVideoStarted event received"));
    handlers_[4] = video->OnAdRewarded.Add([self](const zs::ads::Reward&) {
      if (auto* m = self.get()) m->HandleRewardBasedVideoRewarded();
    });
    handlers_[5] = video->OnAdClosed.Add([self] {
      zs::Log::Info("HandleRewardBasedVideoClosed event received");
      if (auto* m = self.get()) m->RequestVideo();
    });
    handlers_[6] = video->OnAdLeavingApplication.Add(LogLine("HandleRewardBasedVideoLeftApplication event received"));
    registered_ = true;
  }
  RequestVideo();
}

void RewardedVideoManager::ShowRewardedVideo() {
  // A true answer means the handle could be locked, so the next line uses it without a test.
  if (isRewardedLoaded()) {
    rewardBasedVideo.lock()->Show();
  } else if (zs::Text* notice = reward.get()) {
    notice->gameObject().SetActive(true);
    StartCoroutine(HideNotice(), "HideNotice");
  }
  // Runs whichever branch was taken, so a press that found no video ready also asks for one again.
  RequestVideo();
}

bool RewardedVideoManager::isRewardedLoaded() {
  auto video = rewardBasedVideo.lock();
  return video && video->IsLoaded();
}

void RewardedVideoManager::RequestVideo() {
  if (auto video = rewardBasedVideo.lock()) video->LoadAd({}, rewardedVideoId);
}

zs::Routine RewardedVideoManager::HideNotice() {
  co_await zs::WaitForSeconds(1);
  // The notice is looked up again because it may have gone during the wait.
  if (zs::Text* notice = reward.get()) notice->gameObject().SetActive(false);
}

void RewardedVideoManager::HandleRewardBasedVideoRewarded() {
  // The cash is booked before the display is touched, so a scene without a `coin` text still pays.
  std::int32_t total = AddCash(keys::kTotalCash, kRewardCash);
  if (zs::Text* c = coin.get()) c->text = std::to_string(total);
}

}  // namespace game
