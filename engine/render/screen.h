#pragma once
// The screen as game code reads it. Headless it is 1280 × 720 pixels unless
// the command line says otherwise (--screen WxH); the windowed program sets
// it to the window's size.

#include "engine/asset/texture.h"

#include <functional>
#include <string_view>

namespace zs {

namespace Screen {
int width();   // pixels
int height();  // pixels
// A side of more pixels would make a screenshot too large to hold.
inline constexpr int kMaxSide = 16384;
// Both 1 to kMaxSide; others are logged and ignored.
void SetResolution(int width, int height);
// Reads "WxH" (such as "1920x1080", each side 1 to kMaxSide); false for anything else.
bool ParseSize(std::string_view text, int& width, int& height);

// Pixels along each edge that a notch, a camera hole or rounded corners take
// from the screen; the user interface lays its canvases out in what is left.
struct Insets {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};
// Each inset 0 to kMaxSide (others are clamped), and kept so that at least a
// pixel of each side stays free however the screen is resized.
void SetSafeAreaInsets(Insets insets);
// The insets as set, shrunk to fit the screen's present size.
Insets safeAreaInsets();
// What the insets leave of the screen, in pixels.
int safeWidth();
int safeHeight();
}  // namespace Screen

namespace ScreenCapture {
// The screen's pixels; headless, a blank (opaque black) picture of the screen's size.
Texture2D CaptureScreenshotAsTexture();
// The windowed program reads the real pixels through this (null: blank).
void SetSource(std::function<Texture2D()> source);
}  // namespace ScreenCapture

}  // namespace zs
