/*
 * Checks how DataPaths picks its data and config folders from the environment, and how names given
 * to it become paths. The first test swaps environment variables around FromEnvironment(), while
 * the others pass both folders to the constructor. A name is resolved against the data folder, and
 * one that climbs out of it is refused by Resolve() as well as by the file helpers.
 */
#include "engine/platform/paths.h"

#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

namespace zs {
namespace {

namespace fs = std::filesystem;

TEST(DataPaths, FoldersFollowTheEnvironmentUnlessOverridden) {
  test::TempFolder folder;
  test::ScopedEnv home("HOME", folder.path().string());
  {
    test::ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
    test::ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
    auto paths = DataPaths::FromEnvironment();
    EXPECT_EQ(paths.ConfigDir(), "/xdg/config/zshooter");
    // The argument replaces the data folder only: with "/games/z" given, the config folder still
    // comes from XDG_CONFIG_HOME.
    EXPECT_EQ(DataPaths::FromEnvironment("/games/z").ConfigDir(), "/xdg/config/zshooter");
  }
  {
    test::ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    // One variable is unset and the other is relative, and both cases fall back to folders under
    // HOME.
    test::ScopedEnv config("XDG_CONFIG_HOME", "relative/is/ignored");
    auto paths = DataPaths::FromEnvironment();
    EXPECT_EQ(paths.ConfigDir(), folder.path() / ".config/zshooter");
    // This check has to stay ahead of the DataDir() call below, which creates the folder.
    EXPECT_FALSE(fs::exists(folder.path() / ".local/share/zshooter"));  // not before first use
    EXPECT_EQ(paths.DataDir(), folder.path() / ".local/share/zshooter");
    EXPECT_TRUE(fs::is_directory(paths.DataDir()));
  }
  test::ScopedEnv data("XDG_DATA_HOME", (folder.path() / "xdg").string());
  EXPECT_EQ(DataPaths::FromEnvironment().DataDir(), folder.path() / "xdg/zshooter");
  EXPECT_EQ(DataPaths::FromEnvironment(folder.path() / "chosen").DataDir(), folder.path() / "chosen");
}

TEST(DataPaths, RelativeNamesStayInsideTheDataFolder) {
  test::TempFolder folder;
  DataPaths paths(folder.path() / "data", folder.path() / "config");
  const fs::path data = folder.path() / "data";
  struct Case {
    std::string name;
    fs::path expected;  // empty: refused
  };
  // "cache/../pic1.png" goes down one level and up one, so it stays in data;
  // "cache/../../prefs.db" goes up one more and is refused. An absolute path passes through
  // unchanged. The last name needs its length of 3, since a plain literal would end at the NUL and
  // become the harmless "a".
  const Case cases[] = {
      {"promo.json", data / "promo.json"},
      {"cache/pic1.png", data / "cache/pic1.png"},
      {"cache/../pic1.png", data / "pic1.png"},
      {"", data},
      {".", data},
      {"/tmp/elsewhere.png", "/tmp/elsewhere.png"},
      {"..", {}},
      {"../prefs.db", {}},
      {"cache/../../prefs.db", {}},
      {std::string("a\0b", 3), {}},
  };
  for (const Case& c : cases) {
    auto resolved = paths.Resolve(c.name);
    EXPECT_EQ(resolved.value, c.expected) << c.name;
    EXPECT_EQ(resolved.ok(), !c.expected.empty()) << c.name;
  }
}

TEST(DataPaths, HelpersWorkOnNamesInTheDataFolder) {
  test::TempFolder folder;
  DataPaths paths(folder.path() / "data", folder.path() / "config");
  ASSERT_TRUE(paths.MakeFolders("cache"));
  ASSERT_TRUE(paths.WriteFile("cache/promo.json", "{}"));
  EXPECT_TRUE(paths.Exists("cache/promo.json"));
  EXPECT_TRUE(paths.Exists((folder.path() / "data/cache/promo.json").string()));
  EXPECT_EQ(paths.ReadFile("cache/promo.json").value, "{}");
  EXPECT_EQ(paths.ListFolder("cache").value, std::vector<std::string>{"promo.json"});
  EXPECT_TRUE(paths.Remove("cache/promo.json"));
  EXPECT_FALSE(paths.Exists("cache/promo.json"));

  // A refused write reports the name as it was given and leaves nothing on disk.
  auto refused = paths.WriteFile("../outside.txt", "x");
  EXPECT_EQ(refused.error, "refused \"../outside.txt\": it leaves the data folder");
  EXPECT_FALSE(fs::exists(folder.path() / "outside.txt"));
  // This path ends at the data folder itself, which exists, and is still expected to give false.
  EXPECT_FALSE(paths.Exists("../data"));
  EXPECT_FALSE(paths.ReadFile("../data/cache"));
}

}  // namespace
}  // namespace zs
