// The downloaded cross-promotion descriptor.

#include "game/ads/promo_descriptor.h"
#include "tests/fuzz/fuzz_support.h"

// Parses the input against a fixed id string and prints the descriptor only when parsing yields
// one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zs::fuzz::Quiet();
  std::string error;
  if (auto desc = Pelmora::SelfCrossPromo::ParseDescriptor(zs::fuzz::Text(data, size), "com.example.self", error))
    desc->Print("");
  return 0;
}
