// Replay files, as `--replay` reads them.

#include "game/replay/replay_file.h"
#include "tests/fuzz/fuzz_support.h"

// Parses the input into a fresh Replay and drops result and error, since only surviving the call
// matters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zs::fuzz::Quiet();
  game::replay::Replay replay;
  std::string error;
  game::replay::ReadReplay(zs::fuzz::Text(data, size), replay, error);
  return 0;
}
