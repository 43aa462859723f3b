/*
 * Checks reading and writing of the settings file in temporary folders. Loading treats the options
 * and the bindings separately: a refused part falls back while the other is still read, and the
 * error says what was wrong. Saving rewrites just those two parts of the JSON and keeps the rest,
 * or puts an unparsable file aside first.
 */
#include "game/settings/options_file.h"

#include "engine/platform/files.h"
#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace game::settings {
namespace {

std::string Slurp(const std::string& path) { return zs::Files::Read(path).value; }

// The unnamed stream closes at the end of the statement, so the text is written out before the
// code under test opens the file.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(OptionsFile, WhatTheFileHoldsIsReadAndARefusedPartKeepsItsDefaults) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    bool invert;       // what options.invertLook reads
    bool bindings;     // whether the player's bindings are read
    const char* error; // part of the error, or "" for none
  } cases[] = {
      {"no file", nullptr, false, false, ""},
      {"options and bindings", R"({"ads": {"appId": "x"}, "options": {"invertLook": true},
                                   "input": {"bindings": {"buttons": {"Jump": ["K"]}}}})", true, true, ""},
      {"not JSON", R"({"options": {"invertLook": true)", false, false, "line 1"},
      {"not an object", "[1, 2]", false, false, "not a JSON object"},
      {"a refused options section", R"({"options": {"invertLook": true, "lookSpeed": 3},
                                        "input": {"bindings": {"buttons": {}}}})", false, true, "lookSpeed"},
      {"bindings not an object", R"({"options": {"invertLook": true}, "input": {"bindings": [1]}})", true, false,
       "input.bindings"},
  };
  // One bad value refuses its whole section: lookSpeed 3 makes invertLook read false although the
  // file says true, while the bindings beside it are still read.
  for (const Case& c : cases) {
    // A new folder for each case, so the "no file" case cannot find a file from another.
    zs::test::TempFolder folder;
    std::string file = folder / "settings.json";
    if (c.text) Write(file, c.text);
    LoadedOptions loaded = LoadOptionsFile(file);
    EXPECT_EQ(loaded.options.invertLook, c.invert) << c.name;
    EXPECT_EQ(loaded.bindings.has_value(), c.bindings) << c.name;
    if (*c.error)
      EXPECT_NE(loaded.error.find(c.error), std::string::npos) << c.name << ": " << loaded.error;
    else
      EXPECT_EQ(loaded.error, "") << c.name;
    // Reading never writes.
    if (c.text) EXPECT_EQ(Slurp(file), c.text) << c.name;
  }
}

TEST(OptionsFile, SavingReplacesTheOptionsAndBindingsAndKeepsEveryOtherKey) {
  zs::test::TempFolder folder;
  std::string file = folder / "settings.json";
  // The lookSpeed of 3 would be refused on loading, so the empty error after the save shows that
  // the old section was replaced, not merged.
  Write(file, R"({"ads": {"appId": "mine"}, "options": {"lookSpeed": 3},
                  "input": {"bindingsFile": "/home/me/keys.json", "bindings": {"buttons": {"Jump": ["Space"]}}}})");
  PlayerOptions options;
  options.musicVolume = 0.4f;
  zs::Json bindings = zs::Json::parse(R"({"buttons": {"Jump": ["K"]}})");
  std::string error;
  ASSERT_TRUE(SaveOptionsFile(file, options, &bindings, error)) << error;

  zs::Json saved = zs::Json::parse(Slurp(file));
  EXPECT_EQ(saved["ads"]["appId"], "mine");
  EXPECT_EQ(saved["input"]["bindingsFile"], "/home/me/keys.json");
  EXPECT_EQ(saved["input"]["bindings"], bindings);
  LoadedOptions back = LoadOptionsFile(file);
  EXPECT_EQ(back.error, "");
  EXPECT_FLOAT_EQ(back.options.musicVolume, 0.4f);

  // Without bindings to save, the file's stay as they are.
  ASSERT_TRUE(SaveOptionsFile(file, options, nullptr, error)) << error;
  EXPECT_EQ(zs::Json::parse(Slurp(file))["input"]["bindings"], bindings);
}

TEST(OptionsFile, SavingOverAFileThatIsNotJsonKeepsItAsideAndAMissingFolderIsMade) {
  zs::test::TempFolder folder;
  std::string file = folder / "settings.json";
  const std::string broken = "{\"ads\": {\"appId\": \"mine\"},, oops";
  Write(file, broken);
  std::string error;
  ASSERT_TRUE(SaveOptionsFile(file, PlayerOptions{}, nullptr, error)) << error;
  // The text cannot be parsed and so cannot be merged; the whole of it is kept under a second name
  // while the settings file starts anew.
  EXPECT_EQ(Slurp(file + ".unreadable"), broken);
  EXPECT_EQ(LoadOptionsFile(file).error, "");

  std::string deeper = (folder.path() / "config" / "zshooter" / "settings.json").string();
  ASSERT_TRUE(SaveOptionsFile(deeper, PlayerOptions{}, nullptr, error)) << error;
  EXPECT_TRUE(zs::Files::Exists(deeper));
}

}  // namespace
}  // namespace game::settings
