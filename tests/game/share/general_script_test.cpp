/*
 * Checks the time stamps, toasts, screenshots, log listener and diagnostic mail around
 * GeneralScript. The screenshot tests set the clock and step frames by hand, since a capture
 * finishes in later frames. The mail tests run frames against loopback servers, with a limit in
 * real time, and read either the received mail or the captured log.
 */
#include "game/share/general_script.h"
#include "game/share/toast_helper.h"

#include "engine/platform/files.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/player_prefs.h"
#include "engine/render/screen.h"
#include "tests/support/game_run.h"
#include "tests/support/smtp_peer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>

namespace game {
namespace {

using ::testing::ElementsAre;

// The numbers are joined without padding, so 5 March 2024 at 07:08:09 becomes 202435_789. Two
// different days can share a stamp: 11 January and 1 November 2024 at 01:00:00 both give
// 2024111_100.
TEST(TimeStamp, HasNoLeadingZeros) {
  struct Case {
    zs::LocalTime t;
    const char* stamp;
  } cases[] = {
      {{2024, 3, 5, 7, 8, 9}, "202435_789"},
      {{2024, 12, 15, 17, 30, 45}, "20241215_173045"},
      {{2025, 1, 1, 9, 5, 3}, "202511_953"},
      {{2024, 1, 11, 1, 0, 0}, "2024111_100"},
      {{2024, 11, 1, 1, 0, 0}, "2024111_100"},
  };
  for (const Case& c : cases) EXPECT_EQ(GeneralScript::TimeStamp(c.t), c.stamp);
}

TEST(Toast, GoesToTheNativeHelperWithTheActivityAndTheLongFlag) {
  zs::test::QuietLog quiet;
  // The recorded calls are reached through static functions, so they are emptied first; the count
  // of one below then belongs to this toast.
  zs::native::ClearCalls();
  ToastPlugin::ToastHelper::ShowToast("Saved", false);
  ASSERT_EQ(zs::native::Calls().size(), 1u);
  const auto& call = zs::native::Calls()[0];
  EXPECT_EQ(call.className, "missing.toastplugin.ToastHelper");
  EXPECT_EQ(call.method, "showToast");
  ASSERT_EQ(call.args.size(), 3u);
  EXPECT_EQ(std::get<std::string>(call.args[0]), "Saved");
  EXPECT_EQ(std::get<zs::native::NativeObject>(call.args[1]).name, "currentActivity");
  EXPECT_EQ(std::get<bool>(call.args[2]), false);
  ASSERT_TRUE(zs::native::CurrentToast());
  EXPECT_EQ(zs::native::CurrentToast()->text, "Saved");
}

// Fixes the local time so that file names are known in advance, and runs the pending starts so
// that the script is set up before a test body begins. The world owns the script; the pointer must
// not be used after its object is destroyed.
class Sharing : public ::testing::Test {
 protected:
  Sharing() {
    run.platform.clock().SetLocal("2024-03-05T07:08:09");
    auto* go = &zs::World::Current().Create("General");
    script = &go->AddComponent<GeneralScript>();
    run.engine.world().RunPendingStarts();
  }
  std::filesystem::path Picture(const std::string& stamp) const {
    return run.data() / "Vostria" / ("TempImages" + stamp + ".png");
  }
  zs::test::GameRun run;
  GeneralScript* script = nullptr;
};

TEST_F(Sharing, AScreenshotIsA24BitPngNamedByTheTime) {
  // The two objects start in opposite states, one active and one not, so both the swap for the
  // picture and the swap back can be seen.
  auto* hide = &zs::World::Current().Create("Controls");
  auto* logo = &zs::World::Current().Create("Logo");
  logo->SetActive(false);
  script->TakeScreenShot(hide, logo);
  EXPECT_EQ(script->fileNameByDate, "202435_789");
  EXPECT_FALSE(hide->activeSelf());
  EXPECT_TRUE(logo->activeSelf());
  // The swap happens inside the call, but the picture and the swap back need frames to run.
  run.engine.Frame(1.0f / 60);
  run.engine.Frame(1.0f / 60);
  EXPECT_TRUE(hide->activeSelf());
  EXPECT_FALSE(logo->activeSelf());
  EXPECT_EQ(script->imageFinalPath, Picture("202435_789").string());
  auto png = zs::Files::Read(Picture("202435_789"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png.value.substr(1, 3), "PNG");
  // The offset follows from the PNG layout: 8 bytes of signature, 4 of chunk length, 4 of chunk
  // type, 4 of width and 4 of height put the bit depth at 24 and the colour type at 25.
  EXPECT_EQ(static_cast<int>(png.value[25]), 2);  // colour type 2: RGB, 8 bits a channel
  std::string why;
  auto decoded = zs::Images::Decode(png.value, why);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, zs::Screen::width());
  EXPECT_EQ(decoded->height, zs::Screen::height());
}

TEST_F(Sharing, ASecondCaptureInTheSameSecondReplacesTheFirst) {
  script->TakeScreenShot(nullptr, nullptr);
  run.engine.Frame(0.2f);
  run.engine.Frame(0.2f);
  // Sets the same second again, whatever the frames did to the clock, so that both captures get
  // the same name.
  run.platform.clock().SetLocal("2024-03-05T07:08:09");
  // A source of 4 by 2 pixels marks the second picture: the decoded width of 4 at the end shows
  // that it took the place of the first.
  zs::ScreenCapture::SetSource([] { return zs::Texture2D(4, 2); });
  script->TakeScreenShot(nullptr, nullptr);
  run.engine.Frame(0.2f);
  run.engine.Frame(0.2f);
  // Drops the tiny source, which was set through a static function and not on this fixture.
  zs::ScreenCapture::SetSource(nullptr);
  auto listed = zs::Files::List(run.data() / "Vostria");
  EXPECT_THAT(listed.value, ElementsAre("TempImages202435_789.png"));
  std::string why;
  EXPECT_EQ(zs::Images::Decode(zs::Files::Read(Picture("202435_789")).value, why)->width, 4);
}

TEST_F(Sharing, FolderAndPictureNamesCannotLeaveTheDataFolder) {
  zs::Texture2D tiny(2, 2);
  // Covers a step to the parent folder, both kinds of slash and empty names. Each of the six pairs
  // must log one error and leave the final path empty.
  for (auto [folder, picture] : {std::pair{"../x", "p"}, {"Vostria", "../../p"}, {"a/b", "p"}, {"Vostria", "p\\q"},
                                 {"", "p"}, {"Vostria", ""}}) {
    script->SaveImageForSharing(tiny, folder, picture);
    EXPECT_EQ(script->imageFinalPath, "") << folder << " " << picture;
  }
  EXPECT_EQ(run.log.CountErrors(), 6u);
  // The data folder is "data" inside the run's folder, so "Vostria/../../p.png" would land exactly
  // here.
  EXPECT_FALSE(zs::Files::Exists(run.folder().path() / "p.png"));
}

TEST_F(Sharing, TheFirstScriptIsTheInstanceUntilItIsRemoved) {
  EXPECT_EQ(GeneralScript::_instance.get(), script);
  auto* second = &zs::World::Current().Create("Second").AddComponent<GeneralScript>();
  EXPECT_EQ(GeneralScript::_instance.get(), script);
  zs::Destroy(script->gameObject());
  run.engine.Frame(1.0f / 60);
  // The second script is still in the world but does not move up; the place stays empty until
  // another script is created.
  EXPECT_FALSE(GeneralScript::_instance);
  auto* third = &zs::World::Current().Create("Third").AddComponent<GeneralScript>();
  EXPECT_EQ(GeneralScript::_instance.get(), third);
  (void)second;
}

TEST_F(Sharing, ItsLogListenerGoesWithIt) {
  EXPECT_TRUE(script->isExceptionHandlingSetup);
  // This count already includes the script's own listener, so a repeated set-up must leave it
  // equal and removal must lower it by one.
  std::size_t with = zs::Log::ListenerCount();
  script->isExceptionHandlingSetup = false;
  script->SetupExceptionHandling();  // set up again: still one listener for this script
  EXPECT_EQ(zs::Log::ListenerCount(), with);
  zs::Destroy(script->gameObject());
  run.engine.Frame(1.0f / 60);
  EXPECT_EQ(zs::Log::ListenerCount(), with - 1);
}

// ---- The diagnostic mail against a real SMTP server ----

constexpr const char* kUser = "reports@example.test";
constexpr const char* kPassword = "s3cret-mail-pw";

class DiagnosticMail : public ::testing::Test {
 protected:
  // The CA file lets the client accept the peer's self-signed certificate. The password is a
  // parameter so that a test can hand over a wrong one.
  static nlohmann::json Settings(const zs::test::SmtpPeer& peer, const char* password) {
    return {{"mail",
             {{"host", "127.0.0.1"},
              {"port", peer.port()},
              {"address", kUser},
              {"subject", "Diagnostics"},
              {"caFile", peer.caFile()},
              {"password", password}}}};
  }
  // Started anew for each test. If the start fails the port stays 0, which is why the tests assert
  // running() before they use it.
  zs::test::SmtpPeer peer{kUser, kPassword};
};

// Splits at newlines. A newline at the very end adds no empty entry, so "a\nb\n" gives two lines,
// while an empty line in the middle is kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST_F(DiagnosticMail, CarriesTheMessageAndTheDeviceBlockLineByLine) {
  ASSERT_TRUE(peer.running());
  zs::test::GameRun run(Settings(peer, kPassword));
  auto& script = zs::World::Current().Create("General").AddComponent<GeneralScript>();
  script.SendExceptionEmail("boom", "Fire");
  // Frames keep running until the first mail can be read back, for at most 20 real seconds.
  ASSERT_TRUE(run.Until([&] { return peer.Mail(1).has_value(); }, 20));
  std::string content = (*peer.Mail(1))["content"];
  std::string body;
  // The headers end at the first empty line; the 4 skips its two line ends. Carriage returns are
  // dropped so that Lines can split at the newline alone.
  for (char c : content.substr(content.find("\r\n\r\n") + 4))
    if (c != '\r') body += c;
  const zs::SystemInfo& d = zs::SystemInfo::Get();
  auto s = [](auto v) { return fmt::format("{}", v); };
  // The order is part of the check: the second argument of the call comes first, then the first,
  // then the device block.
  EXPECT_THAT(Lines(body),
              ElementsAre("Fire", "boom", d.deviceModel + ": deviceModel", d.deviceName + " : deviceName",
                          "Desktop: deviceType", d.deviceUniqueIdentifier, d.operatingSystem + ": operatingSystem",
                          s(d.systemMemorySize) + " : systemMemorySize", s(d.processorCount) + " : processorCount",
                          d.processorType + ": processorType", "1280 : currentResolution.width",
                          "720 : currentResolution.height", "96", "False", "Null Device : graphicsDeviceName",
                          "None : graphicsDeviceVendor", "0 : graphicsMemorySize", "8192"));
  EXPECT_NE(content.find("Subject: Diagnostics"), std::string::npos);
  EXPECT_EQ((*peer.Mail(1))["to"][0], kUser);
}

TEST_F(DiagnosticMail, ARefusedLoginIsLoggedAndNoSecretIsWrittenAnywhere) {
  ASSERT_TRUE(peer.running());
  // An unusual string, so that a match in the log or in a file can only come from this setting.
  const char* wrong = "wrong-pw-7781";
  zs::test::GameRun run(Settings(peer, wrong));
  auto& script = zs::World::Current().Create("General").AddComponent<GeneralScript>();
  script.SendEmail("hello");
  ASSERT_TRUE(run.Until([&] { return run.log.Has("diagnostic mail not sent"); }, 20));
  EXPECT_TRUE(run.log.Has("Login denied"));
  for (const auto& line : run.log.lines()) EXPECT_EQ(line.text.find(wrong), std::string::npos) << line.text;
  // Writes the preferences to disk first, so that the scan of the data folder covers them too.
  zs::PlayerPrefs::Save();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(run.data())) {
    if (entry.is_regular_file())
      EXPECT_EQ(zs::Files::Read(entry.path()).value.find(wrong), std::string::npos) << entry.path();
  }
  EXPECT_FALSE(peer.Mail(1));
}

TEST(DiagnosticMailTimeout, AServerThatNeverAnswersIsLoggedLikeAnyError) {
  // A listening socket that never speaks SMTP.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The port is left at 0, so the system picks a free one at bind, and getsockname reads it back
  // for the settings.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The kernel completes connections to a listening socket even when nobody accepts them, so the
  // client gets through and then waits for a greeting that never comes.
  ASSERT_EQ(listen(fd, 1), 0);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  zs::test::GameRun run(nlohmann::json{{"mail",
                                        {{"host", "127.0.0.1"},
                                         {"port", ntohs(addr.sin_port)},
                                         {"address", kUser},
                                         {"connectTimeoutSeconds", 1},
                                         {"timeoutSeconds", 2}}}});
  auto& script = zs::World::Current().Create("General").AddComponent<GeneralScript>();
  script.SendEmail("hello");
  run.engine.Frame(1.0f / 60);
  EXPECT_FALSE(run.log.Has("diagnostic mail not sent"));  // the frame went on
  // The 20 seconds leave ample room for the configured timeouts of 1 and 2 seconds.
  EXPECT_TRUE(run.Until([&] { return run.log.Has("diagnostic mail not sent"); }, 20));
  EXPECT_TRUE(run.log.Has("Timeout"));
  close(fd);
}

}  // namespace
}  // namespace game
