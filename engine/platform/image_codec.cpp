#include "engine/platform/image_codec.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace zs::Images {

namespace {

// The decoder grows its buffer to each PNG chunk's declared length before it
// reads the chunk, so a few bytes declaring a 2 GB chunk cost 2 GB: every
// chunk must fit in the bytes that are there.
bool PngChunksFit(std::string_view bytes) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (!bytes.starts_with(kSignature)) return true;  // not a PNG: nothing to check here
  std::size_t at = kSignature.size();
  while (bytes.size() - at >= 12) {  // length, type, data, checksum
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    std::uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (length > bytes.size() - at - 12) return false;
    if (bytes.substr(at + 4, 4) == "IEND") return true;
    at += 12 + length;
  }
  return true;  // cut short: the decoder reports it
}

}  // namespace

std::optional<Texture2D> Decode(std::string_view bytes, std::string& error, std::size_t maxPixels) {
  if (bytes.empty() || bytes.size() > INT_MAX) {
    error = "no picture data";
    return std::nullopt;
  }
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
    error = fmt::format("not a picture: {}", stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
    return std::nullopt;
  }
  if (w <= 0 || h <= 0 || static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > maxPixels) {
    error = fmt::format("the picture is {}x{} pixels, more than {} allowed", w, h, maxPixels);
    return std::nullopt;
  }
  if (!PngChunksFit(bytes)) {
    error = "cannot decode the picture: a part of it is longer than the file";
    return std::nullopt;
  }
  stbi_uc* rgba = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!rgba) {
    error = fmt::format("cannot decode the picture: {}", stbi_failure_reason() ? stbi_failure_reason() : "damaged");
    return std::nullopt;
  }
  Texture2D texture(w, h);
  std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(texture.at(0, h - 1 - y), rgba + row * static_cast<std::size_t>(y), row);
  stbi_image_free(rgba);
  return texture;
}

std::string EncodePng(const Texture2D& texture, int channels) {
  if (texture.width <= 0 || texture.height <= 0 || (channels != 3 && channels != 4) ||
      texture.pixels.size() != static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4)
    return {};
  // Top row first, as PNG stores it.
  std::vector<unsigned char> rows(static_cast<std::size_t>(texture.width) * texture.height * channels);
  unsigned char* out = rows.data();
  for (int y = texture.height - 1; y >= 0; --y)
    for (int x = 0; x < texture.width; ++x, out += channels) std::memcpy(out, texture.at(x, y), channels);
  std::string png;
  auto append = [](void* context, void* bytes, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, texture.width, texture.height, channels, rows.data(),
                              texture.width * channels))
    return {};
  return png;
}

}  // namespace zs::Images
