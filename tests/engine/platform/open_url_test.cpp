/*
 * Checks which addresses OpenUrl accepts, how they are recorded and how they are handed to an
 * external launcher. The list of opened addresses, the launcher and the launching switch belong to
 * the process, so the fixture puts them back around each test. Launchers run on their own, which
 * is why a test waits for them before looking at what they wrote.
 */
#include "engine/platform/open_url.h"

#include "engine/platform/files.h"
#include "engine/platform/network.h"
#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zs {
namespace {

namespace fs = std::filesystem;

class OpenUrlTest : public ::testing::Test {
 protected:
  OpenUrlTest() { ClearOpenedUrls(); }
  ~OpenUrlTest() override {
    // Comes first because a running launcher may still use the script and the record file, and the
    // folder member goes away after this body.
    WaitForUrlLaunchers();
    SetUrlLaunching(false);
    SetUrlLauncher("xdg-open");
    ClearOpenedUrls();
  }

  // A launcher that writes its argument count and first argument to a file.
  std::string RecordingLauncher() {
    std::string script = folder / "launcher.sh";
    // Writing the argument count beside the first argument shows whether an address was split on
    // its way.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << record << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }

  test::TempFolder folder;
  // Built from folder, so it has to be declared after it.
  std::string record = folder / "record.txt";
  test::QuietLog quiet;
  LogCapture log;
};

TEST_F(OpenUrlTest, OnlyWebAndStoreAddressesAreAccepted) {
  const std::vector<std::string> accepted = {"http://example.com", "HTTPS://Example.com/a?b=c#d",
                                             "market://details?id=com.vostria.zshooter", "Market://x"};
  // Schemes match in either case, and the list below keeps the addresses exactly as they were
  // given.
  for (const auto& url : accepted) EXPECT_TRUE(OpenUrl(url)) << url;
  EXPECT_EQ(OpenedUrls(), accepted);
  EXPECT_TRUE(log.Has("open url: market://details?id=com.vostria.zshooter"));
  EXPECT_EQ(log.CountErrors(), 0u);

  const std::string refused[] = {"",           "http://",           "https:/example.com", "ftp://example.com",
                                 " http://a",  "file:///etc/passwd", "javascript:alert(1)", "market:details",
                                 "httpx://a",  "https://a\nb",       "https://a\tb",        "https://a\x7f",
                                 "-d https://a"};
  // Among these are a scheme that merely begins like an allowed one, a leading space, control
  // characters, and a leading dash that a launcher could read as an option.
  for (const auto& url : refused) EXPECT_FALSE(OpenUrl(url)) << url;
  EXPECT_EQ(log.CountErrors(), std::size(refused));
  // The line break is written as an escape, so a refused address cannot start a new line in the
  // log.
  EXPECT_TRUE(log.Has("refused \"https://a\\x0ab\""));
  EXPECT_EQ(OpenedUrls().size(), accepted.size());
}

TEST_F(OpenUrlTest, LaunchingIsOffUnlessEnabled) {
  SetUrlLauncher(RecordingLauncher());
  EXPECT_TRUE(OpenUrl("https://example.com"));
  // Without the wait, a launcher started by mistake might not have written its file yet.
  WaitForUrlLaunchers();
  EXPECT_FALSE(fs::exists(record));
}

TEST_F(OpenUrlTest, TheAddressReachesTheLauncherAsOneArgumentWithoutAShell) {
  SetUrlLauncher(RecordingLauncher());
  SetUrlLaunching(true);
  const std::string url = "https://x.example/?q=$(touch pwned)&a=`touch pwned` 'b' \"c\";touch pwned";
  ASSERT_TRUE(OpenUrl(url));
  WaitForUrlLaunchers();
  // One argument, byte for byte: a shell would have split the address at its spaces and run the
  // commands in it.
  EXPECT_EQ(Files::Read(record).value, "1\n" + url);
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_EQ(log.CountErrors(), 0u);
}

TEST_F(OpenUrlTest, AMissingLauncherIsLoggedAndTheAddressStillCounts) {
  SetUrlLauncher((folder.path() / "no-such-launcher").string());
  SetUrlLaunching(true);
  // Acceptance depends on the address alone, so a launcher that cannot start is logged and does
  // not change the result.
  EXPECT_TRUE(OpenUrl("market://details?id=x"));
  EXPECT_TRUE(log.Has("cannot start"));
  EXPECT_EQ(OpenedUrls().size(), 1u);
}

TEST(Network, ReachableUnlessSetOtherwise) {
  EXPECT_TRUE(Network::IsReachable());
  Network::SetReachable(false);
  EXPECT_FALSE(Network::IsReachable());
  // Reachability is shared by the whole process, so it is put back for the tests that follow.
  Network::SetReachable(true);
}

}  // namespace
}  // namespace zs
