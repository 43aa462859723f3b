#pragma once
// The main menu: a loading panel for the first 5 s, then the main panel;
// the way between the main panel, the shop canvas, the mode panel and the
// level selection; the sound toggle, the exit confirmation and the buttons
// that open outside pages. Back from the level-end screen's "next" it opens
// on the level selection at once.

#include "engine/audio/audio_source.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

#include <vector>

namespace game {

class main_UI : public zs::Behaviour {
  ZS_COMPONENT(main_UI)

  // ---- Fields ----
  zs::Ref<zs::GameObject> loading_panel;
  zs::Ref<zs::GameObject> main_menu_panel;
  zs::Ref<zs::GameObject> level_selection;  // the level-selection panel
  zs::Ref<zs::GameObject> exit_panel;
  zs::Ref<zs::GameObject> sound_on;  // shown while the music plays
  zs::Ref<zs::GameObject> soundOff;  // shown while it is muted
  zs::Ref<zs::GameObject> mode_selection_pannel;
  zs::Ref<zs::GameObject> mode_pop_up;
  zs::Ref<zs::AudioSource> click;
  std::vector<zs::Ref<zs::GameObject>> mode_lock;  // the first sits on the mode-2 button

  // ---- Class-wide values ----
  static inline bool isFromNext = false;  // set by the level-end screen's "next"

  static constexpr float kLoadingSeconds = 5;
  static constexpr float kMusicVolume = 0.25f;  // when sound is turned back on

  // ---- Lifecycle ----
  void Start() override;

  // ---- Operations (buttons) ----
  void play();
  void goToShop();
  void back_from_Shop();
  void back_from_mode_Selection();
  void back_fromlevel_Selection();
  void sound_on_func();
  void sound_off_func();
  void exit();
  void yes();
  void no();
  void rate_us();
  void more_game();
  void privacy_policy();
  void ad1_promo();
  void ad2_promo();
  void click_sound();
  void mode_select(int mode_val);
  void hide_pop_up();

  BOOST_DESCRIBE_CLASS(main_UI, (),
                       (loading_panel, main_menu_panel, level_selection, exit_panel, sound_on, soundOff,
                        mode_selection_pannel, mode_pop_up, click, mode_lock, isFromNext, play, goToShop,
                        back_from_Shop, back_from_mode_Selection, back_fromlevel_Selection, sound_on_func,
                        sound_off_func, exit, yes, no, rate_us, more_game, privacy_policy, ad1_promo, ad2_promo,
                        click_sound, mode_select, hide_pop_up),
                       (), ())

 private:
  zs::Routine ShowMainPanelAfterLoading();
  void SetMusicVolume(float volume);
  void RefreshLevelButtons();
  void SetSound(bool on);
};

}  // namespace game
