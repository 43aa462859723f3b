/*
 * Simulates ads by queueing their events against a clock that Tick advances. LoadAd and Show
 * change the ad's state, then hand closures to After; Tick later picks those that are due and
 * raises them in order of time. Each closure from Guarded carries the generation of its load or
 * show and does nothing if the ad is gone, destroyed or has moved on to a newer one. The service
 * holds ads weakly, except the shared video and the full-screen ads on screen. Without a current
 * service, loading and showing do nothing.
 */
#include "engine/platform/ad_service.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>

namespace zs::ads {
namespace {


const char* PositionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top-left";
    case AdPosition::TopRight: return "top-right";
    case AdPosition::BottomLeft: return "bottom-left";
    case AdPosition::BottomRight: return "bottom-right";
    case AdPosition::Center: return "centre";
  }
  return "?";
}

// A pending event outlives neither its ad nor a newer load or show of it.
template <class T>
std::function<void()> Guarded(const std::shared_ptr<T>& ad, std::uint32_t T::*generation, std::uint32_t expected,
                               std::function<void(T&)> raise) {
  // The weak pointer keeps the queue from owning the ad, while the locked one keeps it alive
  // through its handlers. After two quick loads the counter is 2, so the first load's event,
  // expecting 1, is dropped.
  return [weak = std::weak_ptr<T>(ad), generation, expected, raise = std::move(raise)] {
    auto a = weak.lock();
    if (a && !a->destroyed() && (*a).*generation == expected) raise(*a);
  };
}

}  // namespace

// ---- Ad ----

void Ad::LoadAd(const AdRequest&) {
  AdService* svc = AdService::Current();
  if (!svc || destroyed_) return;
  const Behaviour& b = svc->behaviour();
  // A message wins over the fill setting, and an empty result means success. The outcome is fixed
  // at the call, so changing the behaviour during the latency affects only later loads.
  std::string failure = !b.failMessage.empty() ? b.failMessage : b.fill ? std::string() : std::string("No fill");
  std::uint32_t generation = ++loadGeneration_;
  svc->After(b.latencySeconds, Guarded<Ad>(shared_from_this(), &Ad::loadGeneration_, generation, [failure](Ad& a) {
    if (failure.empty()) {
      // Set before the handlers run, so that one of them may call Show at once.
      a.loaded_ = true;
      Log::Infof("ads: {} loaded", a.unitId_);
      a.OnLoaded();
      a.OnAdLoaded.Raise();
    } else {
      // A failed reload also takes away an ad that an earlier load had made ready.
      a.loaded_ = false;
      Log::Infof("ads: {} failed to load: {}", a.unitId_, failure);
      a.OnAdFailedToLoad.Raise(failure);
    }
  }));
}

void Ad::Destroy() {
  destroyed_ = true;
  loaded_ = false;
}

// ---- Banner ----

std::shared_ptr<BannerView> BannerView::Create(std::string_view unitId, AdSize size, AdPosition position) {
  auto banner = std::make_shared<BannerView>(std::string(unitId), size, position);
  if (AdService* svc = AdService::Current()) svc->Track(banner);
  return banner;
}

// Called just before the OnAdLoaded handlers; a hidden banner loads without this line in the log.
void BannerView::OnLoaded() {
  if (!hidden_) Log::Infof("ads: banner shown at the {} ({}x{})", PositionName(position_), size_.width, size_.height);
}
// Only the flag changes, so a banner shown before its load finishes appears once it has loaded.
void BannerView::Show() { hidden_ = false; }
void BannerView::Hide() { hidden_ = true; }

// ---- Full-screen ads ----

void FullScreenAd::Show() {
  AdService* svc = AdService::Current();
  if (!svc || !loaded_ || showing_ || destroyed_) return;
  // A load pays for one showing; the next needs another LoadAd.
  loaded_ = false;
  showing_ = true;
  std::uint32_t generation = ++showGeneration_;
  bool full = svc->behaviour().watchFull;
  auto self = std::static_pointer_cast<FullScreenAd>(shared_from_this());
  // This strong reference keeps the ad alive until its closing event, even if the caller drops its
  // own.
  svc->onScreen_.push_back(self);
  Log::Infof("ads: {} on screen for {} s", unitId_, svc->behaviour().lengthSeconds);
  // Even with no delay this waits for a later frame. If the length is 0 too, both events are due
  // together and queue order keeps opening before closing.
  svc->After(0, Guarded<FullScreenAd>(self, &FullScreenAd::showGeneration_, generation,
                                      [](FullScreenAd& a) { a.RaiseOpened(); }));
  svc->After(svc->behaviour().lengthSeconds,
             Guarded<FullScreenAd>(self, &FullScreenAd::showGeneration_, generation, [full](FullScreenAd& a) {
               // The reward comes before the close, while showing() is still true. It follows the
               // setting read when Show was called.
               a.RaiseEnded(full);
               a.showing_ = false;
               // This may drop the last owning reference in the list; the pointer locked in
               // Guarded keeps the ad valid for the lines below.
               if (AdService* s = AdService::Current()) std::erase_if(s->onScreen_, [&](const auto& p) { return p.get() == &a; });
               Log::Infof("ads: {} closed", a.unitId_);
               a.OnAdClosed.Raise();
             }));
}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string_view unitId) {
  auto ad = std::make_shared<InterstitialAd>(std::string(unitId));
  if (AdService* svc = AdService::Current()) svc->Track(ad);
  return ad;
}

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
  if (AdService* svc = AdService::Current()) return *svc->video_;
  static auto inert = std::make_shared<RewardBasedVideoAd>();  // no SDK: never loads
  return *inert;
}

std::weak_ptr<RewardBasedVideoAd> RewardBasedVideoAd::Handle() {
  if (AdService* svc = AdService::Current()) return svc->video_;
  return {};
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, std::string_view unitId) {
  // Takes effect at once, so a load still pending would log under the new unit.
  unitId_ = std::string(unitId);
  Ad::LoadAd(request);
}

void RewardBasedVideoAd::RaiseOpened() {
  OnAdOpening.Raise();
  OnAdStarted.Raise();
}

void RewardBasedVideoAd::RaiseEnded(bool watchedFull) {
  if (watchedFull) OnAdRewarded.Raise(Reward{});
}

// A repeated call replaces the app id and raises the count, leaving behaviour, ads and queue
// alone.
void MobileAds::Initialize(std::string_view appId) {
  AdService* svc = AdService::Current();
  if (!svc) return;
  svc->appId_ = std::string(appId);
  ++svc->initializations_;
  Log::Infof("ads: initialised for app {}", appId);
}

// ---- Service ----

AdService::AdService() : video_(std::make_shared<RewardBasedVideoAd>()) {
  // The video has no Create to track it, so it joins the list here.
  ads_.push_back(video_);
}

AdService::~AdService() = default;

AdService* AdService::Current() { return CurrentService<AdService>::Find(); }

// A negative delay counts as zero. The frame is noted so that Tick can hold the event back until a
// later one.
void AdService::After(double seconds, std::function<void()> raise) {
  pending_.push_back({now_ + std::max(0.0, seconds), Time::frameCount(), std::move(raise)});
}

void AdService::OnAfterUpdate() { Tick(Time::unscaledDeltaTime()); }

void AdService::Tick(double unscaledSeconds) {
  now_ += unscaledSeconds;
  frame_ = Time::frameCount();
  std::erase_if(ads_, [](const std::weak_ptr<Ad>& a) { return a.expired(); });
  // Handlers may queue more events; those wait for a later frame.
  std::vector<Pending> due;
  // Due events leave the queue before any is raised, because a handler that calls After would
  // otherwise grow the vector during the walk.
  std::erase_if(pending_, [&](Pending& p) {
    // The small margin absorbs rounding: ten ticks of 0.1 add up to just under 1, yet an event due
    // at 1 still fires on the tenth.
    if (p.due > now_ + 1e-9 || p.frame >= frame_) return false;
    due.push_back(std::move(p));
    return true;
  });
  // Stable, so events with equal times keep the order they were queued in.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
  for (Pending& p : due) p.raise();
}

// Takes the first showing ad in tracking order and queues its event; false means none was showing.
bool AdService::ClickShownAd() {
  for (const auto& weak : ads_) {
    auto ad = std::dynamic_pointer_cast<FullScreenAd>(weak.lock());
    if (!ad || !ad->showing()) continue;
    After(0, Guarded<FullScreenAd>(ad, &FullScreenAd::showGeneration_, ad->showGeneration_,
                                   [](FullScreenAd& a) { a.OnAdLeavingApplication.Raise(); }));
    return true;
  }
  return false;
}

void AdService::Overlays(int screenWidth, int screenHeight, std::vector<Overlay>& out) const {
  for (const auto& weak : ads_) {
    auto ad = weak.lock();
    if (!ad) continue;
    if (auto* banner = dynamic_cast<const BannerView*>(ad.get())) {
      if (!banner->visible()) continue;
      AdSize s = banner->size();
      // On a 1280x720 screen a 320x50 banner gets right 960 and bottom 670, so the centre position
      // is (480, 335).
      int right = screenWidth - s.width, bottom = screenHeight - s.height;
      int cx = right / 2, cy = bottom / 2;
      int x = 0, y = 0;
      switch (banner->position()) {
        case AdPosition::Top: x = cx; break;
        case AdPosition::Bottom: x = cx; y = bottom; break;
        case AdPosition::TopLeft: break;
        case AdPosition::TopRight: x = right; break;
        case AdPosition::BottomLeft: y = bottom; break;
        case AdPosition::BottomRight: x = right; y = bottom; break;
        case AdPosition::Center: x = cx; y = cy; break;
      }
      out.push_back({Overlay::Kind::Banner, x, y, s.width, s.height});
    } else if (auto* full = dynamic_cast<const FullScreenAd*>(ad.get()); full && full->showing()) {
      // The video is a full-screen ad as well, so a second cast tells the two kinds apart.
      bool video = dynamic_cast<const RewardBasedVideoAd*>(full) != nullptr;
      out.push_back({video ? Overlay::Kind::Video : Overlay::Kind::Interstitial, 0, 0, screenWidth, screenHeight});
    }
  }
}

}  // namespace zs::ads
