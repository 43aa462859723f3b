/*
 * Checks how Settings layers JSON files and reads values from them by dotted path. Each test
 * writes small files into its own folder, loads them in order of rising priority, and then looks
 * at both the values and the logged errors, since a wrong file or type shows up as a logged error
 * plus a fallback rather than as a failed call. The last tests cover secrets, which must stay out
 * of dumps, and the defaults shipped with the game.
 */
#include "engine/platform/settings.h"

#include "engine/platform/paths.h"
#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zs {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  // Returns the full path, ready for Load(). The temporary stream closes at the end of its
  // statement, so the text is on disk before anyone reads it. A name with a folder in it needs
  // that folder to exist already.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name) << text;
    return folder / name;
  }

  test::TempFolder folder;
  test::QuietLog quiet;
  LogCapture log;
  Settings settings;
};

TEST_F(SettingsTest, LaterFilesDeepMergeOverEarlierOnes) {
  auto defaults = Write("default.json", R"({"ads": {"appId": "placeholder", "bannerId": "b"},
                                            "sizes": [1, 2], "origin": "market://"})");
  auto user = Write("settings.json", R"({"ads": {"appId": "real"}, "sizes": [3]})");
  auto extra = Write("extra.json", R"(// comments are allowed
                                      {"ads": {"test": true}, "origin": "https://store.example/"})");
  settings.Load(defaults, user, extra);
  // Objects merge key by key: the user file replaces appId, while bannerId, which it does not
  // mention, stays from the defaults.
  EXPECT_EQ(settings.GetString("ads.appId"), "real");
  EXPECT_EQ(settings.GetString("ads.bannerId"), "b");
  EXPECT_TRUE(settings.GetBool("ads.test"));
  EXPECT_EQ(settings.GetString("origin"), "https://store.example/");
  // Arrays are replaced as a whole and not joined, so [1, 2] under [3] gives [3].
  EXPECT_EQ(nlohmann::json::parse(settings.Dump())["sizes"], nlohmann::json::array({3}));
  EXPECT_EQ(log.CountErrors(), 0u);

  // Loading again starts over; a missing user file is normal.
  settings.Load(defaults, folder / "no_such_settings.json");
  EXPECT_EQ(settings.GetString("ads.appId"), "placeholder");
  // This key came from the extra file, which the second Load() does not name, so it must be gone.
  EXPECT_FALSE(settings.Has("ads.test"));
  EXPECT_EQ(log.CountErrors(), 0u);
}

TEST_F(SettingsTest, BadFilesAreLoggedByNameAndSkipped) {
  auto defaults = Write("default.json", R"({"mail": {"user": "a@b"}})");
  auto broken = Write("settings.json", "{\n  \"mail\": {\"password\": \"hunter2\" \"user\": \"x\"}\n}");
  // This is valid JSON, but its root cannot be merged as an object.
  auto list = Write("list.json", "[1, 2]");
  settings.Load(defaults, broken, list);
  EXPECT_EQ(settings.GetString("mail.user"), "a@b");
  EXPECT_TRUE(log.Has(broken + " is not valid JSON (line 2, column "));
  EXPECT_TRUE(log.Has(list + " holds a array instead of an object"));
  settings.Load(folder / "missing_default.json", broken, folder / "missing_extra.json");
  EXPECT_TRUE(log.Has("missing_default.json"));
  EXPECT_TRUE(log.Has("missing_extra.json"));
  // Two errors come from the first Load(), for the broken file and the list. Three come from the
  // second: the missing defaults, the broken file again and the missing extra file.
  EXPECT_EQ(log.CountErrors(), 5u);
  // A device or a file nested past the limit is refused before it can exhaust the memory or the stack.
  auto deep = Write("deep.json", std::string(500000, '['));
  // The device would supply bytes without end, and the other file opens 500000 arrays against a
  // limit of 128. Both are skipped and the defaults still load.
  settings.Load(defaults, "/dev/zero", deep);
  EXPECT_TRUE(log.Has("/dev/zero: not a regular file"));
  EXPECT_TRUE(log.Has(deep + " is not valid JSON (nested deeper than 128 levels)"));
  EXPECT_EQ(settings.GetString("mail.user"), "a@b");
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
}

TEST_F(SettingsTest, TypedReadsGiveTheDefaultForMissingOrMistypedValues) {
  settings.Load(Write("default.json", R"({"n": {"int": 7, "neg": -3, "big": 4294967296, "real": 1.5,
                                               "flag": true, "text": "hi"}})"),
                {});
  EXPECT_EQ(settings.GetInt("n.int"), 7);
  EXPECT_EQ(settings.GetInt("n.neg"), -3);
  EXPECT_EQ(settings.GetFloat("n.real"), 1.5f);
  // An integer may be read as a float without an error; the opposite direction is refused further
  // down.
  EXPECT_EQ(settings.GetFloat("n.int"), 7.0f);
  EXPECT_TRUE(settings.GetBool("n.flag"));
  EXPECT_EQ(settings.GetString("n.text"), "hi");
  EXPECT_EQ(log.CountErrors(), 0u);

  EXPECT_EQ(settings.GetInt("n.missing", 4), 4);
  // A path that goes on below a plain value counts as missing, so the default comes back.
  EXPECT_EQ(settings.GetString("n.text.deeper", "d"), "d");
  EXPECT_EQ(settings.GetString("", "d"), "d");  // the root is an object, not a string
  EXPECT_FALSE(settings.Has("n.int.deeper"));
  EXPECT_TRUE(settings.Has("n"));
  // Absent paths are silent. The single error belongs to the empty path, which finds a value of
  // the wrong type.
  EXPECT_EQ(log.CountErrors(), 1u);

  // Restarts the count, so the five reads below account for exactly five errors.
  log.Mark();
  // 4294967296 is 2^32, one more than 32 bits can hold. Cutting it down would give 0, so the 1
  // shows that the default was used.
  EXPECT_EQ(settings.GetInt("n.big", 1), 1);
  // Rounding 1.5 down would give 1, which is why the default here is 2.
  EXPECT_EQ(settings.GetInt("n.real", 2), 2);
  // Converting 7 would give true as well, so here it is the error count that shows the refusal.
  EXPECT_EQ(settings.GetBool("n.int", true), true);
  EXPECT_EQ(settings.GetFloat("n.text", 0.5f), 0.5f);
  EXPECT_EQ(settings.GetString("n.flag", "s"), "s");
  EXPECT_EQ(log.CountErrors(), 5u);
  EXPECT_TRUE(log.Has("settings: n.real is a number, not a 32-bit integer"));
}

TEST_F(SettingsTest, SecretsComeFromTheEnvironmentFirstAndNeverShowInDumps) {
  settings.Load(Write("default.json", R"({"mail": {"user": "me", "password": "from-file", "apiToken": "t0k"},
                                          "ads": {"key": "k3y"}})"),
                {});
  {
    test::ScopedEnv env("ZS_TEST_SECRET", "from-env");
    EXPECT_EQ(settings.GetSecret("mail.password", "ZS_TEST_SECRET"), "from-env");
  }
  {
    // A variable that is set but empty counts as absent, and the file's value is used.
    test::ScopedEnv env("ZS_TEST_SECRET", "");
    EXPECT_EQ(settings.GetSecret("mail.password", "ZS_TEST_SECRET"), "from-file");
  }
  // With no variable name, only the loaded files are asked.
  EXPECT_EQ(settings.GetSecret("ads.key", nullptr), "k3y");
  EXPECT_EQ(settings.GetSecret("mail.none", nullptr), "");

  std::string dump = settings.Dump();
  EXPECT_NE(dump.find("\"me\""), std::string::npos);
  // Values under "password", "apiToken" and "key" are hidden from the dump, while the user name
  // next to them stays readable.
  for (const char* secret : {"from-file", "t0k", "k3y"}) EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
}

TEST_F(SettingsTest, ShippedDefaultsLoadUnderTheUsersFile) {
  const char* assets = std::getenv("ZS_ASSETS");
  // Stops the test here, since a null pointer must not go on to LoadStandard().
  ASSERT_NE(assets, nullptr) << "ZS_ASSETS names the assets folder (ctest sets it)";
  // Write() does not create folders, so this has to come first.
  fs::create_directories(folder.path() / "config");
  Write("config/settings.json", R"({"ads": {"appId": "mine"}})");
  settings.LoadStandard(assets, DataPaths(folder.path() / "data", folder.path() / "config"));
  EXPECT_EQ(settings.GetString("game.packageId"), "com.vostria.zshooter");
  // A missing setting would read as an empty path, which does not exist, so this covers both the
  // key and the font file.
  EXPECT_TRUE(fs::exists(settings.GetString("ui.fontPath")));
  EXPECT_EQ(settings.GetString("ads.appId"), "mine");
  EXPECT_EQ(log.CountErrors(), 0u);
}

}  // namespace
}  // namespace zs
