#pragma once
// A TrueType font baked once into a picture of glyphs (stb_truetype), and
// the layout of text in a rectangle: words wrap at the rectangle's width,
// lines break at '\n', and text too tall for its rectangle shrinks until it
// fits (to a third of its size at most), so labels fit phones and desktops.

#include "engine/core/math.h"
#include "engine/asset/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

class Font {
 public:
  static constexpr float kBakePixels = 64;  // glyphs are baked this tall and scaled when drawn

  struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad around the pen, pixels at the bake size, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas, v up
    float advance = 0;
  };

  // False and the reason when the file cannot be read or is no font.
  bool Load(const std::string& path, std::string& error);
  bool loaded() const { return !atlas_.pixels.empty(); }
  // White with the glyph coverage in alpha, rows bottom-up.
  const Texture2D& atlas() const { return atlas_; }
  // The glyph of a character; '?' for one the font was not baked with.
  const Glyph& GlyphOf(std::uint32_t codepoint) const;
  float ascent() const { return ascent_; }    // above the baseline, at the bake size
  float lineHeight() const { return lineHeight_; }

  struct Quad {
    Rect rect;  // screen pixels
    float u0, v0, u1, v1;
  };
  // Lays text out in `box` (screen pixels) at `pixelSize`; returns the quads in `out` (cleared first).
  void Layout(std::string_view text, float pixelSize, const Rect& box, TextAnchor anchor, std::vector<Quad>& out) const;
  // Width in pixels of one line at that size.
  float Measure(std::string_view text, float pixelSize) const;

 private:
  struct Line {
    std::size_t begin, end;  // bytes of the text
    float width;             // at the bake size
  };
  void BreakLines(std::string_view text, float maxWidth, std::vector<Line>& lines) const;

  Texture2D atlas_;
  std::vector<Glyph> glyphs_;  // the baked ranges one after the other
  float ascent_ = 0;
  float lineHeight_ = 0;
};

// Reads one UTF-8 character at `i` and moves past it; a bad byte reads as '?'.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

}  // namespace zs
