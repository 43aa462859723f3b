/*
 * Changes stored integer totals without letting them wrap round. CashWrite reads the current total
 * and prepares the new value, and AddCash and BuyWithCash commit it through SetMany, then return
 * the number they wrote.
 */
#include "game/common/cash.h"

#include "engine/platform/player_prefs.h"

#include <algorithm>
#include <limits>

namespace game {

std::int32_t Saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

zs::PrefStore::Write CashWrite(std::string_view key, std::int64_t amount) {
  // Widened before adding: 2147483600 plus 100 is clamped to 2147483647 instead of turning
  // negative.
  return {std::string(key), Saturated(static_cast<std::int64_t>(zs::PlayerPrefs::GetInt(key, 0)) + amount)};
}

std::int32_t AddCash(std::string_view key, std::int64_t amount) {
  zs::PrefStore::Write write = CashWrite(key, amount);
  zs::PlayerPrefs::SetMany({write});
  return std::get<std::int32_t>(write.value);
}

std::int32_t BuyWithCash(std::string_view cashKey, std::string_view unlockKey, std::int64_t price) {
  // The balance is not compared with the price: 50 less 80 would be stored as -30, so the caller
  // must check first.
  zs::PrefStore::Write pay = CashWrite(cashKey, -price);
  zs::PlayerPrefs::SetMany({pay, {std::string(unlockKey), 1}});
  return std::get<std::int32_t>(pay.value);
}

}  // namespace game
