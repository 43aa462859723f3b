/*
 * Drives the item shop through browsing, buying and moving on to the mode panel. The item on show
 * is tracked by a static counter that outlives a scene, while ownership, cash and the selected
 * item live in the preference store. The tests move the counter with next_item and prev_item,
 * since buy_item acts on the item it points to, and then read the store, the active objects and
 * the button states.
 */
#include "game/flow/item_selection.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "tests/game/flow/flow_fixture.h"

#include <fmt/format.h>

namespace game::test {
namespace {

// Four items priced 0, 200, 300 and 400, two cash texts, on the shop canvas.
std::string ItemShop(const char* prices = "[0, 200, 300, 400]") {
  // In this format string doubled braces come out as single ones, and the lone pair after item_val
  // takes the price list.
  return fmt::format(R"({{"objects": [
  {{"name": "GunSelection", "components": [{{"type": "Canvas"}}], "children": [
    {{"name": "Items", "components": [{{"type": "item_selection", "fields": {{
       "items": ["GunSelection/I0", "GunSelection/I1", "GunSelection/I2", "GunSelection/I3"], "item_val": {},
       "total_cash": ["GunSelection/Cash1", "GunSelection/Cash2"],
       "next_btn": "GunSelection/Next", "back_btn": "GunSelection/Back",
       "cashBar": "GunSelection/Bar", "cashBarText": "GunSelection/Price", "buyBtn": "GunSelection/Buy",
       "not_enough_cash": "GunSelection/Short", "next_panel": "Modes", "click": "Click"}}}}]}},
    {{"name": "I0"}}, {{"name": "I1"}}, {{"name": "I2"}}, {{"name": "I3"}},
    {{"name": "Cash1", "components": [{{"type": "Text"}}]}}, {{"name": "Cash2", "components": [{{"type": "Text"}}]}},
    {{"name": "Next", "components": [{{"type": "Button"}}]}}, {{"name": "Back", "components": [{{"type": "Button"}}]}},
    {{"name": "Bar"}}, {{"name": "Price", "children": [{{"name": "PriceText", "components": [{{"type": "Text"}}]}}]}},
    {{"name": "Buy"}}, {{"name": "Short"}}]}},
  {{"name": "Modes", "active": false}},
  {{"name": "Click", "components": [{{"type": "AudioSource", "fields": {{"playOnAwake": false}}}}]}}
]}})",
                     prices);
}

class ItemShopTest : public FlowTest {
 protected:
  void Open(int cash) {
    SetPref("TotalCash", cash);
    Load(ItemShop());
  }
  item_selection& shop() { return Get<item_selection>("Items"); }
  bool Usable(const char* name) { return Get<zs::Button>(name).interactable(); }
  // The bar, the price and the buy button have to switch together. PriceShown and PriceHidden are
  // both false when the three disagree, so neither can be replaced by the negation of the other.
  bool PriceShown() { return Shown("Bar") && Shown("Price") && Shown("Buy"); }
  bool PriceHidden() { return !Shown("Bar") && !Shown("Price") && !Shown("Buy"); }
  // The item on show, or -1 unless exactly one is shown.
  int OnShow() {
    int shown = -1, count = 0;
    for (int i = 0; i < 4; ++i)
      if (Shown("I" + std::to_string(i))) shown = i, ++count;
    return count == 1 ? shown : -1;
  }
};

TEST_F(ItemShopTest, OpensOnTheFirstItemOwnedWithBackDisabled) {
  item_selection::item_counter = 3;  // left from an earlier visit
  Open(50);
  // Opening the shop resets the static counter, so the 3 set above does not decide which item is
  // shown.
  EXPECT_EQ(item_selection::item_counter, 0);
  EXPECT_EQ(OnShow(), 0);
  EXPECT_TRUE(PriceHidden());
  EXPECT_FALSE(Usable("Back"));
  EXPECT_FALSE(Shown("Short"));
  // Ownership keys count from 1 while the counter counts from 0, so the item at index 0 is stored
  // as BuyItem1. Opening the shop on a fresh store is enough to own it.
  EXPECT_EQ(Pref("BuyItem1"), 1);
  EXPECT_EQ(Get<zs::Text>("Cash1").text, "50");
  EXPECT_EQ(Get<zs::Text>("Cash2").text, "50");
  // The key list has a fixed ten names, BuyItem1 to BuyItem10, although this shop has only four
  // items.
  EXPECT_EQ(shop().item_data.size(), 10u);
  EXPECT_EQ(shop().item_data.back(), "BuyItem10");
}

TEST_F(ItemShopTest, BrowsingShowsPricesOfItemsForSaleAndStaysInRange) {
  // BuyItem3 is the item at index 2, which is why its price is hidden further down.
  SetPref("BuyItem3", 1);
  Open(0);
  shop().next_item();
  EXPECT_EQ(OnShow(), 1);
  // The key holds the index counted from 0, and its spelling is part of the stored data, so it has
  // to match the shop's code exactly.
  EXPECT_EQ(Pref("SelectIem"), 1);
  EXPECT_TRUE(PriceShown());
  EXPECT_EQ(Get<zs::Text>("PriceText").text, "200");
  EXPECT_TRUE(Usable("Back"));
  shop().next_item();
  EXPECT_EQ(OnShow(), 2);
  EXPECT_TRUE(PriceHidden());  // owned
  shop().next_item();
  EXPECT_EQ(OnShow(), 3);
  EXPECT_FALSE(Usable("Next"));
  shop().next_item();  // on the last item: only the refresh
  EXPECT_EQ(item_selection::item_counter, 3);
  EXPECT_EQ(Pref("SelectIem"), 3);

  shop().prev_item();
  EXPECT_EQ(OnShow(), 2);
  EXPECT_TRUE(Usable("Next"));
  shop().prev_item();
  shop().prev_item();
  EXPECT_EQ(OnShow(), 0);
  EXPECT_FALSE(Usable("Back"));
  // A step back from index 0 stays at 0 instead of going negative.
  shop().prev_item();
  EXPECT_EQ(item_selection::item_counter, 0);
}

TEST_F(ItemShopTest, BuyingWithTheExactPriceLeavesZeroAndOwnsTheItem) {
  Open(300);
  shop().next_item();
  shop().next_item();
  // Two steps forward lead to index 2, priced 300 and stored as BuyItem3, so the balance goes from
  // 300 to exactly 0.
  shop().buy_item();
  EXPECT_EQ(Pref("TotalCash"), 0);
  EXPECT_EQ(Pref("BuyItem3"), 1);
  EXPECT_TRUE(PriceHidden());
  EXPECT_EQ(Get<zs::Text>("Cash1").text, "0");
  EXPECT_EQ(Get<zs::Text>("Cash2").text, "0");
  SetPref("TotalCash", 1000);
  shop().buy_item();  // owned: nothing
  EXPECT_EQ(Pref("TotalCash"), 1000);
}

TEST_F(ItemShopTest, TooLittleCashShowsTheNoticeFor2SecondsAndNothingElse) {
  // One short of the 200 asked for the item at index 1, whose key is BuyItem2.
  Open(199);
  shop().next_item();
  shop().buy_item();
  EXPECT_TRUE(Shown("Short"));
  EXPECT_EQ(Pref("TotalCash"), 199);
  EXPECT_EQ(Pref("BuyItem2"), 0);
  EXPECT_TRUE(PriceShown());
  // This runs 117 frames and the next wait 3 more, so the notice is still up just before 2 s and
  // gone at frame 120.
  Wait(1.95f);
  EXPECT_TRUE(Shown("Short"));
  Wait(0.05f);
  EXPECT_FALSE(Shown("Short"));
}

TEST_F(ItemShopTest, ClicksSoundWhileTheSettingIsOn) {
  Open(1000);
  GiveClip("Click");
  auto& click = Get<zs::AudioSource>("Click");
  shop().next_item();
  // Nothing has stored the Sound setting yet, and a missing value counts as off.
  EXPECT_FALSE(click.isPlaying());
  SetPref("Sound", 1);
  shop().prev_item();
  EXPECT_TRUE(click.isPlaying());
  click.Stop();
  shop().next_item();
  shop().buy_item();  // the purchase clicks too
  EXPECT_TRUE(click.isPlaying());
}

TEST_F(ItemShopTest, NextChoosesModeOneAndOpensTheModePanel) {
  Open(0);
  zs::LogCapture log;
  shop().got_to_next();
  EXPECT_TRUE(log.Has("Nrrrr"));
  EXPECT_EQ(Pref("SelectMode"), 1);
  // The shop is hidden by disabling its Canvas component, whereas the mode panel is opened by
  // activating its object.
  EXPECT_FALSE(Get<zs::Canvas>("GunSelection").enabled());
  EXPECT_TRUE(Shown("Modes"));
}

TEST_F(ItemShopTest, ItemsWithoutAPriceAreNotSold) {
  zs::test::QuietLog quiet;
  zs::LogCapture log;
  // The cash is set by hand because Open would load the shop with all four prices.
  SetPref("TotalCash", 1000);
  Load(ItemShop("[0, 200]"));
  // Two of the four items lack a price, yet the shop logs one error in all, not one for each item.
  EXPECT_EQ(log.CountErrors(), 1u);
  shop().next_item();
  EXPECT_FALSE(Usable("Next"));  // item 2 is the last one sold
  shop().next_item();
  EXPECT_EQ(OnShow(), 1);
  // The counter is public and static, so it can point past the two prices. Buying at index 3 has
  // to leave the cash alone, though 1000 would cover either listed price.
  item_selection::item_counter = 3;  // set from outside
  shop().buy_item();
  EXPECT_EQ(Pref("TotalCash"), 1000);
}

}  // namespace
}  // namespace game::test
