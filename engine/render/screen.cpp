#include "engine/render/screen.h"

#include "engine/core/log.h"

#include <charconv>

namespace zs {
namespace {
int g_width = 1280;
int g_height = 720;

std::function<Texture2D()>& captureSource() {
  static std::function<Texture2D()> source;
  return source;
}

bool ParsePositive(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out > 0 && out <= Screen::kMaxSide;
}
}  // namespace

namespace Screen {
int width() { return g_width; }
int height() { return g_height; }

void SetResolution(int w, int h) {
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
    Log::Errorf("screen size {}x{} ignored: both must be 1 to {}", w, h, kMaxSide);
    return;
  }
  g_width = w;
  g_height = h;
}

bool ParseSize(std::string_view text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  int pw = 0, ph = 0;
  if (!ParsePositive(text.substr(0, x), pw) || !ParsePositive(text.substr(x + 1), ph)) return false;
  w = pw;
  h = ph;
  return true;
}
}  // namespace Screen

namespace ScreenCapture {
Texture2D CaptureScreenshotAsTexture() {
  if (captureSource()) return captureSource()();
  return Texture2D(Screen::width(), Screen::height());
}
void SetSource(std::function<Texture2D()> source) { captureSource() = std::move(source); }
}  // namespace ScreenCapture

}  // namespace zs
