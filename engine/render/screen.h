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
}  // namespace Screen

namespace ScreenCapture {
// The screen's pixels; headless, a blank (opaque black) picture of the screen's size.
Texture2D CaptureScreenshotAsTexture();
// The windowed program reads the real pixels through this (null: blank).
void SetSource(std::function<Texture2D()> source);
}  // namespace ScreenCapture

}  // namespace zs
