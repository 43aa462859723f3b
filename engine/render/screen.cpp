/*
 * Keeps one process-wide screen size and one set of edge insets, and derives the usable area from
 * them on demand. Insets are stored as set and fitted on each read, so enlarging the screen again
 * brings their full size back. Screenshots come from an installed source function or, without one,
 * from a blank texture of the current size.
 */
#include "engine/render/screen.h"

#include "engine/core/log.h"

#include <algorithm>
#include <charconv>

namespace zs {
namespace {
int g_width = 1280;
int g_height = 720;
Screen::Insets g_insets;

// Shrinks a pair of opposite insets in proportion until a pixel between them stays free.
void Fit(int& low, int& high, int side) {
  int room = side - 1;
  if (low + high <= room) return;
  long long sum = static_cast<long long>(low) + high;
  // With side 100, low 80 and high 40, room is 99 and low becomes 80 * 99 / 120 = 66.
  low = static_cast<int>(static_cast<long long>(low) * room / sum);
  // Taking the remainder, here 33, makes the pair add up to room exactly, whatever the division
  // dropped.
  high = room - low;
}

std::function<Texture2D()>& captureSource() {
  static std::function<Texture2D()> source;
  return source;
}

bool ParsePositive(std::string_view text, int& out) {
  // The end check refuses trailing text such as "1080px" or a second "x". A number out of range is
  // still written to out, so ParseSize parses into locals and leaves its caller's values alone on
  // failure.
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

void SetSafeAreaInsets(Insets i) {
  auto clamp = [](int v) { return std::clamp(v, 0, kMaxSide); };
  g_insets = {clamp(i.left), clamp(i.top), clamp(i.right), clamp(i.bottom)};
}

Insets safeAreaInsets() {
  Insets i = g_insets;
  Fit(i.left, i.right, g_width);
  Fit(i.bottom, i.top, g_height);
  return i;
}

int safeWidth() {
  Insets i = safeAreaInsets();
  return g_width - i.left - i.right;
}

int safeHeight() {
  Insets i = safeAreaInsets();
  return g_height - i.top - i.bottom;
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
