/*
 * Holds the fixed mission and wave data in two constexpr tables and looks them up by level number.
 * Missions are found by position, waves by searching for the level, since ten levels have any.
 * Both lookups return pointers into the static tables, so the caller never frees them and they
 * stay valid for the whole run; null means the level has no entry.
 */
#include "game/level/missions.h"

namespace n_level_handeling {
namespace {

// The order is the key: the first row is level 1, so a row inserted in the middle shifts the
// mission of every level after it.
constexpr std::array<Mission, 20> kMissions{{
    {12, 600000, "Show your shooting skills, Kill ", " Zombies"},
    {15, 700000, "Kill ", " Zombies before they kill you"},
    {8, 10000000, "Load your gun and Kill ", " Zombies "},
    {11, 12000000, "So far so good, Kill ", " Zombies"},
    {30, 15000000, "Difficult to shoot so stay safe and Kill ", " Zombies"},
    {32, 17000000, "You are good citizen, Get rid of ", " Zombies"},
    {13, 20000000, "Buy high quality weapons to kill ", " Zombies"},
    {14, 24000000, "Only Latest weapons can help you here to kill ", " Zombies"},
    {21, 24000000, "You are so close to win, Kill ", " Zombies"},
    {24, 25000000, "Good to see you clearing the mood, Now Kill ", " Zombies"},
    {18, 6000000, "New task given to you, Kill ", " Zombies!"},
    {21, 7000000, "You did well earlier, Expecting the same aggressions from you, Now Kill ", " Zombies!"},
    {35, 10000000, "You are going well, Keep it Up, Kill ", " Zombies!"},
    {40, 12000000, "Try to Enhance Your shooting skills, Kill ", " Zombies!"},
    {24, 15000000, "Tough time is there, Kill ", " Zombies"},
    {28, 17000000, "Almost half of the area is cleared, Kill ", " Zombies"},
    {45, 20000000, "90 % people failed in this Mission, Kill ", " Zombies"},
    {50, 24000000, "You have some great hunting habit, Kill ", " Zombies"},
    {30, 24000000, "Survive till the end, Kill ", "Zombies"},
    {33, 25000000, "You are on the edge!Do your best! Kill ", " Zombies"},
}};

struct LevelWaves {
  int level;
  // Thresholds past the count are zero-filled, so a reader must stop at the count. Level 1, with
  // its mission of 12 zombies, has 8 and 4.
  WaveSchedule waves;
};

// Levels 1 and 2 use each other's wave groups; that is how the levels were built.
constexpr std::array<LevelWaves, 10> kWaves{{
    {1, {2, 2, {8, 4}}},
    {2, {1, 2, {10, 5}}},
    {5, {5, 3, {22, 14, 7}}},
    {6, {6, 3, {24, 16, 8}}},
    {9, {3, 2, {14, 7}}},
    {10, {4, 2, {16, 8}}},
    {13, {7, 4, {28, 21, 14, 7}}},
    {14, {8, 4, {32, 24, 16, 8}}},
    {17, {9, 4, {36, 27, 18, 9}}},
    {18, {10, 4, {40, 30, 20, 10}}},
}};

}  // namespace

const Mission* MissionOf(int level) {
  // Levels 0 and 21 give null, and level 20 reads index 19.
  if (level < 1 || level > static_cast<int>(kMissions.size())) return nullptr;
  return &kMissions[static_cast<std::size_t>(level - 1)];
}

std::string MissionText(const Mission& mission) {
  // Adds no spaces of its own.
  std::string text(mission.prefix);
  text += std::to_string(mission.soldiers);
  text += mission.suffix;
  return text;
}

const WaveSchedule* WavesOf(int level) {
  for (const LevelWaves& entry : kWaves)
    if (entry.level == level) return &entry.waves;
  return nullptr;
}

}  // namespace n_level_handeling
