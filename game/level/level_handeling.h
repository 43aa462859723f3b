#pragma once
// The level director: turns the one level scene into the chosen level. It
// reads the mode and level from the store when it is created, places the
// player, sets the mission, types its text out a letter every 0.1 s, shows
// OK, activates the level's objects once the player has pressed OK and
// releases the level's waves as the remaining-enemy counter falls.
//
// Its class-wide values are how the level's scripts and the level-end screen
// talk; they live for the whole run and only its start-up resets some of them.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace n_level_handeling {

struct WaveSchedule;

using ObjectRef = zs::Ref<zs::GameObject>;
using ObjectList = std::vector<ObjectRef>;

class level_handeling : public zs::Behaviour {
  ZS_COMPONENT(level_handeling)
  // The level's other scripts read in their Start what this one's Start sets.
  static constexpr int kExecutionOrder = -100;

  // ---- Class-wide values of the level ----
  static inline int i_totSoldier = 0;       // zombies still to kill; may go below 0
  static inline int i_soldier_counter = 0;  // zombies the level asked for
  static inline int i_tot_headShot = 0;
  static inline bool is_complete = false;   // the level has been won
  static inline bool is_time = false;       // the player pressed OK: the level runs
  static inline int i_bullet = 0;           // spare rounds of the level's main gun
  static inline int i_totDrum = 0;

  // ---- Fields ----
  ObjectRef fps;  // the player object, moved to the start point
  ObjectList maps;
  ObjectList dir_light;
  ObjectList mode1_level, mode2_level;                // per level: its zombies and mission objects
  ObjectList mode1_fps_position, mode2_fps_position;  // per level: the player's start
  ObjectRef mode1_l1_wave1, mode1_l1_wave2;
  ObjectRef mode1_l2_wave1, mode1_l2_wave2;
  ObjectRef mode1_l3_wave1, mode1_l3_wave2;
  ObjectRef mode1_l4_wave1, mode1_l4_wave2;
  ObjectRef mode1_l5_wave1, mode1_l5_wave2, mode1_l5_wave3;
  ObjectRef mode1_l6_wave1, mode1_l6_wave2, mode1_l6_wave3;
  ObjectRef mode1_l7_wave1, mode1_l7_wave2, mode1_l7_wave3, mode1_l7_wave4;
  ObjectRef mode1_l8_wave1, mode1_l8_wave2, mode1_l8_wave3, mode1_l8_wave4;
  ObjectRef mode1_l9_wave1, mode1_l9_wave2, mode1_l9_wave3, mode1_l9_wave4;
  ObjectRef mode1_l10_wave1, mode1_l10_wave2, mode1_l10_wave3, mode1_l10_wave4;
  ObjectRef joystick, jump_btn;
  ObjectRef ok_btn;

  // ---- Lifecycle ----
  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- Operations ----
  // Types one more letter of the mission text, or shows OK 2 s after the last.
  void showString();
  void showOK();
  void btn_disable();

  BOOST_DESCRIBE_CLASS(level_handeling, (),
                       (i_totSoldier, i_soldier_counter, i_tot_headShot, is_complete, is_time, i_bullet, i_totDrum,
                        fps, maps, dir_light, mode1_level, mode2_level, mode1_fps_position, mode2_fps_position,
                        mode1_l1_wave1, mode1_l1_wave2, mode1_l2_wave1, mode1_l2_wave2, mode1_l3_wave1,
                        mode1_l3_wave2, mode1_l4_wave1, mode1_l4_wave2, mode1_l5_wave1, mode1_l5_wave2,
                        mode1_l5_wave3, mode1_l6_wave1, mode1_l6_wave2, mode1_l6_wave3, mode1_l7_wave1,
                        mode1_l7_wave2, mode1_l7_wave3, mode1_l7_wave4, mode1_l8_wave1, mode1_l8_wave2,
                        mode1_l8_wave3, mode1_l8_wave4, mode1_l9_wave1, mode1_l9_wave2, mode1_l9_wave3,
                        mode1_l9_wave4, mode1_l10_wave1, mode1_l10_wave2, mode1_l10_wave3, mode1_l10_wave4,
                        joystick, jump_btn, ok_btn, showString, showOK, btn_disable),
                       (), ())

 private:
  // The per-level lists of the current mode, or null in any other mode.
  const ObjectList* StartPoints() const;
  const ObjectList* Levels() const;
  void PlacePlayer();
  void ReleaseNextWave();
  void SetModeTwoMission();
  zs::GameObject* WaveObject(const WaveSchedule& waves, int wave) const;

  int i_level = 0;
  int i_mode = 0;
  bool level_enable = false;
  bool is_chk = false, is_chk2 = false, is_chk3 = false, is_chk4 = false;  // waves 1 to 4 released
  std::string str = "Tobrin";  // the whole mission text
  std::string str2;            // the part typed so far
  std::size_t str_l = 0;
};

// Whether the kill that leaves no zombie wins the level. It does, except in a
// mode-2 level that still has a mission to fulfil: a rescue, reach or defusal
// zone, which waits for the counter to reach 0 and then asks for the player,
// or a placed drum still standing, whose blast wins once both tallies are 0.
bool LastKillWins();

}  // namespace n_level_handeling
