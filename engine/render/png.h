#pragma once
// PNG files and in-memory pictures (stb). Texture2D rows run bottom-up; the
// files run top-down, and these functions turn them over.

#include "engine/asset/texture.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace zs {

// PNG bytes of the picture with 3 (RGB) or 4 (RGBA) channels; false for an empty picture.
bool EncodePng(const Texture2D& picture, int channels, std::vector<std::uint8_t>& out);
// A PNG or JPEG in memory; false with the reason for anything else.
bool DecodeImage(std::span<const std::uint8_t> bytes, Texture2D& out, std::string& error);
// Writes beside the file and renames it over, so that a failed write leaves the old file whole.
bool SavePng(const Texture2D& picture, int channels, const std::filesystem::path& file, std::string& error);
bool LoadImageFile(const std::filesystem::path& file, Texture2D& out, std::string& error);

}  // namespace zs
