#pragma once
// What the three cross-promotion handlers share: the descriptor copy in the
// data folder, refreshed only by a higher version from the web, its icons
// downloaded one after another, and the pick of a promoted game. Each
// handler names its files, its log prefix and how it shows what it has.

#include "engine/core/random.h"
#include "engine/run/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/ads/promo_descriptor.h"
#include "game/ads/promo_files.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Pelmora {

struct PromoHandlerKind {
  const char* logPrefix;        // "SelfCrossPromo: "
  const PromoCacheNames& names;
  bool dropsOwnGame;            // the game's own entry is left out while parsing
  bool testsReachability;       // fetches only when the network is reachable
  bool clearsAddress;           // starts with an empty descriptor address: never gets one from the web
};

class PromoHandler : public zs::Behaviour {
  ZS_COMPONENT(PromoHandler)
  using Descriptor = SelfCrossPromo::CrossPromoDescriptor;

  // ---- Fields ----
  bool logOn = false;
  std::string configFileUrl;  // empty: the "promo.descriptorUrl" setting (unless the handler clears it)
  std::optional<Descriptor> _currentDesc;  // what is shown (not scene data)

  // ---- Operations ----
  std::optional<Descriptor> parseResponse(std::string_view json);
  void loadConfig();
  virtual void checkForUpdates();
  zs::Routine DownloadJsonDescriptor();
  zs::Routine updateMoreAppsPage(std::string responseJson);
  zs::Routine updateUI(bool forceReplace);
  zs::Routine downloadImage(int index);  // its result: lastImageLoaded()
  std::function<void()> getBtnAction(const std::string& id) const;
  bool lastImageLoaded() const { return imageLoaded_; }

  BOOST_DESCRIBE_CLASS(PromoHandler, (), (logOn, configFileUrl, loadConfig, checkForUpdates, DownloadJsonDescriptor,
                                          updateMoreAppsPage, updateUI, downloadImage),
                       (), ())

 protected:
  explicit PromoHandler(const PromoHandlerKind& kind) : kind_(kind) {}

  // The start steps: the cached copy shown, or a first fetch.
  void StartHandler();
  virtual bool& updatesChecked() = 0;  // the handler class's own class-wide flag
  // After the icons of a pass (`iconReady` per item): shows the pick or the
  // list. Returns true to run another pass 10 s later.
  virtual bool Fill(bool forceReplace, const std::vector<bool>& iconReady) = 0;
  // Picks a promoted game at random into `pick` and `pickedId`, shows its
  // icon on `image` and binds the buttons to its store page.
  void ShowPick(zs::Image* image, bool activateObject, std::initializer_list<zs::Button*> buttons, int& pick,
                std::string& pickedId);
  void Info(std::string_view line) const;
  void Error(std::string_view line) const;
  std::string iconPath(int index) const { return IconPath(kind_.names, index); }

 private:
  const PromoHandlerKind& kind_;
  bool imageLoaded_ = false;
  // The pick's own dice: a download ends when the network says, and a draw
  // from the shared generator then would shift what the game draws after it.
  zs::Random::Stream picks_;
};

}  // namespace Pelmora
