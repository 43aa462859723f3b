/*
 * Two image buttons show the icon of a promoted game and open its page, with both addresses read
 * from PlayerPrefs by game number. The menu button steps a shared number through 1 to 6, while the
 * level-end button chooses between two numbers by the parity of a class-wide counter. A tap
 * follows the current number, even while its icon is still downloading.
 */
#include "game/ads/more_games.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/open_url.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/web_request.h"
#include "engine/ui/button.h"
#include "game/common/store_keys.h"

namespace game {

ZS_REGISTER_COMPONENT(MoreGamesForMenu)
ZS_REGISTER_COMPONENT(MoreGamesForEnd)

namespace {

// Both buttons hide themselves unless the maker's switch allows them.
void GateOnSwitch(zs::GameObject& go) {
  if (zs::PlayerPrefs::GetString(keys::kCanShowCustomPopup) != "YES" || zs::PlayerPrefs::GetInt(keys::kRemoveAds) != 0)
    go.SetActive(false);
}

std::string StoredText(const std::string& key) { return zs::PlayerPrefs::GetString(key); }

}  // namespace

zs::Routine DownloadIcon(zs::Ref<zs::Image> image, std::string url) {
  auto www = zs::WebRequest::Get(url);
  co_await *www;
  auto texture = www->texture();
  if (!texture) co_return;
  // The reference is resolved only after the wait, since the image may have been destroyed during
  // the download.
  if (zs::Image* i = image.get()) i->overrideSprite = zs::Sprite::Create(texture);
}

// ---- Menu button ----

void MoreGamesForMenu::Awake() { GateOnSwitch(gameObject()); }

void MoreGamesForMenu::OnEnable() {
  render = GetComponent<zs::Image>();
  ChangeIcon();
}

void MoreGamesForMenu::Update() {
  timer += zs::Time::deltaTime();
  if (timer >= changeIconTimer) {
    // The time past the limit is dropped, not carried over, so a long frame causes one change and
    // not several.
    timer = 0;
    ChangeIcon();
  }
}

void MoreGamesForMenu::ChangeIcon() {
  // The number wraps after 6: 0 becomes 1, 5 becomes 6, and 6 becomes 1.
  currentIcon = currentIcon > 5 ? 1 : currentIcon + 1;
  StartCoroutine(DownloadIcon(render, StoredText(keys::ImageUrl(currentIcon))), "downloadImg");
}

void MoreGamesForMenu::ImageClicked() {
  zs::Log::Info("Image Clicked");
  zs::OpenUrl(StoredText(keys::GameUrl(currentIcon)));
}

// A drag that starts on the button must not count as a tap.
void MoreGamesForMenu::BeginDrag() {
  zs::Log::Info("Drag Down");
  if (auto* b = GetComponent<zs::Button>()) b->set_enabled(false);
}

void MoreGamesForMenu::EndDrag() {
  zs::Log::Info("Drag Up");
  if (auto* b = GetComponent<zs::Button>()) b->set_enabled(true);
}

void MoreGamesForMenu::Cross() { gameObject().SetActive(false); }

// ---- Level-end button ----

void MoreGamesForEnd::Awake() {
  GateOnSwitch(gameObject());
  originalItemNumber = itemNumber;
  // An item number of 2 alternates between games 2 and 5.
  alternateItemNumber = itemNumber + 3;
  // Each button adds one, so three buttons on a screen leave 3 after the first visit and 6 after
  // the second, provided all of them wake before the first Start reads the count.
  ++number;
}

void MoreGamesForEnd::Start() {
  itemNumber = number % 2 == 1 ? originalItemNumber : alternateItemNumber;
  render = GetComponent<zs::Image>();
  ChangeIcon();
}

void MoreGamesForEnd::ChangeIcon() {
  StartCoroutine(DownloadIcon(render, StoredText(keys::ImageUrl(itemNumber))), "downloadImg");
}

void MoreGamesForEnd::ImageClicked() { zs::OpenUrl(StoredText(keys::GameUrl(itemNumber))); }

}  // namespace game
