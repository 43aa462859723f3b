/*
 * Converts between Texture2D and encoded pictures through stb, in memory or on disk. SavePng runs
 * EncodePng before it touches the disk, and LoadImageFile reads the whole file and hands its bytes
 * to DecodeImage. Both directions reverse the row order, so a picture saved and loaded again comes
 * back the same way up.
 */
#include "engine/render/png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zs {
namespace {
// stb hands over the encoded bytes through this callback; context is the vector that EncodePng
// passed. Appending lets the output arrive in several pieces.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

bool EncodePng(const Texture2D& picture, int channels, std::vector<std::uint8_t>& out) {
  if (picture.width <= 0 || picture.height <= 0 || (channels != 3 && channels != 4)) return false;
  // Top row first, with the channels asked for.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(picture.width) * picture.height * channels);
  // With a height of 4, picture row 0 lands in file row 3 and row 3 in file row 0.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      std::memcpy(&rows[(static_cast<std::size_t>(picture.height - 1 - y) * picture.width + x) * channels],
                  picture.at(x, y), static_cast<std::size_t>(channels));
  // Append only adds, so bytes left from an earlier use must go first.
  out.clear();
  return stbi_write_png_to_func(Append, &out, picture.width, picture.height, channels, rows.data(),
                                picture.width * channels) != 0;
}

bool DecodeImage(std::span<const std::uint8_t> bytes, Texture2D& out, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The last argument forces four channels, so the pixels are RGBA whatever the file holds.
  std::uint8_t* data =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
    return false;
  }
  out = Texture2D(w, h);
  for (int y = 0; y < h; ++y)
    std::memcpy(out.at(0, h - 1 - y), data + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
  stbi_image_free(data);
  return true;
}

bool SavePng(const Texture2D& picture, int channels, const std::filesystem::path& file, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!EncodePng(picture, channels, bytes)) {
    error = "nothing to encode";
    return false;
  }
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    // The inner block closes the stream before the rename, which some platforms refuse for an open
    // file.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out write errors, such as a full disk, while the old file is still
    // untouched.
    if (!out.flush()) {
      error = "cannot write " + partial.string();
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

bool LoadImageFile(const std::filesystem::path& file, Texture2D& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!DecodeImage(bytes, out, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  return true;
}

}  // namespace zs
