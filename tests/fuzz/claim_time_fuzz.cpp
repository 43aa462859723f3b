// The daily bonus's stored claim time, and the device clock's local-time text.

#include "engine/platform/device_clock.h"
#include "game/flow/claim_time.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zs::fuzz::Quiet();
  std::string_view text = zs::fuzz::Text(data, size);
  if (auto ticks = game::claim_time::Decode(text)) {
    game::claim_time::WholeDays(*ticks);
  }
  if (auto fields = zs::DeviceClock::ParseLocal(text)) {
    if (auto instant = zs::DeviceClock::FromLocal(*fields)) game::claim_time::Encode(*instant);
  }
  return 0;
}
