#pragma once
// What every harness shares: a quiet log (a fuzzer writes millions of
// errors) and, for those that build objects, one engine for the whole run.

#include "engine/core/log.h"
#include "engine/run/engine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zs::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline void Quiet() {
  static const bool once = (Log::SetStderr(false), true);
  (void)once;
}

inline Engine& SharedEngine() {
  Quiet();
  static Engine* engine = new Engine();  // lives for the whole run
  return *engine;
}

}  // namespace zs::fuzz
