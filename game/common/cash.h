#pragma once
// Adding to a cash total in the store saturates at the 32-bit limits instead
// of overflowing (a stored total near the limit must not turn negative).

#include <cstdint>
#include <string_view>

namespace game {

// Adds `amount` to the integer at `key` (0 when missing) and returns the new total.
std::int32_t AddCash(std::string_view key, std::int64_t amount);

// The value clamped to the 32-bit range of stored integers.
std::int32_t Saturated(std::int64_t value);

}  // namespace game
