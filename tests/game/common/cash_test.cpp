/*
 * Pins how cash is added to and spent from a stored balance. Both tests install an in-memory store
 * first and uninstall it last, since the store is a local and the installed pointer must not
 * outlive it.
 */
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
  // The balance is 5 below the maximum, so adding 10 passes it by 5 and has to stop there.
  zs::PlayerPrefs::SetInt("TotalCash", std::numeric_limits<std::int32_t>::max() - 5);
  EXPECT_EQ(AddCash("TotalCash", 10), std::numeric_limits<std::int32_t>::max());
  zs::PlayerPrefs::SetInt("CashPref", std::numeric_limits<std::int32_t>::min() + 1);
  EXPECT_EQ(AddCash("CashPref", -10), std::numeric_limits<std::int32_t>::min());
  zs::PlayerPrefs::Install(nullptr);
}

TEST(Cash, APurchasePaysAndUnlocksInOneWrite) {
  zs::PrefStore store;  // in memory
  zs::PlayerPrefs::Install(&store);
  zs::PlayerPrefs::SetInt("TotalCash", 500);
  EXPECT_EQ(BuyWithCash("TotalCash", "UnlockGun2", 300), 200);
  EXPECT_EQ(zs::PlayerPrefs::GetInt("UnlockGun2"), 1);
  // BuyWithCash does not refuse a price above the balance: the 200 left falls to the 32-bit
  // minimum, so callers must check that the player can pay.
  EXPECT_EQ(BuyWithCash("TotalCash", "UnlockGun3", std::numeric_limits<std::int64_t>::max() / 2),
            std::numeric_limits<std::int32_t>::min());  // saturates, never wraps
  zs::PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace game
