/*
 * Checks a countdown that fills an image over five seconds and then hides its own panel, unless
 * that is the main loading panel. Both kinds are loaded together, so one run shows both outcomes.
 */
#include "game/flow/loadingscreen.h"

#include "engine/ui/graphic.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

constexpr const char* kPanels = R"({"objects": [
  {"name": "MainLoading", "components": [{"type": "loadingscreen", "fields": {"countdownImage": "MainLoading/MainFill"}}],
   "children": [{"name": "MainFill", "components": [{"type": "Image"}]}]},
  {"name": "Other", "components": [{"type": "loadingscreen", "fields": {"countdownImage": "Other/OtherFill"}}],
   "children": [{"name": "OtherFill", "components": [{"type": "Image"}]}]}
]})";

using LoadingScreen = FlowTest;

TEST_F(LoadingScreen, TheFillRunsOver5SecondsThenOnlyOtherPanelsHide) {
  Load(kPanels);
  auto& fill = Get<zs::Image>("MainFill");
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0);
  Wait(2.5f);
  EXPECT_NEAR(fill.fillAmount(), 0.5f, 0.01f);
  // This reaches 4.95 s, a fill of about 0.99; the 0.1 s further down crosses the five-second
  // mark.
  Wait(2.45f);
  EXPECT_GT(fill.fillAmount(), 0.98f);
  EXPECT_LT(fill.fillAmount(), 1);
  EXPECT_TRUE(Shown("Other"));
  Wait(0.1f);
  EXPECT_FALSE(Shown("Other"));
  EXPECT_TRUE(Shown("MainLoading"));  // the main menu hides it itself
  EXPECT_LT(fill.fillAmount(), 1);
}

TEST_F(LoadingScreen, ShowingAPanelAgainDoesNotRestartItsCountdown) {
  Load(kPanels);
  Wait(5.1f);
  ASSERT_FALSE(Shown("Other"));
  Object("Other").SetActive(true);
  // Six seconds would outlast a whole new countdown, so a restarted one would have hidden the
  // panel again.
  Wait(6);
  EXPECT_TRUE(Shown("Other"));
}

}  // namespace
}  // namespace game::test
