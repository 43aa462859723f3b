#include "game/common/cash.h"

#include "engine/platform/player_prefs.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

TEST(Cash, AddingSaturatesAtTheIntegerLimits) {
  zs::PrefStore store;  // in memory
  zs::PlayerPrefs::Install(&store);
  EXPECT_EQ(AddCash("TotalCash", 30), 30);
  zs::PlayerPrefs::SetInt("TotalCash", std::numeric_limits<std::int32_t>::max() - 5);
  EXPECT_EQ(AddCash("TotalCash", 10), std::numeric_limits<std::int32_t>::max());
  zs::PlayerPrefs::SetInt("CashPref", std::numeric_limits<std::int32_t>::min() + 1);
  EXPECT_EQ(AddCash("CashPref", -10), std::numeric_limits<std::int32_t>::min());
  zs::PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace game
