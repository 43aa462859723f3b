/*
 * Runs `options` lines through a console and checks the kind of reply. A line that cannot be
 * understood is Malformed, while a well-formed expectation that does not hold, or a save with
 * nowhere to go, is Failed.
 */
#include "game/settings/options_commands.h"

#include "engine/automation/console.h"
#include "game/common/player_options.h"

#include <gtest/gtest.h>

namespace game::settings {
namespace {

TEST(OptionsCommands, SetChecksTheFieldAndItsKindAndChangesNothingWhenRefused) {
  zs::LogCapture log;
  zs::Engine engine;
  zs::Console console(engine, 1.0f / 60);
  AddOptionsCommands(console);
  using Kind = zs::ConsoleReply::Kind;
  struct Case {
    const char* line;
    Kind kind;
  } cases[] = {{"options set lookSpeed 2", Kind::Malformed},
               {"options set invertLook \"yes\"", Kind::Malformed},
               {"options set aimAssist \"Sometimes\"", Kind::Malformed},
               {"options set painFlash", Kind::Malformed},
               {"options expect painFlash == 0.5", Kind::Failed},
               {"options expect painFlash ~ 1", Kind::Malformed},
               {"options frobnicate", Kind::Malformed}};
  for (const Case& c : cases) {
    EXPECT_EQ(console.Execute(c.line).kind, c.kind) << c.line;
    // Compares the whole set of options with the defaults, so a refused line that changed some
    // other field would show too.
    EXPECT_EQ(OptionsToJson(CurrentOptions()), OptionsToJson(PlayerOptions{})) << c.line;
  }
  zs::ConsoleReply set = console.Execute("options set aimAssist \"AfterRest\"");
  EXPECT_EQ(set.kind, Kind::Ok);
  EXPECT_EQ(set.value, "AfterRest");
  EXPECT_EQ(console.Execute("options get aimAssist").value, "AfterRest");
  EXPECT_EQ(console.Execute("options expect aimAssist == \"AfterRest\"").kind, Kind::Ok);
  // Nothing to save to without the run's options service.
  EXPECT_EQ(console.Execute("options save").kind, Kind::Failed);
  // The options belong to the whole program, so AfterRest would otherwise reach the next test in
  // this process.
  SetCurrentOptions(PlayerOptions{});
}

}  // namespace
}  // namespace game::settings
