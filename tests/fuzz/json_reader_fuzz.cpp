// The quick JSON reader against the library's parser: whatever the quick one
// reads, the library reads to the same value, number types included.

#include "engine/core/bounded_input.h"
#include "engine/core/json_reader.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = zs::fuzz::Text(data, size);
  nlohmann::json quick;
  if (!zs::ReadWellFormedJson(text, quick, zs::kMaxJsonDepth)) return 0;
  nlohmann::json library = nlohmann::json::parse(text, nullptr, false);
  if (library.is_discarded()) std::abort();  // read what the library refuses
  nlohmann::json quickLeaves = quick.flatten(), libraryLeaves = library.flatten();
  if (quickLeaves != libraryLeaves) std::abort();
  for (const auto& [path, value] : libraryLeaves.items())
    if (quickLeaves[path].type() != value.type()) std::abort();
  return 0;
}
