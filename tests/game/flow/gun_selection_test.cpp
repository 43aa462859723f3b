/*
 * Drives the gun shop on a small scene where each gun has a buy object and an owned object, so
 * ownership shows in which of the two is active. The tests call the shop's methods as button
 * presses would, then check both the stored values and the objects on screen.
 */
#include "game/flow/gun_selection.h"

#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

// Both lists are in gun order, so the first element of each belongs to gun 1, while unlock keys
// and buy_Gun also count from 1.
constexpr const char* kShop = R"({"objects": [
  {"name": "Guns", "components": [{"type": "gun_selection", "fields": {
     "buy_btn": ["Buy1", "Buy2", "Buy3", "Buy4", "Buy5"], "equi": ["Own1", "Own2", "Own3", "Own4", "Own5"],
     "not_enough_cash": "Short", "total_cash": "Cash"}}]},
  {"name": "Buy1"}, {"name": "Buy2"}, {"name": "Buy3"}, {"name": "Buy4"}, {"name": "Buy5"},
  {"name": "Own1"}, {"name": "Own2"}, {"name": "Own3"}, {"name": "Own4"}, {"name": "Own5"},
  {"name": "Short"}, {"name": "Cash", "components": [{"type": "Text"}]}
]})";

class GunShop : public FlowTest {
 protected:
  // The cash is stored before the load because the shop puts it on screen as it starts.
  void Open(int cash) {
    SetPref("TotalCash", cash);
    Load(kShop);
  }
  gun_selection& shop() { return Get<gun_selection>("Guns"); }
  std::string CashText() { return Get<zs::Text>("Cash").text; }
};

TEST_F(GunShop, StartShowsTheCashAndWhichGunsAreOwned) {
  SetPref("UnlockGun2", 1);
  SetPref("UnlockGun5", 7);  // any non-zero value owns it
  Open(1234);
  EXPECT_EQ(CashText(), "1234");
  EXPECT_FALSE(Shown("Short"));
  for (int gun = 1; gun <= 5; ++gun) {
    bool owned = gun == 2 || gun == 5;
    EXPECT_EQ(Shown("Buy" + std::to_string(gun)), !owned) << gun;
    EXPECT_EQ(Shown("Own" + std::to_string(gun)), owned) << gun;
  }
}

TEST_F(GunShop, BuyingTakesThePriceAndAnExactPriceLeavesZero) {
  Open(1000);
  // Gun 1 costs 1000, so a balance equal to the price is enough: 1000 - 1000 = 0.
  shop().buy_Gun(1);
  EXPECT_EQ(Pref("TotalCash"), 0);
  EXPECT_EQ(CashText(), "0");
  EXPECT_EQ(Pref("UnlockGun1"), 1);
  EXPECT_FALSE(Shown("Buy1"));
  EXPECT_TRUE(Shown("Own1"));
  SetPref("TotalCash", 5000);
  shop().buy_Gun(1);  // owned: nothing
  EXPECT_EQ(Pref("TotalCash"), 5000);
  shop().buy_Gun(5);
  EXPECT_EQ(Pref("TotalCash"), 0);
  // coin_value is not the new balance: it still reads 5000 after the purchase has brought the
  // stored cash to 0.
  EXPECT_EQ(shop().coin_value, 5000);
}

TEST_F(GunShop, TooLittleCashShowsTheNoticeFor2Seconds) {
  // One short of the 1000 that gun 1 costs.
  Open(999);
  shop().buy_Gun(1);
  EXPECT_TRUE(Shown("Short"));
  EXPECT_EQ(Pref("TotalCash"), 999);
  EXPECT_EQ(Pref("UnlockGun1"), 0);
  EXPECT_TRUE(Shown("Buy1"));
  Wait(1);
  shop().buy_Gun(1);  // a second press: the notice still hides at the first's time
  // This is 2 s after the first press but only 1 s after the second, so a press that restarted the
  // delay would leave the notice up here.
  Wait(1);
  EXPECT_FALSE(Shown("Short"));
}

TEST_F(GunShop, GunNumbersOutsideOneToFiveDoNothing) {
  Open(100000);
  // With this much cash on hand, the unchanged balance and the absent notice show that the number
  // itself was turned down, not the price.
  for (int gun : {0, 6, -1}) shop().buy_Gun(gun);
  EXPECT_EQ(Pref("TotalCash"), 100000);
  EXPECT_FALSE(Shown("Short"));
}

TEST_F(GunShop, NextLoadsTheLevelScene4SecondsLater) {
  Open(0);
  shop().got_to_next();
  std::string before = zs::SceneManager::ActiveSceneName();
  // At 60 frames a second this runs 237 frames, and the 0.05 s below adds 3, so the load is pinned
  // to frame 240, which is 4 s.
  Wait(3.95f);
  EXPECT_EQ(zs::SceneManager::ActiveSceneName(), before);
  Wait(0.05f);
  EXPECT_EQ(zs::SceneManager::ActiveSceneName(), "game_play");
}

}  // namespace
}  // namespace game::test
