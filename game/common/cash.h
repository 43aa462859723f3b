#pragma once
// Adding to a cash total in the store saturates at the 32-bit limits instead
// of overflowing (a stored total near the limit must not turn negative).

#include "engine/platform/prefs.h"

#include <cstdint>
#include <string_view>

namespace game {

// Adds `amount` to the integer at `key` (0 when missing) and returns the new total.
std::int32_t AddCash(std::string_view key, std::int64_t amount);

// The write that adds `amount` to the integer at `key`, for a transaction with other writes.
zs::PrefStore::Write CashWrite(std::string_view key, std::int64_t amount);

// Takes `price` from the cash at `cashKey` and sets `unlockKey` to 1 in one
// store transaction (a crash between the two must not take the cash alone).
// Returns the new cash total.
std::int32_t BuyWithCash(std::string_view cashKey, std::string_view unlockKey, std::int64_t price);

// The value clamped to the 32-bit range of stored integers.
std::int32_t Saturated(std::int64_t value);

}  // namespace game
