/*
 * Checks the mission and wave-schedule tables by looking up levels through functions that return
 * null where a level has no entry. Both table loops assert the pointer before reading through it,
 * so a missing row ends the test instead of crashing it.
 */
#include "game/level/missions.h"

#include <gtest/gtest.h>

namespace n_level_handeling {
namespace {

TEST(Missions, TextsJoinPrefixCountAndSuffixAsTheyAre) {
  struct Case {
    int level;
    const char* text;
  };
  const Case cases[] = {
      {1, "Show your shooting skills, Kill 12 Zombies"},
      {3, "Load your gun and Kill 8 Zombies "},  // ends in a blank
      {19, "Survive till the end, Kill 30Zombies"},  // no blank before "Zombies"
      {20, "You are on the edge!Do your best! Kill 33 Zombies"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(MissionOf(c.level), nullptr) << c.level;
    EXPECT_EQ(MissionText(*MissionOf(c.level)), c.text);
  }
  EXPECT_EQ(MissionText(*MissionOf(1)).size(), 42u);
  EXPECT_EQ(MissionOf(17)->bullets, 20000000);
}

TEST(Missions, OnlyLevelsOneToTwentyHaveAMission) {
  for (int level : {-1, 0, 21, 1000}) EXPECT_EQ(MissionOf(level), nullptr) << level;
}

TEST(Missions, WaveScheduleIsKeyedByLevelAndSwapsTheGroupsOfLevelsOneAndTwo) {
  struct Case {
    int level, group, count;
    std::array<int, kMaxWaves> thresholds;
  };
  // The thresholds left out of a row are zero-filled, so comparing whole arrays also requires
  // zeros past count: level 1 must hold 8, 4 and then zeros.
  const Case cases[] = {{1, 2, 2, {8, 4}},       {2, 1, 2, {10, 5}},          {6, 6, 3, {24, 16, 8}},
                        {10, 4, 2, {16, 8}},     {18, 10, 4, {40, 30, 20, 10}}};
  for (const Case& c : cases) {
    const WaveSchedule* w = WavesOf(c.level);
    ASSERT_NE(w, nullptr) << c.level;
    EXPECT_EQ(w->group, c.group) << c.level;
    EXPECT_EQ(w->count, c.count) << c.level;
    EXPECT_EQ(w->thresholds, c.thresholds) << c.level;
  }
  for (int level : {0, 3, 4, 7, 8, 11, 12, 15, 16, 19, 20}) EXPECT_EQ(WavesOf(level), nullptr) << level;
}

}  // namespace
}  // namespace n_level_handeling
