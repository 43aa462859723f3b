/*
 * Runs the cache-first flow behind the promotion handlers. StartHandler shows a stored descriptor
 * if there is one and otherwise starts a download. A downloaded text is parsed, compared by
 * version, stored and made current; updateUI then gets the icon files in place and calls the
 * subclass's Fill. Fill may start the update check itself, so a cached start can be followed by a
 * second pass with newer data. These routines share _currentDesc and imageLoaded_ across their
 * waits.
 */
#include "game/ads/promo_handler.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/files.h"
#include "engine/platform/network.h"
#include "engine/platform/open_url.h"
#include "engine/platform/web_request.h"
#include "game/common/game_settings.h"

#include <limits>
#include <utility>

namespace Pelmora {

ZS_REGISTER_COMPONENT(PromoHandler)

namespace {
constexpr std::uint32_t kPickSalt = 0x50524f4d;  // the promotion's picks beside the game's stream
}  // namespace

void PromoHandler::Info(std::string_view line) const {
  // Info lines appear only with logOn set, while Error below logs regardless.
  if (logOn) zs::Log::Info(std::string(kind_.logPrefix) + std::string(line));
}

void PromoHandler::Error(std::string_view line) const {
  zs::Log::Error(std::string(kind_.logPrefix) + std::string(line));
}

void PromoHandler::StartHandler() {
  // Seeded before any routine starts, because ShowPick draws from it.
  picks_ = zs::Random::Stream::Beside(kPickSalt);
  if (kind_.clearsAddress)
    configFileUrl.clear();
  else if (configFileUrl.empty())
    configFileUrl = game::SettingText("promo.descriptorUrl");
  if (FileExists(DescriptorPath(kind_.names))) {
    loadConfig();
    // Passing false keeps the icons already on disk, so only missing ones are downloaded.
    StartCoroutine(updateUI(false), "updateUI");
  } else if (!kind_.testsReachability || zs::Network::IsReachable()) {
    checkForUpdates();
  }
  Info("data path: " + DescriptorPath(kind_.names));
}

std::optional<PromoHandler::Descriptor> PromoHandler::parseResponse(std::string_view json) {
  std::string own = kind_.dropsOwnGame ? game::SettingText("game.packageId") : std::string();
  std::string why;
  auto desc = SelfCrossPromo::ParseDescriptor(json, own, why);
  if (!desc) Error("Json parse error");
  return desc;
}

void PromoHandler::loadConfig() {
  auto text = zs::Files::Read(DescriptorPath(kind_.names));
  _currentDesc = text ? parseResponse(text.value) : std::nullopt;
}

void PromoHandler::checkForUpdates() {
  // Set when the check begins, not when it succeeds, so a failed download is not tried again by a
  // later Fill.
  updatesChecked() = true;
  StartCoroutine(DownloadJsonDescriptor(), "DownloadJsonDescriptor");
}

zs::Routine PromoHandler::DownloadJsonDescriptor() {
  if (kind_.testsReachability && !zs::Network::IsReachable()) co_return;
  if (zs::WebRequest::IsPlaceholderAddress(configFileUrl)) {
    // The shipped settings point nowhere (a development build): expected, so said once a run, not as an error.
    static bool noted = false;
    // exchange returns the old value, so only the first call logs; the flag is shared by all
    // handler classes.
    if (!std::exchange(noted, true))
      zs::Log::Info(std::string(kind_.logPrefix) + "no promotion address is set (" + configFileUrl +
                    "); set promo.descriptorUrl for a real build");
    co_return;
  }
  auto www = zs::WebRequest::Get(configFileUrl);
  co_await *www;
  if (!www->error().empty()) {
    Error("WWW error: " + www->error());
    co_return;
  }
  Info("Descriptor downloaded");
  co_await updateMoreAppsPage(www->text());
}

zs::Routine PromoHandler::updateMoreAppsPage(std::string responseJson) {
  std::optional<Descriptor> desc = parseResponse(responseJson);
  if (!desc) {
    Error("Error parsing downloaded descriptor file");
    co_return;
  }
  bool forceReplace = false;
  if (FileExists(DescriptorPath(kind_.names))) {
    // A copy that no longer parses counts as older than anything fetched.
    int shownVersion = _currentDesc ? _currentDesc->Version : std::numeric_limits<int>::min();
    // An equal version stops here too: with 3 stored, a fetched 3 is ignored and a fetched 4 goes
    // on.
    if (shownVersion >= desc->Version) {
      Info("Downloaded version is not new.");
      co_return;
    }
    // Icon files are numbered by position, so a list shrinking from 5 entries to 3 removes files 3
    // and 4. This must happen before _currentDesc is replaced, as it still holds the old count.
    for (int i = desc->AppsCount; _currentDesc && i < _currentDesc->AppsCount; ++i) zs::Files::Remove(iconPath(i));
    // A position may now belong to another game, so every icon is fetched again even where a file
    // exists.
    forceReplace = true;
  } else {
    Info("First time file load");
  }
  // A failed write is only logged; the new descriptor is still shown in this run.
  if (auto written = zs::Files::WriteAtomic(DescriptorPath(kind_.names), responseJson); !written)
    Error("cannot keep the descriptor: " + written.error);
  _currentDesc = std::move(desc);
  co_await updateUI(forceReplace);
}

zs::Routine PromoHandler::updateUI(bool forceReplace) {
  if (!_currentDesc) {
    Error("desciptor is NULL");
    co_return;
  }
  std::vector<bool> ready;
  for (;;) {
    // Sized anew on each pass, since the descriptor can be replaced during the 10 s wait.
    ready.assign(static_cast<std::size_t>(_currentDesc->AppsCount), false);
    for (int i = 0; i < _currentDesc->AppsCount; ++i) {
      if (FileExists(iconPath(i)) && !forceReplace) {
        ready[i] = true;
        continue;
      }
      co_await downloadImage(i);
      // Read straight after the wait, because this one flag serves all icons and the next download
      // resets it.
      ready[i] = imageLoaded_;
      if (!imageLoaded_) Error("Failded to load image");
    }
    if (!Fill(forceReplace, ready)) co_return;
    co_await zs::WaitForSeconds(10);
  }
}

zs::Routine PromoHandler::downloadImage(int index) {
  // Cleared first, so every early return below counts as a failure.
  imageLoaded_ = false;
  if (kind_.testsReachability && !zs::Network::IsReachable()) co_return;
  if (!_currentDesc || index < 0 || index >= _currentDesc->AppsCount) co_return;
  auto www = zs::WebRequest::Get(_currentDesc->Items[index].IconUrl);
  co_await *www;
  if (!www->error().empty()) {
    Error("WWW error: " + www->error());
    co_return;
  }
  auto written = zs::Files::WriteAtomic(iconPath(index), www->bytes());
  if (!written) Error("cannot keep the icon: " + written.error);
  // An icon counts as loaded only once it is on disk, because it is shown from the file and not
  // from the downloaded bytes.
  imageLoaded_ = written.ok();
}

std::function<void()> PromoHandler::getBtnAction(const std::string& id) const {
  // The id can come from a downloaded descriptor, so it is escaped before it becomes a query
  // value.
  std::string url = game::SettingText("store.webOrigin") + "/store/apps/details?id=" + zs::WebRequest::Escape(id);
  // The action holds its own copy of the address and not the handler, so it still works after the
  // handler is gone.
  return [url] { zs::OpenUrl(url); };
}

void PromoHandler::ShowPick(zs::Image* image, bool activateObject, std::initializer_list<zs::Button*> buttons,
                            int& pick, std::string& pickedId) {
  // Nothing but the game itself listed: nothing to promote, the slot stays as it is.
  if (_currentDesc->Items.empty()) return;
  // The result is used as an index, so the upper bound has to be exclusive: 4 items give 0 to 3.
  pick = picks_.Range(0, static_cast<int>(_currentDesc->Items.size()));
  pickedId = _currentDesc->Items[pick].Id;
  if (image) {
    if (activateObject)
      image->gameObject().SetActive(true);
    else
      image->set_enabled(true);
    // An icon that failed to download leaves the placeholder picture.
    if (auto sprite = PromoImages::SpriteFromTex2d(PromoImages::LoadPNG(iconPath(pick)))) image->sprite = sprite;
  }
  for (zs::Button* b : buttons) {
    if (!b) continue;
    // Without this, listeners would pile up over repeated picks and one tap would also open the
    // pages of earlier ones.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(getBtnAction(pickedId));
  }
}

}  // namespace Pelmora
