/*
 * Checks that options survive a trip through JSON, that a partial file changes only the fields it
 * names, and that a file with a bad field is refused whole, with that field named in the error.
 */
#include "game/common/player_options.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(PlayerOptions, RoundTripAndPartialFiles) {
  PlayerOptions o;
  o.invertLook = true;
  o.crouchMode = PressMode::Toggle;
  o.aimAssist = AimAssist::AfterRest;
  o.touchPlacements.push_back({"Fire", 0.2f, 0.7f, 1.5f});
  PlayerOptions back;
  std::string error;
  ASSERT_TRUE(OptionsFromJson(OptionsToJson(o), back, error)) << error;
  // Comparing the JSON forms covers whatever OptionsToJson writes, so a new option takes part in
  // this check only once it is written there.
  EXPECT_EQ(OptionsToJson(back), OptionsToJson(o));

  // A file naming some fields changes only those.
  PlayerOptions partial;
  ASSERT_TRUE(OptionsFromJson(zs::Json::parse(R"({"painFlash": 0.25, "aimMode": "Toggle"})"), partial, error));
  EXPECT_FLOAT_EQ(partial.painFlash, 0.25f);
  EXPECT_EQ(partial.aimMode, PressMode::Toggle);
  EXPECT_EQ(partial.crouchMode, PressMode::Hold);
}

TEST(PlayerOptions, RefusedFilesChangeNothingAndNameTheField) {
  // Two cases put a valid invertLook beside the bad field, to check that nothing from a refused
  // file is applied, not even its good part.
  struct Case {
    const char* text;
    const char* named;
  } cases[] = {{R"({"invertLook": true, "lookSpeed": 2})", "lookSpeed"},
               {R"({"invertLook": true, "frameCap": "fast"})", "frameCap"},
               {R"({"aimAssist": "Sometimes"})", "aimAssist"},
               {R"({"touchPlacements": [{"control": "Fire", "x": "left"}]})", "touchPlacements"}};
  for (const Case& c : cases) {
    PlayerOptions o;
    std::string error;
    EXPECT_FALSE(OptionsFromJson(zs::Json::parse(c.text), o, error)) << c.text;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    EXPECT_EQ(OptionsToJson(o), OptionsToJson(PlayerOptions{})) << c.text;
  }
}

}  // namespace
}  // namespace game
