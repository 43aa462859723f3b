#pragma once
// The level selection: as many level buttons usable as the player has won
// levels in the chosen mode (plus the level-1 button, always usable), the
// newest one highlighted in mode 1; a press stores the level and loads the
// level scene 2 s later.
//
// Each level button carries a first child spinning with rotate1, a second
// with rotate2 and a third, a marker. Highlighted: spinners on, marker
// hidden; plain: spinners off, marker shown. (The button's own animation
// joins the spinners once the engine has an animation component.)

#include "engine/audio/audio_source.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

#include <vector>

namespace game {

class level_selection : public zs::Behaviour {
  ZS_COMPONENT(level_selection)

  // ---- Fields ----
  zs::Ref<zs::GameObject> btn1;                     // the level-1 button
  std::vector<zs::Ref<zs::GameObject>> level_btn;   // the further buttons in order
  zs::Ref<zs::GameObject> loading;                  // shown while the level is about to load
  zs::Ref<zs::AudioSource> click;
  int hl = 0;  // the stored highest level of the mode
  int i2 = 0;  // loop position

  static constexpr float kLoadDelay = 2;  // seconds from the press to the load
  static constexpr int kLevelScene = 1;   // build position of "game_play"

  // ---- Lifecycle ----
  void Start() override;

  // ---- Operations ----
  void set_btn();
  void level_select(int level_no);
  void click_sound();

  BOOST_DESCRIBE_CLASS(level_selection, (),
                       (btn1, level_btn, loading, click, hl, i2, set_btn, level_select, click_sound), (), ())

 private:
  zs::Routine LoadLevel();
  // Entry i of level_btn, or null outside the list.
  zs::GameObject* LevelButton(int i) const;
  bool IsInteractable(int i) const;
  void SetInteractable(int i, bool interactable);
  // The highest level to show, at most the buttons there are.
  int StoredHighest(const char* key) const;
};

}  // namespace game
