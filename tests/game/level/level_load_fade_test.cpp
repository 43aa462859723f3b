/*
 * Steps both uses of the level fade through time: one uncovers the level and switches its object
 * off, the other covers it and then asks for the level end. The fixture starts with the object
 * inactive and the image transparent, so each test sees the fade switch the object on itself.
 */
#include "game/player/level_load_fade.h"

#include "tests/game/level/mission_scene.h"

namespace game::test {
namespace {

class Fade : public MissionScene {
 protected:
  Fade() {
    holder = &Make("LevelFade");
    image = &holder->AddComponent<zs::Image>();
    image->color = {0, 0, 0, 0};
    fade = &holder->AddComponent<LevelLoadFade>();
    fade->LevelLoadFadeobj = holder;
    fade->fadeImage = image;
    holder->SetActive(false);
  }
  zs::GameObject* holder;
  zs::Image* image;
  LevelLoadFade* fade;
};

TEST_F(Fade, AFadeInAtLevelLoadHoldsTheColourForTheFirstEightTenthsOfASecond) {
  fade->FadeAndLoadLevel({0.2f, 0.1f, 0, 1}, 1.5f, true);
  EXPECT_TRUE(holder->activeSelf());
  EXPECT_EQ(holder->layer(), LevelLoadFade::kFadeLayer);
  for (int i = 0; i < 47; ++i) {  // every frame before 0.8 s
    Frames(1);
    ASSERT_EQ(image->color.a, 1) << "frame " << i;
  }
  // 46 more frames make 93, or 1.55 s: the 0.8 s hold plus half of the 1.5 s fade.
  Seconds(0.75 + 1 / 60.0);
  EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(image->color.r, 0.2f);  // only the opacity changes
  EXPECT_TRUE(holder->activeSelf());
  Seconds(0.75 + 2 / 60.0);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_EQ(image->color.a, 0);
  EXPECT_FALSE(LevelEndRequested());
}

TEST_F(Fade, AFadeOutLaterInTheLevelDarkensAtOnceAndThenLoadsTheLevelEnd) {
  Seconds(3);
  fade->FadeAndLoadLevel({0, 0, 0, 1}, 1.2f, false);
  EXPECT_TRUE(holder->activeSelf());
  EXPECT_EQ(image->color.a, 0);
  Seconds(0.6);
  EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
  // Half of the 1.2 s is spent, so the load is due 0.6 s from here.
  EXPECT_NEAR(SecondsUntilLevelEnd(1), 0.6, 0.02);
  EXPECT_FALSE(level_handeling::is_complete);  // the level-end screen shows the loss
}

}  // namespace
}  // namespace game::test
