#include "game/common/cash.h"

#include "engine/platform/player_prefs.h"

#include <algorithm>
#include <limits>

namespace game {

std::int32_t AddCash(std::string_view key, std::int64_t amount) {
  std::int64_t total = static_cast<std::int64_t>(zs::PlayerPrefs::GetInt(key, 0)) + amount;
  total = std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
  zs::PlayerPrefs::SetInt(key, static_cast<std::int32_t>(total));
  return static_cast<std::int32_t>(total);
}

}  // namespace game
