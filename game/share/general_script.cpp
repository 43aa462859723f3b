/*
 * Captures the screen to a PNG for sharing and mails a text report about the device. A capture
 * request stamps the time and starts a coroutine that swaps two objects' visibility, waits for the
 * frame, takes the picture, undoes the swap and hands the picture to the save step, which records
 * the path on success. A mail request builds its whole text at once, then leaves the sending to a
 * second coroutine that reads the account from the settings. The log listener has its own life
 * cycle: it is added at start and removed on destroy.
 */
#include "game/share/general_script.h"

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/mail.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "game/common/game_settings.h"

#include <fmt/format.h>

namespace game {

ZS_REGISTER_COMPONENT(GeneralScript)

namespace {

// The search for ".." covers the whole name, so "a..b" is refused as well as "../a", while "a.b"
// passes.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// The device clock stands in when no platform is current, so a capture still gets a time.
zs::LocalTime LocalNow() {
  return zs::Platform::HasCurrent() ? zs::Platform::Current().clock().NowLocalFields() : zs::DeviceClock().NowLocalFields();
}

// Without a current platform the folder is the process's working directory.
std::string DataFolder() {
  return zs::Platform::HasCurrent() ? zs::Platform::Current().paths().DataDir().string() : ".";
}

}  // namespace

// A later object does not displace the one already held.
void GeneralScript::Awake() {
  if (!_instance) _instance = this;
}

// The flag is cleared so that the setup below gets past its first check. If setup already ran
// before Start, the listener id still prevents a second registration.
void GeneralScript::Start() {
  isExceptionHandlingSetup = false;
  SetupExceptionHandling();
}

// An id of 0 means no listener, so removal is skipped if none was added, and zeroing the id keeps
// it from being removed twice.
void GeneralScript::OnDestroy() {
  if (listener_) zs::Log::RemoveListener(listener_);
  listener_ = 0;
}

void GeneralScript::SetupExceptionHandling() {
  if (isExceptionHandlingSetup) return;
  isExceptionHandlingSetup = true;
  if (listener_) return;  // one listener per object
  // The listener holds a Ref, not the bare pointer, and resolves it for each log line, so a line
  // that arrives when the object is gone is dropped.
  zs::Ref<GeneralScript> self(this);
  listener_ = zs::Log::AddListener([self](zs::LogLevel level, std::string_view line) {
    if (GeneralScript* s = self.get()) s->HandleException(line, {}, level);
  });
}

void GeneralScript::HandleException(std::string_view, std::string_view, zs::LogLevel) {}

// ---- Screenshots ----

std::string GeneralScript::TimeStamp(const zs::LocalTime& t) {
  // Year 2024, month 3, day 7, 9:05:02 gives "202437_952".
  return fmt::format("{}{}{}_{}{}{}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// The time and name are fixed here, before the coroutine waits, so they tell when the picture was
// asked for and not when it was written.
void GeneralScript::TakeScreenShot(zs::GameObject* objectToTempHide, zs::GameObject* objectToShowOnScreenShot) {
  currentDateTime = LocalNow();
  fileNameByDate = TimeStamp(currentDateTime);
  StartCoroutine(ScreenShot(objectToTempHide, objectToShowOnScreenShot), "ScreenShot");
}

// Either object may be null, and its switch is then skipped. The parameters are Refs because the
// coroutine outlasts the call and the objects may be destroyed while it waits.
zs::Routine GeneralScript::ScreenShot(zs::Ref<zs::GameObject> hide, zs::Ref<zs::GameObject> show) {
  if (zs::GameObject* h = hide.get()) h->SetActive(false);
  if (zs::GameObject* s = show.get()) s->SetActive(true);
  // The switches above show only in a frame drawn after them, so the capture has to wait until
  // this one is complete.
  co_await zs::WaitForEndOfFrame();
  textureToSave = std::make_shared<zs::Texture2D>(zs::ScreenCapture::CaptureScreenshotAsTexture());
  co_await zs::WaitForEndOfFrame();
  // Both Refs are resolved again after the waits. The states set here are fixed, not remembered:
  // the first object ends active and the second inactive, whatever they were before.
  if (zs::GameObject* h = hide.get()) h->SetActive(true);
  if (zs::GameObject* s = show.get()) s->SetActive(false);
  SaveImageForSharing(*textureToSave, kFolder, kPicturePrefix + fileNameByDate);
}

// Each failure is logged and ends the save. imageFinalPath is set only after the file is written,
// so after a failure it still names the last picture that was saved.
void GeneralScript::SaveImageForSharing(const zs::Texture2D& texture, const std::string& directoryName,
                                        const std::string& pictureName) {
  if (!IsPlainName(directoryName) || !IsPlainName(pictureName)) {
    zs::Log::Errorf("screenshot: refused the folder or picture name '{}/{}'", directoryName, pictureName);
    return;
  }
  std::string folder = DataFolder() + "/" + directoryName;
  if (auto made = zs::Files::MakeFolders(folder); !made) {
    zs::Log::Error("screenshot: " + made.error);
    return;
  }
  std::string png = zs::Images::EncodePng(texture, 3);
  // An empty result is how the encoder's failure shows here, and stopping now keeps an empty file
  // from being written.
  if (png.empty()) {
    zs::Log::Error("screenshot: the picture cannot be encoded");
    return;
  }
  std::string path = folder + "/" + pictureName + ".png";
  if (auto written = zs::Files::WriteAtomic(path, png); !written) {
    zs::Log::Error("screenshot: " + written.error);
    return;
  }
  imageFinalPath = path;
}

// ---- Diagnostic mail ----

std::string GeneralScript::MailBody(std::string_view message, const zs::SystemInfo& d, int screenWidth,
                                    int screenHeight) {
  // Four values go out without a label: the unique identifier, the screen's dpi, the full-screen
  // flag and, last, the largest texture size. They can be told only by their place, so the order
  // of these lines matters to whoever reads the mail.
  std::string body = fmt::format("{}\n", message);
  body += fmt::format("{}: deviceModel\n", d.deviceModel);
  body += fmt::format("{} : deviceName\n", d.deviceName);
  body += fmt::format("{}: deviceType\n", d.deviceType);
  body += fmt::format("{}\n", d.deviceUniqueIdentifier);
  body += fmt::format("{}: operatingSystem\n", d.operatingSystem);
  body += fmt::format("{} : systemMemorySize\n", d.systemMemorySize);
  body += fmt::format("{} : processorCount\n", d.processorCount);
  body += fmt::format("{}: processorType\n", d.processorType);
  body += fmt::format("{} : currentResolution.width\n", screenWidth);
  body += fmt::format("{} : currentResolution.height\n", screenHeight);
  body += fmt::format("{}\n", d.screenDpi);
  body += fmt::format("{}\n", d.fullScreen ? "True" : "False");
  body += fmt::format("{} : graphicsDeviceName\n", d.graphicsDeviceName);
  body += fmt::format("{} : graphicsDeviceVendor\n", d.graphicsDeviceVendor);
  body += fmt::format("{} : graphicsMemorySize\n", d.graphicsMemorySize);
  body += fmt::format("{}", d.maxTextureSize);
  return body;
}

// The function's name gets the first line and the exception's text follows below it.
void GeneralScript::SendExceptionEmail(std::string exception, std::string function) {
  SendEmail(function + "\n" + exception);
}

// The body is built before the coroutine starts, so the device details and screen size are those
// at the time of the call.
void GeneralScript::SendEmail(std::string Exception) {
  StartCoroutine(Sending(MailBody(Exception, zs::SystemInfo::Get(), zs::Screen::width(), zs::Screen::height())),
                 "Sending");
}

// The body is taken by value so that the coroutine owns it across its waits, when the caller's
// temporary string is already gone.
zs::Routine GeneralScript::Sending(std::string body) {
  std::string address = SettingText("mail.address");
  zs::MailAccount account{SettingText("mail.host"), SettingInt("mail.port", 587), address, {},
                          SettingText("mail.caFile")};
  // Without a current platform the password stays empty and the send is still started.
  if (zs::Platform::HasCurrent())
    account.password = zs::Platform::Current().settings().GetSecret("mail.password", "ZS_MAIL_PASSWORD");
  zs::TransferLimits limits{static_cast<double>(SettingInt("mail.connectTimeoutSeconds", 10)),
                            static_cast<double>(SettingInt("mail.timeoutSeconds", 30)), 1u << 20};
  auto send = zs::MailSend::Start(account, {address, address, SettingText("mail.subject"), std::move(body)}, limits);
  co_await *send;
  // The error is read only after the wait above, once the send has finished; an empty one means
  // success.
  if (!send->error().empty()) zs::Log::Error("diagnostic mail not sent: " + send->error());
  co_await zs::NextFrame();
}

}  // namespace game
