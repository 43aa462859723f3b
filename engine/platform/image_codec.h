#pragma once
// PNG and JPEG pictures to and from textures (stb_image): downloaded icons,
// cached pictures and screenshots. Decoding refuses pictures larger than a
// pixel limit before it allocates them, so a hostile file cannot exhaust
// memory; anything undecodable is an error, never a crash.

#include "engine/asset/texture.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zs::Images {

inline constexpr std::size_t kMaxPixels = 4096u * 4096u;

// RGBA rows bottom-up, as Texture2D keeps them; `error` says why when it fails.
std::optional<Texture2D> Decode(std::string_view bytes, std::string& error, std::size_t maxPixels = kMaxPixels);
// PNG bytes of the texture with 3 (RGB, 24-bit) or 4 (RGBA) channels; empty on failure.
std::string EncodePng(const Texture2D& texture, int channels);

}  // namespace zs::Images
