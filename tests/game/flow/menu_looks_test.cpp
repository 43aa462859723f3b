// The menus' looks on the shipped "main_menu" scene: the bonus tiles say
// which days are claimed and which is today with their icons in colour,
// a locked level shows its lock and shakes when tapped, doing nothing else, and
// both shops show an owned sign where an owned thing's buy button was.

#include "game/flow/menu_looks.h"

#include "engine/render/light.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

class MenuLooks : public FlowTest {
 protected:
  MenuLooks() { quiet_.emplace(); }

  // The menu after its loading panel, the bonus put aside, and the shop opened.
  void OpenTheShop() {
    LoadAsset("main_menu");
    Wait(5.5f);
    Object("DailyBonusPanel").SetActive(false);
    Get<zs::Button>("Play").onClick.Invoke();
  }

  std::optional<zs::test::QuietLog> quiet_;
};

TEST_F(MenuLooks, BonusTilesTellClaimedTodayAndComingDaysApart) {
  LoadAsset("main_menu");
  Wait(1.1f);
  ASSERT_TRUE(Object("DailyBonusPanel").activeInHierarchy());
  Get<DailyBonus>("DailyBonus").SetupBonus(2);  // two days claimed
  Frames(1);
  const char* states[] = {"CLAIMED", "CLAIMED", "TODAY", "", "", "", ""};
  for (int day = 1; day <= 7; ++day) {
    std::string n = std::to_string(day);
    SCOPED_TRACE("day " + n);
    EXPECT_EQ(Get<zs::Text>("Day" + n + "State").text, states[day - 1]);
    // The offer's tint falls on the card only: the icon keeps its colours, faded once claimed.
    zs::Color icon = Get<zs::Image>("Day" + n + "Icon").color;
    EXPECT_EQ(icon.r, 1.0f);
    EXPECT_FLOAT_EQ(icon.a, day <= 2 ? DailyBonusTiles::kClaimedIconAlpha : 1.0f);
    EXPECT_EQ(Get<zs::Button>("Day" + n).interactable(), day == 3);
  }
}

TEST_F(MenuLooks, ALockedLevelShowsItsLockAndShakesWhenTappedAndNothingElse) {
  zs::PlayerPrefs::SetInt("HighestLevelM1", 3);
  OpenTheShop();
  Get<zs::Button>("ItemShopNext").onClick.Invoke();
  Get<zs::Button>("Mode1").onClick.Invoke();
  Wait(1.5f);  // the selection's interstitial
  ASSERT_TRUE(Object("LevelSelectionPanel").activeInHierarchy());
  for (int level = 1; level <= 10; ++level) {
    zs::GameObject& button = Object("Level" + std::to_string(level));
    zs::GameObject* lock = button.transform().Find("Lock") ? &button.transform().Find("Lock")->gameObject() : nullptr;
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->activeSelf(), level > 4) << level;
    // Won levels carry their tick; the newest open one is highlighted instead.
    EXPECT_EQ(button.transform().Find("Marker")->gameObject().activeSelf(), level < 4) << level;
  }

  zs::GameObject& locked = Object("Level7");
  auto& look = *locked.GetComponent<LevelButtonLook>();
  auto& place = *locked.GetComponent<zs::RectTransform>();
  zs::Vector2 home = place.anchoredPosition;
  zs::Vector2 centre = zs::RectTransform::ScreenRectOf(locked).center();
  zs::UI::PointerDown(0, centre);
  zs::UI::PointerUp(0, centre);
  EXPECT_TRUE(look.shaking());
  Frames(3);
  EXPECT_NE(place.anchoredPosition, home);
  EXPECT_FALSE(Shown("LevelLoading"));
  EXPECT_EQ(zs::PlayerPrefs::GetInt("SelectLevel"), 0);
  Wait(LevelButtonLook::kShakeSeconds);
  EXPECT_FALSE(look.shaking());
  EXPECT_EQ(place.anchoredPosition, home);

  // An open level does not shake: it loads.
  zs::Vector2 open = zs::RectTransform::ScreenRectOf(Object("Level4")).center();
  zs::UI::PointerDown(0, open);
  zs::UI::PointerUp(0, open);
  EXPECT_FALSE(Object("Level4").GetComponent<LevelButtonLook>()->shaking());
  EXPECT_EQ(zs::PlayerPrefs::GetInt("SelectLevel"), 4);
}

// What a finger meets at the centre of `place`: the topmost graphic's object.
std::string TopmostAt(zs::GameObject& place) {
  zs::Graphic* hit = zs::UI::Raycast(zs::RectTransform::ScreenRectOf(place).center());
  return hit ? hit->gameObject().name : "";
}

TEST_F(MenuLooks, BothShopsShowOwnedWhereTheBuyButtonWas) {
  zs::PlayerPrefs::SetInt("TotalCash", 2000);
  OpenTheShop();
  Frames(1);
  zs::GameObject& itemBuy = Object("BuyItem");
  EXPECT_EQ(TopmostAt(itemBuy), "ItemOwned");  // the starting pistol
  Get<zs::Button>("ItemNext").onClick.Invoke();
  EXPECT_EQ(TopmostAt(itemBuy), "BuyItem");  // for sale: the sign is covered
  Get<zs::Button>("BuyItem").onClick.Invoke();
  EXPECT_EQ(TopmostAt(itemBuy), "ItemOwned");
  EXPECT_EQ(Get<zs::Text>("ItemOwnedText").text, "OWNED");

  zs::GameObject& gunBuy = Object("BuyGun1");
  EXPECT_EQ(TopmostAt(gunBuy), "BuyGun1");
  Get<zs::Button>("BuyGun1").onClick.Invoke();
  EXPECT_EQ(TopmostAt(gunBuy), "Gun1Owned");
  EXPECT_EQ(TopmostAt(Object("BuyGun2")), "BuyGun2");
  EXPECT_EQ(Get<zs::Text>("Gun1OwnedText").text, "OWNED");
}

TEST_F(MenuLooks, TheBackdropsLampsFlickerWithinTheirLight) {
  LoadAsset("main_menu");
  std::vector<zs::Light*> lights;
  Object("Backdrop").GetComponentsInChildren<zs::Light>(lights);
  zs::Light* lamp = nullptr;
  for (zs::Light* l : lights)
    if (l->GetLightType() == zs::LightType::Point) lamp = lamp ? lamp : l;
  ASSERT_TRUE(lamp);
  float set = 1.6f;  // the street light's intensity (tools/art/make_art.py)
  float low = set, high = 0;
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    low = std::min(low, lamp->intensity);
    high = std::max(high, lamp->intensity);
  }
  EXPECT_GE(low, set * LightFlicker::kDropOutLevel - 1e-4f);
  EXPECT_LT(low, set * (1 - LightFlicker::kWaver) + 1e-3f);  // it wavers, and now and then drops out
  EXPECT_LE(high, set + 1e-4f);
  EXPECT_GT(high, set * 0.97f);
}

}  // namespace
}  // namespace game::test
