#include "game/common/cash.h"

#include "engine/platform/player_prefs.h"

#include <algorithm>
#include <limits>

namespace game {

std::int32_t Saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::int32_t AddCash(std::string_view key, std::int64_t amount) {
  std::int32_t total = Saturated(static_cast<std::int64_t>(zs::PlayerPrefs::GetInt(key, 0)) + amount);
  zs::PlayerPrefs::SetInt(key, total);
  return total;
}

}  // namespace game
