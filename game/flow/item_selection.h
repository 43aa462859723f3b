#pragma once
// The item shop: one item on show at a time, browsed with next and back; an
// item not owned shows its price and a buy button. Ownership is "BuyItem1"
// to "BuyItem10"; items 2 to 6 are the guns a level may hand out. Item 1 is
// always owned. "next" leads to the mode panel.

#include "engine/audio/audio_source.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

#include <string>
#include <vector>

namespace game {

class item_selection : public zs::Behaviour {
  ZS_COMPONENT(item_selection)

  // ---- Fields ----
  std::vector<zs::Ref<zs::GameObject>> items;  // display of item i at index i, at most 10
  std::vector<int> item_val;                   // price of item i
  std::vector<zs::Ref<zs::Text>> total_cash;   // every place that shows "TotalCash"
  zs::Ref<zs::Button> next_btn;
  zs::Ref<zs::Button> back_btn;
  zs::Ref<zs::GameObject> cashBar;
  zs::Ref<zs::GameObject> cashBarText;  // its first child carries the price text
  zs::Ref<zs::GameObject> buyBtn;
  zs::Ref<zs::GameObject> not_enough_cash;
  zs::Ref<zs::GameObject> next_panel;  // the mode panel
  zs::Ref<zs::AudioSource> click;
  std::vector<std::string> item_data;  // the ownership key of item i, set when created
  int coin_value = 0;                  // price of the item last offered

  // ---- Class-wide values ----
  static inline int item_counter = 0;  // index of the item on show

  static constexpr int kMaxItems = 10;

  // ---- Lifecycle ----
  void Awake() override;
  void Start() override;

  // ---- Operations ----
  void next_item();
  void prev_item();
  void buy_item();
  void purchase_item(int red_coin);
  void got_to_next();
  void LoadNext();
  void RemoveCashImage();
  void Adini();
  void click_sound();

  BOOST_DESCRIBE_CLASS(item_selection, (),
                       (items, item_val, total_cash, next_btn, back_btn, cashBar, cashBarText, buyBtn,
                        not_enough_cash, next_panel, click, item_data, coin_value, item_counter, next_item, prev_item,
                        buy_item, purchase_item, got_to_next, LoadNext, RemoveCashImage, Adini, click_sound),
                       (), ())

 private:
  // Items that can be shown: those with a display, a price and a key.
  int ItemCount() const;
  bool Owned(int i) const;
  void ShowCurrentItem();
  void ShowPrice(bool shown);
  void ShowCash(int total);
  // After a payment: the click, the price hidden, the new total shown.
  void Paid(int total);
};

}  // namespace game
