#pragma once
// The gun shop: five guns for "TotalCash", owned ones marked in "UnlockGun1"
// to "UnlockGun5". Too little cash shows a notice for 2 s. Its "next" loads
// the level scene 4 s later with whatever mode and level the store holds.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

#include <array>
#include <vector>

namespace game {

class gun_selection : public zs::Behaviour {
  ZS_COMPONENT(gun_selection)

  // ---- Fields ----
  std::vector<zs::Ref<zs::GameObject>> buy_btn;  // buy button of gun N at N - 1
  std::vector<zs::Ref<zs::GameObject>> equi;     // owned marker of gun N at N - 1
  zs::Ref<zs::GameObject> not_enough_cash;
  zs::Ref<zs::Text> total_cash;
  int coin_value = 0;  // price of the gun last tried

  static constexpr int kGuns = 5;
  static constexpr std::array<int, kGuns> kPrices{1000, 1500, 2500, 3000, 5000};
  static constexpr float kNextDelay = 4;

  // ---- Lifecycle ----
  void Start() override;

  // ---- Operations ----
  void buy_Gun(int gun_Val);
  void purchase_gun(int price);
  void got_to_next();
  void LoadNext();
  void RemoveCashImage();
  void Adini();
  void click_sound();

  BOOST_DESCRIBE_CLASS(gun_selection, (),
                       (buy_btn, equi, not_enough_cash, total_cash, coin_value, buy_Gun, purchase_gun, got_to_next,
                        LoadNext, RemoveCashImage, Adini, click_sound),
                       (), ())

 private:
  void ShowOwned(int gun, bool owned);
};

}  // namespace game
