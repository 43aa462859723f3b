#pragma once
// The format of an Ogg Vorbis file read from its first and last pages alone,
// without starting a decoder (which builds its codebooks: most of what
// opening the menu music used to cost at start-up).

#include <cstdint>
#include <optional>
#include <string>

namespace zs {

struct OggVorbisFormat {
  int channels = 0;
  int frequency = 0;        // samples per second and channel
  std::int64_t frames = 0;  // the last page's granule position
};

// Nothing for a file that is not a plain Ogg Vorbis stream with a checked last page.
std::optional<OggVorbisFormat> ReadOggVorbisFormat(const std::string& path);

}  // namespace zs
