/*
 * Moves the player between the menu's panels by showing one and hiding another, with no record
 * kept of which is open. Start hides the main, level and loading panels, then opens either the
 * level selection or the timed loading panel. Later, mode_select stores the chosen mode and has
 * the level buttons worked out again from it. Both sound buttons end in SetSound, which keeps
 * options, music volume, icons and the stored flag in step.
 */
#include "game/flow/main_ui.h"

#include "engine/core/time.h"
#include "engine/platform/open_url.h"
#include "engine/platform/player_prefs.h"
#include "engine/run/engine.h"
#include "game/common/player_options.h"
#include "game/common/store_keys.h"
#include "game/flow/level_selection.h"
#include "game/flow/menu.h"
#include "game/flow/store_pages.h"
#include "game/settings/options_service.h"

namespace game {

ZS_REGISTER_COMPONENT(main_UI)

// ---- Lifecycle ----

void main_UI::Start() {
  zs::Time::set_timeScale(1);  // a paused level may have left it at 0
  menu::SetShown(main_menu_panel, false);
  menu::SetShown(level_selection, false);
  menu::SetShown(loading_panel, false);
  zs::PlayerPrefs::SetInt(keys::kShowGdpr, 1);
  if (isFromNext) {
    // The flag is static and outlives the scene, so it is used up here; otherwise each later menu
    // load would skip the loading panel too.
    isFromNext = false;
    menu::SetShown(level_selection, true);
    RefreshLevelButtons();
  } else {
    menu::SetShown(loading_panel, true);
    StartCoroutine(ShowMainPanelAfterLoading(), "ShowMainPanelAfterLoading");
  }
  // Only the first lock is handled, and it shows until the stored mode-2 flag is something other
  // than 0.
  if (!mode_lock.empty()) menu::SetShown(mode_lock.front(), zs::PlayerPrefs::GetInt(keys::kMode2Open, 0) == 0);
  // Muted in an earlier run (the toggle or the settings screen's master volume): the toggle shows it.
  if (CurrentOptions().masterVolume <= 0) {
    menu::SetShown(sound_on, false);
    menu::SetShown(soundOff, true);
  }
}

zs::Routine main_UI::ShowMainPanelAfterLoading() {
  co_await zs::WaitForSeconds(kLoadingSeconds);
  // The main panel appears before the loading panel goes, so there is no moment with neither
  // shown.
  menu::SetShown(main_menu_panel, true);
  menu::SetShown(loading_panel, false);
}

// ---- Between the panels ----

void main_UI::play() {
  click_sound();
  menu::SetShown(main_menu_panel, false);
  // The shop is shown through its canvas, not by activating its object: the lookup by name finds
  // active objects only, so the object has to stay active to be found again.
  menu::SetShopCanvas(true);
}

void main_UI::goToShop() { play(); }

void main_UI::back_from_Shop() {
  click_sound();
  menu::SetShown(main_menu_panel, true);
  menu::SetShopCanvas(false);
}

// Leads back to the shop canvas, not to the main panel.
void main_UI::back_from_mode_Selection() {
  click_sound();
  menu::SetShown(mode_selection_pannel, false);
  menu::SetShopCanvas(true);
}

void main_UI::back_fromlevel_Selection() {
  click_sound();
  menu::SetShown(level_selection, false);
  menu::SetShopCanvas(true);
}

// Accepts 1 or 2 and ignores other values. While mode 2 is locked, a press only opens the pop-up;
// the panels and the stored mode stay as they were.
void main_UI::mode_select(int mode_val) {
  int mode = 0;
  if (mode_val == 2) {
    if (zs::PlayerPrefs::GetInt(keys::kMode2Open, 0) == 0) {
      menu::SetShown(mode_pop_up, true);
      return;
    }
    mode = 2;
  } else if (mode_val == 1) {
    mode = 1;
  } else {
    return;
  }
  menu::SetShown(mode_selection_pannel, false);
  menu::SetShown(level_selection, true);
  zs::PlayerPrefs::SetInt(keys::kSelectMode, mode);
  // Must follow the write of the mode, because set_btn reads that key to choose which highest
  // level applies. The level selection's own Start runs once, so a second mode choice depends on
  // this call.
  RefreshLevelButtons();
}

void main_UI::hide_pop_up() { menu::SetShown(mode_pop_up, false); }

void main_UI::RefreshLevelButtons() {
  if (auto* levels = menu::FindNamed<game::level_selection>(menu::kLevelSelectionObject)) levels->set_btn();
}

// ---- Sound ----

// The toggle mutes the music by its volume; "Sound" only decides the clicks.
void main_UI::sound_on_func() { SetSound(false); }
// Named after the icon that is pressed: the one shown while muted turns the sound on, and its
// counterpart turns it off.
void main_UI::sound_off_func() { SetSound(true); }

void main_UI::SetSound(bool on) {
  // The toggle also silences everything through the master volume, and gives it back.
  if (settings::OptionsService* options = settings::OptionsService::Current()) options->SetSoundOn(on);
  // The music keeps its source and only changes volume, 0.25 or 0, so nothing has to be started
  // again.
  SetMusicVolume(on ? kMusicVolume : 0);
  menu::SetShown(soundOff, !on);
  menu::SetShown(sound_on, on);
  // PlayClick reads this key at each press, so the change applies from the next click.
  zs::PlayerPrefs::SetInt(keys::kSound, on ? 1 : 0);
}

void main_UI::SetMusicVolume(float volume) {
  if (auto* music = menu::FindNamed<zs::AudioSource>(menu::kMusicObject)) music->volume = volume;
}

void main_UI::click_sound() { menu::PlayClick(click); }

// ---- Leaving ----

void main_UI::exit() {
  click_sound();
  zs::Application::Quit();
}

void main_UI::yes() {
  click_sound();
  zs::Application::Quit();
}

void main_UI::no() {
  click_sound();
  menu::SetShown(main_menu_panel, true);
  menu::SetShown(exit_panel, false);
}

// ---- Outside pages ----

void main_UI::rate_us() {
  click_sound();
  zs::OpenUrl(store_pages::GamePage());
}

void main_UI::more_game() {
  click_sound();
  zs::OpenUrl(store_pages::DeveloperPage());
}

void main_UI::privacy_policy() {
  click_sound();
  zs::OpenUrl(store_pages::PrivacyPolicyPage());
}

void main_UI::ad1_promo() {
  click_sound();
  zs::OpenUrl(store_pages::PromotedGamePage(1));
}

void main_UI::ad2_promo() {
  click_sound();
  zs::OpenUrl(store_pages::PromotedGamePage(2));
}

}  // namespace game
