#include "engine/ui/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zs {
namespace {
// Latin, Latin-1 and Latin Extended; then dashes, quotes, bullets, the euro and arrows.
constexpr std::uint32_t kFirst = 32;
constexpr std::uint32_t kCount = 0x250 - kFirst;
constexpr std::uint32_t kPunctuationFirst = 0x2010;
constexpr std::uint32_t kPunctuationCount = 0x2200 - kPunctuationFirst;
constexpr int kAtlasSize = 2048;
constexpr float kMinShrink = 1.0f / 3;
}  // namespace

std::uint32_t NextCodepoint(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  std::uint8_t b = byte(i);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return '?';
  }
  std::uint32_t cp = extra == 0 ? b : b & (0x3f >> extra);
  for (int k = 1; k <= extra; ++k) {
    std::uint8_t c = byte(i + static_cast<std::size_t>(k));
    if ((c >> 6) != 2) {
      ++i;
      return '?';
    }
    cp = (cp << 6) | (c & 0x3f);
  }
  i += 1 + static_cast<std::size_t>(extra);
  return cp;
}

bool Font::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (file.empty() || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) {
    error = path + " is not a TrueType font";
    return false;
  }
  std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
  std::vector<stbtt_packedchar> packed(kCount + kPunctuationCount);
  stbtt_pack_range ranges[2] = {};
  ranges[0] = {kBakePixels, static_cast<int>(kFirst), nullptr, static_cast<int>(kCount), packed.data(), 0, 0};
  ranges[1] = {kBakePixels, static_cast<int>(kPunctuationFirst), nullptr, static_cast<int>(kPunctuationCount),
               packed.data() + kCount, 0, 0};
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, kAtlasSize, 0, 4, nullptr)) {
    error = "cannot pack the glyphs of " + path;
    return false;
  }
  stbtt_PackFontRanges(&pack, file.data(), 0, ranges, 2);
  stbtt_PackEnd(&pack);

  float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale;
  lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;

  atlas_ = Texture2D(kAtlasSize, kAtlasSize);
  for (int y = 0; y < kAtlasSize; ++y)
    for (int x = 0; x < kAtlasSize; ++x) {
      std::uint8_t* p = atlas_.at(x, kAtlasSize - 1 - y);
      p[0] = p[1] = p[2] = 255;
      p[3] = coverage[static_cast<std::size_t>(y) * kAtlasSize + x];
    }
  glyphs_.resize(packed.size());
  float inv = 1.0f / kAtlasSize;
  for (std::size_t i = 0; i < packed.size(); ++i) {
    const stbtt_packedchar& c = packed[i];
    Glyph& g = glyphs_[i];
    g.x0 = c.xoff;
    g.x1 = c.xoff2;
    g.y0 = -c.yoff2;  // stb measures down from the baseline
    g.y1 = -c.yoff;
    g.u0 = c.x0 * inv;
    g.u1 = c.x1 * inv;
    g.v0 = 1 - c.y1 * inv;
    g.v1 = 1 - c.y0 * inv;
    g.advance = c.xadvance;
  }
  return true;
}

const Font::Glyph& Font::GlyphOf(std::uint32_t cp) const {
  if (cp >= kFirst && cp < kFirst + kCount) return glyphs_[cp - kFirst];
  if (cp >= kPunctuationFirst && cp < kPunctuationFirst + kPunctuationCount)
    if (const Glyph& g = glyphs_[kCount + cp - kPunctuationFirst]; g.advance > 0) return g;
  return glyphs_['?' - kFirst];
}

float Font::Measure(std::string_view text, float pixelSize) const {
  float w = 0;
  for (std::size_t i = 0; i < text.size();) w += GlyphOf(NextCodepoint(text, i)).advance;
  return w * pixelSize / kBakePixels;
}

void Font::BreakLines(std::string_view text, float maxWidth, std::vector<Line>& lines) const {
  lines.clear();
  std::size_t lineStart = 0, lastSpace = std::string_view::npos;
  float width = 0, widthAtSpace = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t at = i;
    std::uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      lines.push_back({lineStart, at, width});
      lineStart = i;
      width = 0;
      lastSpace = std::string_view::npos;
      continue;
    }
    float advance = GlyphOf(cp).advance;
    if (cp == ' ') {
      lastSpace = at;
      widthAtSpace = width;
    } else if (width + advance > maxWidth && lastSpace != std::string_view::npos) {
      // Wraps at the last space; the word moves to the next line.
      lines.push_back({lineStart, lastSpace, widthAtSpace});
      lineStart = lastSpace + 1;
      width = Measure(text.substr(lineStart, i - lineStart), kBakePixels);
      lastSpace = std::string_view::npos;
      continue;
    }
    width += advance;
  }
  lines.push_back({lineStart, text.size(), width});
}

void Font::Layout(std::string_view text, float pixelSize, const Rect& box, TextAnchor anchor,
                  std::vector<Quad>& out) const {
  out.clear();
  if (!loaded() || text.empty() || pixelSize <= 0) return;
  thread_local std::vector<Line> lines;
  float size = pixelSize;
  for (;;) {
    float s = size / kBakePixels;
    BreakLines(text, box.width / s, lines);
    float height = static_cast<float>(lines.size()) * lineHeight_ * s;
    bool wide = false;
    for (const Line& l : lines) wide |= l.width * s > box.width + 0.5f;
    if ((height <= box.height + 0.5f && !wide) || size * 0.9f < pixelSize * kMinShrink) break;
    size *= 0.9f;
  }
  float s = size / kBakePixels;
  int column = static_cast<int>(anchor) % 3;  // left, centre, right
  int row = static_cast<int>(anchor) / 3;     // upper, middle, lower
  float total = static_cast<float>(lines.size()) * lineHeight_ * s;
  float top = row == 0 ? box.y + box.height : row == 1 ? box.y + (box.height + total) / 2 : box.y + total;
  float baseline = top - ascent_ * s;
  for (const Line& line : lines) {
    float width = line.width * s;
    float pen = column == 0 ? box.x : column == 1 ? box.x + (box.width - width) / 2 : box.x + box.width - width;
    std::string_view part = text.substr(line.begin, line.end - line.begin);
    for (std::size_t i = 0; i < part.size();) {
      const Glyph& g = GlyphOf(NextCodepoint(part, i));
      if (g.x1 > g.x0)
        out.push_back({{pen + g.x0 * s, baseline + g.y0 * s, (g.x1 - g.x0) * s, (g.y1 - g.y0) * s}, g.u0, g.v0, g.u1,
                       g.v1});
      pen += g.advance * s;
    }
    baseline -= lineHeight_ * s;
  }
}

}  // namespace zs
