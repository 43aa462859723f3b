/*
 * Drives the settings screen by clicking its named objects, and checks the options, the shown
 * texts and the console command that result. Each test makes its own engine, opens the screen on
 * one page and clears the world at the end.
 */
#include "game/settings/settings_screen.h"

#include "engine/automation/console.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/common/player_options.h"

#include <gtest/gtest.h>

namespace game::settings {
namespace {

// Throws when the object is missing, so that the test fails with its name instead of following a
// null pointer.
zs::GameObject& Named(const char* name) {
  zs::GameObject* go = zs::GameObject::Find(name);
  if (!go) throw std::runtime_error(std::string("no ") + name);
  return *go;
}

TEST(SettingsScreen, TouchLayoutRunsTheEditorsCommandOrSaysItIsUnavailable) {
  for (bool editorThere : {false, true}) {
    zs::LogCapture log;
    zs::Engine engine;
    zs::Console console(engine, 1.0f / 60);
    std::string ran;
    if (editorThere)
      console.AddCommand("touch_layout", [&ran](zs::Console&, std::string_view rest) {
        ran = rest;
        return zs::ConsoleReply::Value(true);
      });
    SettingsScreen& screen = SettingsScreen::Open(SettingsPage::Comfort);
    ASSERT_TRUE(screen.shown());
    ASSERT_TRUE(zs::UI::Click(Named("TouchLayout")));
    EXPECT_EQ(ran, editorThere ? "edit" : "");
    EXPECT_EQ(Named("SettingsNotice").GetComponent<zs::Text>()->text,
              editorThere ? "" : "The touch layout editor is unavailable");
    engine.world().Clear();
  }
}

TEST(SettingsScreen, ARowStepsItsOptionWithinItsRangeAndShowsIt) {
  zs::LogCapture log;
  zs::Engine engine;
  SettingsScreen::Open(SettingsPage::Sound);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(zs::UI::Click(Named("masterVolume More")));  // already at the top
  EXPECT_FLOAT_EQ(CurrentOptions().masterVolume, 1);
  // Three steps down from the top value 1 give 0.7, so one click moves the volume by 0.1.
  for (int i = 0; i < 3; ++i) zs::UI::Click(Named("masterVolume Less"));
  EXPECT_NEAR(CurrentOptions().masterVolume, 0.7f, 1e-6);
  EXPECT_EQ(Named("masterVolume Value Text").GetComponent<zs::Text>()->text, "70%");
  zs::UI::Click(Named("Tab Controls"));
  zs::UI::Click(Named("aimMode Value"));
  EXPECT_EQ(CurrentOptions().aimMode, PressMode::Toggle);
  zs::UI::Click(Named("aimMode Value"));
  EXPECT_EQ(CurrentOptions().aimMode, PressMode::Hold);
  // The clicks left the volume at 0.7; this puts the defaults back.
  SetCurrentOptions(PlayerOptions{});
  engine.world().Clear();
}

}  // namespace
}  // namespace game::settings
