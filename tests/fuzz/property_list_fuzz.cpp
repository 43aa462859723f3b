// The downloaded property lists (more games, rating).

#include "game/ads/property_list.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  game::ReadPropertyList(zs::fuzz::Text(data, size));
  return 0;
}
