/*
 * Checks how named device inputs become the game's buttons and axes, and how binding files are
 * loaded or refused. A test feeds values in with SetSource or AddMotion, Apply passes them to
 * Controls, and Snapshot must follow before the button queries show them. Controls and the last
 * press are static, so the fixture resets the first and the test that reads the second empties it
 * beforehand.
 */
#include "engine/run/controls.h"
#include "engine/window/input_bindings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace zs::test {
namespace {

class Bindings : public ::testing::Test {
 protected:
  void SetUp() override { Controls::Reset(); }
  // A failed ASSERT leaves only this helper; the calling test runs on.
  void Load(const char* text) {
    std::string error;
    ASSERT_TRUE(b.Load(Json::parse(text), error)) << error;
  }
  InputBindings b;
};

TEST_F(Bindings, AFileMapsAKeyToFire) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("zs-bindings-" + std::to_string(getpid()) + ".json");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(file) << R"({"buttons": {"Fire": ["F", "Mouse Left"]}})";
  std::string error;
  ASSERT_TRUE(b.LoadFile(file, error)) << error;
  std::filesystem::remove(file);
  b.SetSource("f", 1);  // key names compare without case
  b.Apply();
  Controls::Snapshot();
  EXPECT_TRUE(Controls::GetButtonDown("Fire"));
  // The mouse goes down and F comes up before a single Apply, so Fire never sees a moment with
  // both released.
  b.SetSource("Mouse Left", 1);
  b.SetSource("F", 0);
  b.Apply();
  Controls::Snapshot();
  EXPECT_TRUE(Controls::GetButton("Fire"));  // still held by the mouse
  b.SetSource("Mouse Left", 0);
  b.Apply();
  Controls::Snapshot();
  EXPECT_TRUE(Controls::GetButtonUp("Fire"));
}

TEST_F(Bindings, AxesSumTheirSourcesAndMotionLastsOneFrame) {
  Load(R"({"axes": {"Mouse X": [{"source": "Mouse X", "scale": 0.1}],
                    "Joystick Move X": [{"source": "Pad LeftX"}, {"source": "Pad DPRight"}]}})");
  // Motion adds up within a frame: (30 + 20) × 0.1 = 5, with no clamp at 1. The stick's parts give
  // no scale and count in full, so 0.75 + 1 = 1.75 is cut to 1.
  b.AddMotion("Mouse X", 30);
  b.AddMotion("Mouse X", 20);
  b.SetSource("Pad LeftX", 0.75f);
  b.SetSource("Pad DPRight", 1);
  b.Apply();
  EXPECT_FLOAT_EQ(Controls::GetAxis("Mouse X"), 5);
  EXPECT_FLOAT_EQ(Controls::GetAxis("Joystick Move X"), 1);  // a stick is clamped
  // No motion was added since the last Apply, so the axis must fall back to 0 by itself.
  b.Apply();
  EXPECT_FLOAT_EQ(Controls::GetAxis("Mouse X"), 0);
}

TEST_F(Bindings, OnlyChangesReachTheControls) {
  Load(R"({"buttons": {"Jump": ["Space"]}})");
  Controls::Hold("Jump");  // the console or an on-screen button holds it
  // Space was never touched here, so Apply has no change to pass on. Writing its released state
  // anyway would let go of the held Jump.
  b.Apply();
  Controls::Snapshot();
  EXPECT_TRUE(Controls::GetButton("Jump"));
}

TEST_F(Bindings, TheLastPressIsHeardBoundOrNotOncePerPressAndTakenOnce) {
  Load(R"({"buttons": {"Jump": ["Space"]}})");
  // The last press is shared by all bindings, so one left by an earlier test is dropped first.
  InputBindings::TakeLastPress();
  b.SetSource("K", 1);  // drives nothing, but a screen waiting for a key hears it
  EXPECT_EQ(InputBindings::TakeLastPress(), "K");
  // The first take used up the press, so the second finds none.
  EXPECT_EQ(InputBindings::TakeLastPress(), "");
  b.SetSource("Space", 1);
  EXPECT_EQ(InputBindings::TakeLastPress(), "Space");
  b.SetSource("Space", 1);  // still held: no new press
  b.SetSource("Space", 0);
  b.SetSource("Pad LeftX", 0.3f);  // a stick short of half way is no press
  EXPECT_EQ(InputBindings::TakeLastPress(), "");
}

// Each bad text must fail with a message holding the given fragment. F is still bound after all of
// them, so a refused load leaves the old bindings untouched.
TEST_F(Bindings, BadFilesAreRefusedNamingTheEntryAndKeepTheOldBindings) {
  Load(R"({"buttons": {"Fire": ["F"]}})");
  struct Case {
    const char* text;
    const char* error;
  };
  for (Case c : {Case{R"([1])", "not a JSON object"}, Case{R"({"keys": {}})", "unknown section 'keys'"},
                 Case{R"({"buttons": {"Fire": "F"}})", "buttons.Fire: not a list"},
                 Case{R"({"buttons": {"Fire": [3]}})", "buttons.Fire: a source is not a string"},
                 Case{R"({"axes": {"Mouse X": [{"scale": 1}]}})", "axes.Mouse X: each part needs"},
                 Case{R"({"axes": {"Mouse X": [{"source": "Mouse X", "scale": "big"}]}})", "scale is not a number"}}) {
    std::string error;
    EXPECT_FALSE(b.Load(Json::parse(c.text), error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  EXPECT_TRUE(b.Binds("F"));
  std::string error;
  EXPECT_FALSE(b.LoadFile("/nonexistent/bindings.json", error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(ShippedBindings, StandInForAPlayersFileThatDoesNotLoad) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zs_bindings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: no such file
    const char* error;
  };
  // The last case opens 100000 lists, which must be refused for depth with an ordinary error
  // instead of exhausting the stack.
  for (const Case& c : {Case{"missing.json", std::nullopt, "cannot be read"},
                        Case{"broken.json", "{\"buttons\": ", "malformed JSON"},
                        Case{"wrong.json", "{\"keys\": {}}", "unknown section"},
                        Case{"deep.json", std::string(100000, '['), "nested deeper"}}) {
    std::filesystem::path file = dir / c.name;
    if (c.text) std::ofstream(file) << *c.text;
    InputBindings b;
    std::string error;
    // The result is false and the error tells what was wrong with the player's file, even though
    // the shipped bindings were loaded in its place.
    EXPECT_FALSE(b.LoadFileOrShipped(file, "assets/config/bindings.json", error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(b.Binds("W") && b.Binds("Mouse Left")) << c.name << ": the shipped bindings stand in";
  }
  std::filesystem::remove_all(dir);
}

TEST(ShippedBindings, LoadAndCoverTheMovementAndFireNames) {
  InputBindings b;
  std::string error;
  // The path is relative, so the tests must run from the folder that holds assets. ASSERT stops
  // here on failure, as each check below would then fail for the same reason.
  ASSERT_TRUE(b.LoadFile("assets/config/bindings.json", error)) << error;
  for (const char* source : {"W", "A", "S", "D", "Space", "Mouse Left", "Mouse X", "Pad LeftX", "Pad A"})
    EXPECT_TRUE(b.Binds(source)) << source;
}

}  // namespace
}  // namespace zs::test
