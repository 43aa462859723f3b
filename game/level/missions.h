#pragma once
// The level scene's fixed design data: the mode-1 mission table and the wave
// schedule. Both are part of the game's design, not tuning, so they stay in code.

#include <array>
#include <string>
#include <string_view>

namespace n_level_handeling {

struct Mission {
  int soldiers;  // zombies to kill
  int bullets;   // spare rounds of the level's main gun
  std::string_view prefix, suffix;
};

// The mission of mode-1 level `level` (1 to 20), or null for any other number.
const Mission* MissionOf(int level);
// The prefix, the decimal zombie count and the suffix, joined as they are.
std::string MissionText(const Mission& mission);

inline constexpr int kMaxWaves = 4;

// A level's waves: the wave objects of group `group` (the `mode1_l<group>_wave<W>`
// fields), released in order once the remaining-enemy counter is at or below
// the wave's threshold.
struct WaveSchedule {
  int group;
  int count;  // 2 to 4
  std::array<int, kMaxWaves> thresholds;
};

// The waves of level `level` in either mode, or null when it has none.
const WaveSchedule* WavesOf(int level);

}  // namespace n_level_handeling
