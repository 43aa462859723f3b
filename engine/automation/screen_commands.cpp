// Console commands for the screen: `screenshot FILE` writes the last frame
// drawn as a PNG (headless, a blank picture of the screen's size). A relative
// FILE lands in the data folder.

#include "engine/automation/console.h"
#include "engine/platform/platform.h"
#include "engine/render/png.h"
#include "engine/render/screen.h"

#include <system_error>

namespace zs {
namespace {

ConsoleReply Screenshot(std::string_view rest) {
  std::string_view word = NextWord(rest);
  std::string name(word);
  if (name.size() >= 2 && name.front() == '"') {
    Json j = Json::parse(name, nullptr, false);
    if (!j.is_string()) return ConsoleReply::Bad("screenshot FILE: the quoted name does not read");
    name = j.get<std::string>();
  }
  if (name.empty()) return ConsoleReply::Bad("screenshot FILE");
  std::filesystem::path file(name);
  if (file.is_relative() && Platform::HasCurrent()) file = Platform::Current().paths().DataDir() / file;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  Texture2D picture = ScreenCapture::CaptureScreenshotAsTexture();
  std::string error;
  if (!SavePng(picture, 3, file, error)) return ConsoleReply::Fail("screenshot: " + error);
  return ConsoleReply::Value({{"file", file.string()}, {"width", picture.width}, {"height", picture.height}});
}

}  // namespace

void AddScreenCommands(Console& console) {
  console.AddCommand("screenshot", [](Console&, std::string_view rest) { return Screenshot(rest); });
}

}  // namespace zs
