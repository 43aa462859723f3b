/*
 * Shows shop items one at a time and sells them for stored cash. Awake builds the ownership keys
 * that Start and later calls index, and Start resets the browsing position. next_item and
 * prev_item move item_counter within ItemCount and hand over to ShowCurrentItem, which stores the
 * selection and shows a price only for an item not owned; buy_item and purchase_item both finish
 * in Paid. Displays, prices and keys are parallel lists sharing one index.
 */
#include "game/flow/item_selection.h"

#include "engine/core/log.h"
#include "engine/platform/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/common/cash.h"
#include "game/common/store_keys.h"
#include "game/flow/menu.h"

#include <algorithm>

namespace game {

ZS_REGISTER_COMPONENT(item_selection)

// ---- Lifecycle ----

void item_selection::Awake() {
  // Clearing first keeps the key of item n at index n - 1 even if the list already held entries.
  item_data.clear();
  for (int n = 1; n <= kMaxItems; ++n) item_data.push_back(keys::BuyItem(n));
}

void item_selection::Start() {
  if (item_val.size() < items.size() || items.size() > item_data.size())
    zs::Log::Errorf("item_selection: {} items, {} prices and {} keys; only the first {} are sold", items.size(),
                    item_val.size(), item_data.size(), ItemCount());
  menu::SetShown(not_enough_cash, false);
  ShowCash(zs::PlayerPrefs::GetInt(keys::kTotalCash, 0));
  coin_value = 0;
  // The counter is static and outlives the component, so each start must set it back.
  item_counter = 0;
  for (const auto& item : items) menu::SetShown(item, false);
  if (!items.empty()) menu::SetShown(items.front(), true);
  menu::SetInteractable(back_btn, false);
  ShowPrice(false);
  Invoke("Adini", 1);
  if (!item_data.empty()) zs::PlayerPrefs::SetInt(item_data.front(), 1);
}

// ---- Browsing ----

void item_selection::next_item() {
  click_sound();
  int last = ItemCount() - 1;
  if (item_counter < last) ++item_counter;
  ShowCurrentItem();
  // With five items, the step from 3 to 4 disables next and the step from 0 to 1 enables back.
  if (item_counter == last)
    menu::SetInteractable(next_btn, false);
  else if (item_counter == 1)
    menu::SetInteractable(back_btn, true);
}

void item_selection::prev_item() {
  click_sound();
  if (item_counter > 0) --item_counter;
  ShowCurrentItem();
  if (item_counter == ItemCount() - 2)
    menu::SetInteractable(next_btn, true);
  else if (item_counter == 0)
    menu::SetInteractable(back_btn, false);
}

void item_selection::ShowCurrentItem() {
  int i = item_counter;
  if (i < 0 || i >= ItemCount()) return;
  for (const auto& item : items) menu::SetShown(item, false);
  menu::SetShown(items[static_cast<std::size_t>(i)], true);
  // The stored selection counts from 0 while the keys count from 1: index 2 goes with BuyItem3.
  zs::PlayerPrefs::SetInt(keys::kSelectItem, i);
  bool forSale = !Owned(i);
  if (forSale) {
    coin_value = item_val[static_cast<std::size_t>(i)];
    zs::GameObject* label = cashBarText.get();
    if (label && label->transform().childCount() > 0)
      if (auto* text = label->transform().GetChild(0)->gameObject().GetComponent<zs::Text>())
        text->text = std::to_string(coin_value);
  }
  ShowPrice(forSale);
}

// ---- Buying ----

void item_selection::buy_item() {
  int i = item_counter;
  if (i < 0 || i >= ItemCount() || Owned(i)) return;
  coin_value = item_val[static_cast<std::size_t>(i)];
  if (!menu::CanAfford(*this, coin_value, not_enough_cash)) return;
  Paid(BuyWithCash(keys::kTotalCash, item_data[static_cast<std::size_t>(i)], coin_value));
}

// The cast comes before the minus because the negative of the smallest int does not fit an int.
void item_selection::purchase_item(int red_coin) { Paid(AddCash(keys::kTotalCash, -static_cast<std::int64_t>(red_coin))); }

void item_selection::Paid(int total) {
  click_sound();
  ShowPrice(false);
  ShowCash(total);
}

// ---- Leaving ----

void item_selection::got_to_next() {
  zs::Log::Info("Nrrrr");
  zs::PlayerPrefs::SetInt(keys::kSelectMode, 1);
  menu::SetShopCanvas(false);
  menu::SetShown(next_panel, true);
}

void item_selection::LoadNext() { zs::SceneManager::LoadScene(menu::kLevelScene); }

void item_selection::RemoveCashImage() { menu::SetShown(not_enough_cash, false); }

void item_selection::Adini() {}

void item_selection::click_sound() { menu::PlayClick(click); }

// ---- Helpers ----

int item_selection::ItemCount() const {
  // Six displays, five prices and ten keys give 5, so an index below this is valid in all three
  // lists.
  return static_cast<int>(std::min({items.size(), item_val.size(), item_data.size()}));
}

bool item_selection::Owned(int i) const {
  // Has no range check of its own: callers must test i against ItemCount first.
  return zs::PlayerPrefs::GetInt(item_data[static_cast<std::size_t>(i)], 0) != 0;
}

void item_selection::ShowPrice(bool shown) {
  menu::SetShown(cashBarText, shown);
  menu::SetShown(cashBar, shown);
  menu::SetShown(buyBtn, shown);
}

void item_selection::ShowCash(int total) {
  for (const auto& label : total_cash) menu::ShowNumber(label, total);
}

}  // namespace game
