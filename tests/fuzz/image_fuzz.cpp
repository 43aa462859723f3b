// Downloaded pictures (promotion icons).

#include "engine/platform/image_codec.h"
#include "tests/fuzz/fuzz_support.h"

// Hands the raw bytes to the decoder with 1048576 as the last argument, ignoring the outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  zs::Images::Decode(zs::fuzz::Text(data, size), error, 1u << 20);
  return 0;
}
