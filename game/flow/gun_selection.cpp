/*
 * Sells guns numbered 1 to kGuns and keeps buttons and markers in step with the store. Start reads
 * the cash total and each gun's ownership; buy_Gun checks, pays and then switches that gun's slot
 * through ShowOwned. PlayerPrefs holds what is owned, so nothing here caches it.
 */
#include "game/flow/gun_selection.h"

#include "engine/platform/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/common/cash.h"
#include "game/common/store_keys.h"
#include "game/flow/menu.h"

namespace game {

ZS_REGISTER_COMPONENT(gun_selection)

namespace {
bool Owned(int gun) { return zs::PlayerPrefs::GetInt(keys::UnlockGun(gun), 0) != 0; }
}  // namespace

void gun_selection::Start() {
  menu::SetShown(not_enough_cash, false);
  menu::ShowNumber(total_cash, zs::PlayerPrefs::GetInt(keys::kTotalCash, 0));
  coin_value = 0;
  Invoke("Adini", 1);
  for (int gun = 1; gun <= kGuns; ++gun) ShowOwned(gun, Owned(gun));
}

void gun_selection::buy_Gun(int gun_Val) {
  // An owned gun is refused before any cash moves, so a second press does not charge again.
  if (gun_Val < 1 || gun_Val > kGuns || Owned(gun_Val)) return;
  // Gun 3 reads entry 2, a price of 2500.
  coin_value = kPrices[static_cast<std::size_t>(gun_Val - 1)];
  if (!menu::CanAfford(*this, coin_value, not_enough_cash)) return;
  menu::ShowNumber(total_cash, BuyWithCash(keys::kTotalCash, keys::UnlockGun(gun_Val), coin_value));
  ShowOwned(gun_Val, true);
}

void gun_selection::purchase_gun(int price) { menu::ShowNumber(total_cash, AddCash(keys::kTotalCash, -price)); }

void gun_selection::got_to_next() { Invoke("LoadNext", kNextDelay); }

void gun_selection::LoadNext() { zs::SceneManager::LoadScene(menu::kLevelScene); }

void gun_selection::RemoveCashImage() { menu::SetShown(not_enough_cash, false); }

void gun_selection::Adini() {}

void gun_selection::click_sound() {}  // this shop plays no click

void gun_selection::ShowOwned(int gun, bool owned) {
  auto slot = static_cast<std::size_t>(gun - 1);
  // A list may be shorter than kGuns; a gun without a slot is skipped.
  if (slot < buy_btn.size()) menu::SetShown(buy_btn[slot], !owned);
  if (slot < equi.size()) menu::SetShown(equi[slot], owned);
}

}  // namespace game
