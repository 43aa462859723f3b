#pragma once
// The mobile ad SDK's stand-in: there is no ad network on this platform, so
// these objects behave the way the game expects of one. A load finishes
// after a latency, or fails with a message; a shown interstitial or video
// stays on screen for a while and then closes; a video watched to the end
// rewards first. Every event is raised from the frame loop on a frame after
// the call that caused it, never inside that call. The behaviour is set from
// the automation console (`ads ...`) and holds for the whole run, through
// any number of initialisations.
//
// Times are seconds of real (unscaled) time: a paused game still loads ads.

#include "engine/core/current_service.h"
#include "engine/run/engine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zs::ads {

struct AdRequest {};  // no targeting: the game always sends an empty request

struct AdSize {
  int width = 320;  // pixels
  int height = 50;
  static constexpr AdSize Banner() { return {320, 50}; }  // the standard banner
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct Reward {
  std::string type = "reward";
  double amount = 1;
};

// Handlers by id, so that an owner can take exactly its own off again.
template <class... A>
class AdEvent {
 public:
  using Handler = std::function<void(A...)>;
  int Add(Handler handler) {
    handlers_.emplace_back(++lastId_, std::move(handler));
    return lastId_;
  }
  void Remove(int id) { std::erase_if(handlers_, [&](const auto& h) { return h.first == id; }); }
  std::size_t size() const { return handlers_.size(); }
  // A handler may add or remove handlers: the list is copied first.
  void Raise(A... args) const {
    auto copy = handlers_;
    for (const auto& h : copy) h.second(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int lastId_ = 0;
};

// What the console sets.
struct Behaviour {
  bool fill = true;          // off: every load fails with "No fill"
  std::string failMessage;   // not empty: every load fails with it
  double latencySeconds = 0.5;  // from a load request to its loaded or failed event
  double lengthSeconds = 1;     // how long a shown interstitial or video stays on screen
  bool watchFull = true;        // a shown video runs to its reward (else it is closed before)
};

class AdService;

// The part shared by every kind of ad: loading and its two events.
class Ad : public std::enable_shared_from_this<Ad> {
 public:
  virtual ~Ad() = default;
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_; }
  bool destroyed() const { return destroyed_; }
  const std::string& unitId() const { return unitId_; }
  // Takes it off the screen for good; its pending events are dropped.
  void Destroy();

  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;

 protected:
  explicit Ad(std::string unitId) : unitId_(std::move(unitId)) {}
  virtual void OnLoaded() {}
  std::string unitId_;
  bool loaded_ = false;
  bool destroyed_ = false;
  std::uint32_t loadGeneration_ = 0;  // a newer load supersedes an older one

 private:
  friend class AdService;
};

class BannerView final : public Ad {
 public:
  static std::shared_ptr<BannerView> Create(std::string_view unitId, AdSize size, AdPosition position);
  void Show();
  void Hide();
  // Loaded, not hidden and not destroyed: what the player sees.
  bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

  BannerView(std::string unitId, AdSize size, AdPosition position) : Ad(std::move(unitId)), size_(size), position_(position) {}

 private:
  void OnLoaded() override;
  AdSize size_;
  AdPosition position_;
  bool hidden_ = false;
};

// A full-screen ad: an interstitial, or the rewarded video.
class FullScreenAd : public Ad {
 public:
  // Shows it when loaded (does nothing otherwise); it is then used up.
  void Show();
  bool showing() const { return showing_; }

  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

 protected:
  using Ad::Ad;
  virtual void RaiseOpened() { OnAdOpening.Raise(); }
  // At the end of the showing, just before it closes.
  virtual void RaiseEnded(bool /*watchedFull*/) {}

 private:
  friend class AdService;
  bool showing_ = false;
  std::uint32_t showGeneration_ = 0;
};

class InterstitialAd final : public FullScreenAd {
 public:
  static std::shared_ptr<InterstitialAd> Create(std::string_view unitId);
  explicit InterstitialAd(std::string unitId) : FullScreenAd(std::move(unitId)) {}
};

// The one rewarded-video object of the app; each load names its unit.
class RewardBasedVideoAd final : public FullScreenAd {
 public:
  static RewardBasedVideoAd& Instance();
  // The same object as a handle, for an owner that may outlive the SDK.
  static std::weak_ptr<RewardBasedVideoAd> Handle();
  void LoadAd(const AdRequest& request, std::string_view unitId);

  AdEvent<> OnAdStarted;
  AdEvent<const Reward&> OnAdRewarded;

  RewardBasedVideoAd() : FullScreenAd(std::string()) {}

 private:
  void RaiseOpened() override;
  void RaiseEnded(bool watchedFull) override;
};

namespace MobileAds {
// Starts the SDK for the app. May be called again; the console's settings stay.
void Initialize(std::string_view appId);
}  // namespace MobileAds

// What is on the screen, for the windowed front end to draw placeholders.
struct Overlay {
  enum class Kind { Banner, Interstitial, Video } kind;
  int x, y, width, height;  // pixels, (0, 0) top left
};

class AdService : public EngineSystem {
 public:
  AdService();
  ~AdService() override;
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;
  static AdService* Current();  // null when none exists

  Behaviour& behaviour() { return behaviour_; }
  const std::string& appId() const { return appId_; }
  int initializations() const { return initializations_; }

  // Raises the events that are due (each on a frame after its cause).
  void Tick(double unscaledSeconds);
  void OnAfterUpdate() override;

  // Keeps a weak handle of an ad, for Overlays and clicks.
  void Track(const std::shared_ptr<Ad>& ad) { ads_.push_back(ad); }
  // The player taps the full-screen ad on screen: it reports leaving the app.
  bool ClickShownAd();
  // Banners on screen and the full-screen ad showing, for a screen of that size.
  void Overlays(int screenWidth, int screenHeight, std::vector<Overlay>& out) const;

 private:
  friend class Ad;
  friend class BannerView;
  friend class FullScreenAd;
  friend class RewardBasedVideoAd;
  friend void MobileAds::Initialize(std::string_view);

  struct Pending {
    double due;
    std::int64_t frame;  // raised only on a later frame than this
    std::function<void()> raise;
  };
  void After(double seconds, std::function<void()> raise);

  Behaviour behaviour_;
  std::string appId_;
  int initializations_ = 0;
  double now_ = 0;
  std::int64_t frame_ = 0;
  std::vector<Pending> pending_;
  std::vector<std::weak_ptr<Ad>> ads_;
  // A shown ad stays on screen until it closes, even once the game lets go of it.
  std::vector<std::shared_ptr<FullScreenAd>> onScreen_;
  std::shared_ptr<RewardBasedVideoAd> video_;
  CurrentService<AdService> current_{this};
};

}  // namespace zs::ads
