/*
 * Runs one level from the stored mode and number. Awake reads both and places the player; Start
 * resets the shared tallies, fills them from the mission and begins the typing, which reschedules
 * itself until OK appears. Update waits for is_time, which is set outside this class, to activate
 * the level's objects, and releases waves by comparing i_totSoldier with the schedule. Start must
 * run before the level's drums add themselves to i_totDrum.
 */
#include "game/level/level_handeling.h"

#include "engine/core/log.h"
#include "engine/platform/player_prefs.h"
#include "engine/scene/world.h"
#include "game/common/scene_objects.h"
#include "game/common/store_keys.h"
#include "game/level/mission_triggers.h"
#include "game/level/missions.h"
#include "game/level/zombie_count.h"

#include <array>

namespace n_level_handeling {

ZS_REGISTER_COMPONENT(level_handeling)

namespace {

constexpr float kLetterSeconds = 0.1f;
constexpr float kOkDelaySeconds = 2.0f;

using WaveField = ObjectRef level_handeling::*;
using L = level_handeling;

// The wave fields by group (row) and wave (column).
constexpr std::array<std::array<WaveField, kMaxWaves>, 10> kWaveFields{{
    {&L::mode1_l1_wave1, &L::mode1_l1_wave2, nullptr, nullptr},
    {&L::mode1_l2_wave1, &L::mode1_l2_wave2, nullptr, nullptr},
    {&L::mode1_l3_wave1, &L::mode1_l3_wave2, nullptr, nullptr},
    {&L::mode1_l4_wave1, &L::mode1_l4_wave2, nullptr, nullptr},
    {&L::mode1_l5_wave1, &L::mode1_l5_wave2, &L::mode1_l5_wave3, nullptr},
    {&L::mode1_l6_wave1, &L::mode1_l6_wave2, &L::mode1_l6_wave3, nullptr},
    {&L::mode1_l7_wave1, &L::mode1_l7_wave2, &L::mode1_l7_wave3, &L::mode1_l7_wave4},
    {&L::mode1_l8_wave1, &L::mode1_l8_wave2, &L::mode1_l8_wave3, &L::mode1_l8_wave4},
    {&L::mode1_l9_wave1, &L::mode1_l9_wave2, &L::mode1_l9_wave3, &L::mode1_l9_wave4},
    {&L::mode1_l10_wave1, &L::mode1_l10_wave2, &L::mode1_l10_wave3, &L::mode1_l10_wave4},
}};

}  // namespace

// ---- Lifecycle ----

void level_handeling::Awake() {
  level_enable = false;
  i_level = zs::PlayerPrefs::GetInt(game::keys::kSelectLevel, 0);
  i_mode = zs::PlayerPrefs::GetInt(game::keys::kSelectMode, 0);
  // The first map serves every mode; the directional lights below, at most two, are for mode 1.
  if (!maps.empty()) game::SetActive(maps[0], true);
  if (i_mode == 1)
    for (std::size_t i = 0; i < dir_light.size() && i < 2; ++i) game::SetActive(dir_light[i], true);
  PlacePlayer();
}

void level_handeling::Start() {
  // These class-wide values outlive the scene, so a replay would otherwise begin with the last
  // run's win, drums and head shots.
  is_time = false;
  is_chk = is_chk2 = is_chk3 = is_chk4 = false;
  is_complete = false;
  i_totDrum = 0;
  i_tot_headShot = 0;
  if (i_mode == 1) {
    zs::Log::Infof("AAAA {}", i_level);
    // A level without a mission row keeps the tally, rounds and text it already had.
    if (const Mission* mission = MissionOf(i_level)) {
      i_totSoldier = mission->soldiers;
      i_bullet = mission->bullets;
      str = MissionText(*mission);
    }
    zs::Log::Infof("AAAA {}", i_level);
  } else if (i_mode == 2) {
    SetModeTwoMission();
  }
  if (!game::SetTextOf("t_soldierText", std::to_string(i_totSoldier)))
    zs::Log::Error("level_handeling: the scene has no text 't_soldierText' for the remaining zombies");
  // Copied once the tally is final. The level-end screen subtracts what is left from it on a loss:
  // 12 asked for and 5 remaining make 7 kills.
  i_soldier_counter = i_totSoldier;
  showString();
}

void level_handeling::Update() {
  // level_enable makes this a single activation, however long is_time stays true.
  if (is_time && !level_enable) {
    level_enable = true;
    if (const ObjectList* levels = Levels())
      if (zs::GameObject* level = game::EntryOfLevel(*levels, i_level)) level->SetActive(true);
  }
  ReleaseNextWave();
}

// ---- Operations ----

void level_handeling::showString() {
  // Each call adds one letter and schedules the next. For a text of 6 letters the first appears at
  // once and the sixth after about 0.5 s; the seventh call, at 0.6 s, finds nothing left and
  // schedules OK for about 2.6 s.
  if (str_l < str.size()) {
    ++str_l;
    str2 = str.substr(0, str_l);
    Invoke("showString", kLetterSeconds);
  } else {
    Invoke("showOK", kOkDelaySeconds);
  }
  game::SetTextOf("instruction_text", str2);  // typed on unseen when the scene has no such text
}

void level_handeling::showOK() { game::SetActive(ok_btn, true); }

void level_handeling::btn_disable() {
  game::SetActive(joystick, false);
  game::SetActive(jump_btn, false);
}

// ---- Helpers ----

const ObjectList* level_handeling::StartPoints() const {
  return i_mode == 1 ? &mode1_fps_position : i_mode == 2 ? &mode2_fps_position : nullptr;
}

const ObjectList* level_handeling::Levels() const {
  return i_mode == 1 ? &mode1_level : i_mode == 2 ? &mode2_level : nullptr;
}

// A level number outside the mode's lists (0 on a fresh install) leaves the
// player where the scene put it; the level still runs and can be left.
void level_handeling::PlacePlayer() {
  const ObjectList* points = StartPoints();
  // A mode other than 1 or 2 has no start points, and the player stays put without an error being
  // logged.
  if (!points) return;
  zs::GameObject* point = game::EntryOfLevel(*points, i_level);
  if (!point) {
    zs::Log::Errorf("level_handeling: mode {} has no level {}; the player stays at the scene's start", i_mode,
                    i_level);
    return;
  }
  // Takes over the rotation too, so the player starts out facing the way the start point does.
  if (zs::GameObject* player = fps.get())
    player->transform().SetPositionAndRotation(point->transform().position(), point->transform().rotation());
}

// A mode-2 level is decided by its mission scripts, which test the counter
// against 0: it starts at the level's own zombies, whatever the previous level
// left, and the gun gets the spare rounds of the mission row of its number.
// The mission text stays as it is.
void level_handeling::SetModeTwoMission() {
  zs::GameObject* level = game::EntryOfLevel(mode2_level, i_level);
  if (!level) return;
  // Slot 0 holds the level and slot w + 1 holds wave w; slots beyond the schedule's count stay
  // null.
  std::array<zs::GameObject*, 1 + kMaxWaves> parts{level};
  // Waves go by level number alone, in mode 2 as well, so their zombies must be in the tally
  // although they are not released yet.
  if (const WaveSchedule* waves = WavesOf(i_level))
    for (int w = 0; w < waves->count; ++w) parts[static_cast<std::size_t>(w + 1)] = WaveObject(*waves, w);
  i_totSoldier = KillableZombies(parts);
  if (const Mission* mission = MissionOf(i_level)) i_bullet = mission->bullets;
}

zs::GameObject* level_handeling::WaveObject(const WaveSchedule& waves, int wave) const {
  // Groups count from 1 and waves from 0: group 5, wave 2 reads kWaveFields[4][2], which is
  // mode1_l5_wave3. The wave must lie within the group's own count, because the unused columns
  // hold null member pointers that must not be followed.
  return (this->*kWaveFields[static_cast<std::size_t>(waves.group - 1)][static_cast<std::size_t>(wave)]).get();
}

// Looks for the first wave not yet released and tests only that one, so a later wave never
// overtakes an earlier one.
void level_handeling::ReleaseNextWave() {
  const WaveSchedule* waves = WavesOf(i_level);
  if (!waves) return;
  // Pointers to the members, so that setting done below is remembered in the next frame.
  const std::array<bool*, kMaxWaves> released{&is_chk, &is_chk2, &is_chk3, &is_chk4};
  for (int w = 0; w < waves->count; ++w) {
    bool& done = *released[static_cast<std::size_t>(w)];
    if (done) continue;
    // At or below, not equal, since several kills in one frame can skip a number. With thresholds
    // of 6 and 3, a fall from 7 to 2 releases the first wave now and the second in the next frame.
    if (i_totSoldier <= waves->thresholds[static_cast<std::size_t>(w)]) {
      done = true;
      // A wave with no object still counts as released and does not hold up those after it.
      if (zs::GameObject* wave = WaveObject(*waves, w)) wave->SetActive(true);
    }
    return;  // at most one wave a frame, in order
  }
}

bool LastKillWins() {
  // Reads the mode from the store, because this free function has no director object to ask.
  if (zs::PlayerPrefs::GetInt(game::keys::kSelectMode, 0) != 2) return true;
  if (level_handeling::i_totDrum > 0) return false;
  const zs::GameObject* zone = zs::World::Current().FindFirstActive([](zs::GameObject& go) {
    return go.GetComponent<hostage_save>() || go.GetComponent<player_enter>() || go.GetComponent<diffuse_bomb>();
  });
  return zone == nullptr;
}

}  // namespace n_level_handeling
