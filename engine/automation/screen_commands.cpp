// Console commands for the screen: `screenshot FILE` writes the last frame
// drawn as a PNG (headless, a blank picture of the screen's size). A relative
// FILE lands in the data folder, whose missing folders are made; elsewhere
// the folder must exist. A FILE that exists and is not a regular file (a
// device, a folder, a link) is refused rather than replaced.

#include "engine/automation/console.h"
#include "engine/platform/files.h"
#include "engine/platform/platform.h"
#include "engine/render/png.h"
#include "engine/render/screen.h"

#include <system_error>

namespace zs {
namespace {

namespace fs = std::filesystem;

bool Inside(const fs::path& folder, const fs::path& path) {
  fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}

ConsoleReply Screenshot(std::string_view rest) {
  std::string name;
  if (!ParseTextArg(NextWord(rest), name) || name.empty() || !rest.empty()) return ConsoleReply::Bad("screenshot FILE");
  fs::path file(name);
  fs::path dataDir = Platform::HasCurrent() ? Platform::Current().paths().DataDir() : fs::current_path();
  if (file.is_relative()) file = dataDir / file;
  std::error_code ec;
  if (fs::file_status s = fs::symlink_status(file, ec); fs::exists(s) && !fs::is_regular_file(s))
    return ConsoleReply::Bad("screenshot: " + file.string() + " exists and is not a regular file");
  fs::path folder = file.parent_path();
  if (!fs::is_directory(folder, ec)) {
    if (!Inside(dataDir, folder))
      return ConsoleReply::Bad("screenshot: no folder " + folder.string() + " (only the data folder's are made)");
    if (auto made = Files::MakeFolders(folder); !made) return ConsoleReply::Fail("screenshot: " + made.error);
  }
  Texture2D picture = ScreenCapture::CaptureScreenshotAsTexture();
  std::vector<std::uint8_t> png;
  if (!EncodePng(picture, 3, png)) return ConsoleReply::Fail("screenshot: nothing to encode");
  auto written = Files::WriteAtomic(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  if (!written) return ConsoleReply::Fail("screenshot: " + written.error);
  return ConsoleReply::Value({{"file", file.string()}, {"width", picture.width}, {"height", picture.height}});
}

}  // namespace

void AddScreenCommands(Console& console) {
  console.AddCommand("screenshot", [](Console&, std::string_view rest) { return Screenshot(rest); });
}

}  // namespace zs
