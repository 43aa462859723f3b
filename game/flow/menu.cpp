/*
 * Holds the null-tolerant steps that the menu screens build their button handlers from. The object
 * references are checked here, so callers pass them on unchecked; the sound flag and the cash come
 * from the stored preferences at each call, with no copy kept.
 */
#include "game/flow/menu.h"

#include "engine/platform/player_prefs.h"
#include "engine/ui/canvas.h"
#include "game/common/store_keys.h"

#include <string>

namespace game::menu {

void SetShown(const zs::Ref<zs::GameObject>& object, bool shown) {
  if (zs::GameObject* go = object.get()) go->SetActive(shown);
}

void SetInteractable(const zs::Ref<zs::Button>& button, bool interactable) {
  if (zs::Button* b = button.get()) b->set_interactable(interactable);
}

void SetInteractable(const zs::Ref<zs::GameObject>& object, bool interactable) {
  // An object without a Button hands on an empty reference, which the other overload skips.
  if (zs::GameObject* go = object.get()) SetInteractable(go->GetComponent<zs::Button>(), interactable);
}

void PlayClick(const zs::Ref<zs::AudioSource>& click) {
  // A missing key reads as 0, so clicks stay silent until a 1 has been stored.
  if (zs::PlayerPrefs::GetInt(keys::kSound, 0) != 1) return;
  if (zs::AudioSource* source = click.get()) source->Play();
}

void ShowNumber(const zs::Ref<zs::Text>& label, std::int64_t value) {
  if (zs::Text* text = label.get()) text->text = std::to_string(value);
}

// Only checks and takes no cash; the caller does the paying. Cash equal to the price is enough:
// 500 covers 500, while 499 brings up the notice. The timed call goes by name, so the shop passed
// in needs a method called RemoveCashImage.
bool CanAfford(zs::Behaviour& shop, int price, const zs::Ref<zs::GameObject>& notice) {
  constexpr float kNoticeSeconds = 2;
  if (zs::PlayerPrefs::GetInt(keys::kTotalCash, 0) >= price) return true;
  SetShown(notice, true);
  shop.Invoke("RemoveCashImage", kNoticeSeconds);
  return false;
}

void SetShopCanvas(bool enabled) {
  if (auto* canvas = FindNamed<zs::Canvas>(kShopObject)) canvas->set_enabled(enabled);
}

}  // namespace game::menu
