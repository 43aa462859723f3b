/*
 * Runs the level screen by switching its panels, buttons and map on and off. Start shows the
 * instructions and keeps the map from updating until press_ok, which hands over to the director
 * through a class-wide flag. Pausing stops game time and hides the map without touching
 * is_hide_map, so resuming can restore the player's own choice. Retry and menu both leave through
 * LeaveFor.
 */
#include "game/level/play_ui.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/open_url.h"
#include "engine/scene/scene_manager.h"
#include "game/common/scene_objects.h"
#include "game/common/screen_over_game.h"
#include "game/level/banner.h"
#include "game/level/level_handeling.h"
#include "game/level/map_display.h"

namespace game {

ZS_REGISTER_COMPONENT(playUI)

namespace {

constexpr int kLevelScene = 1;
constexpr int kMenuScene = 0;

// The time scale outlives the scene: a paused level must not leave it at 0.
void LeaveFor(int buildIndex) {
  RemoveBanner();
  zs::Time::set_timeScale(1);
  zs::SceneManager::LoadScene(buildIndex);
}

}  // namespace

void playUI::Start() {
  RemoveBanner();
  is_hide_map = false;
  SetActive(pause_panel, false);
  SetActive(instructional_panel, true);
  SetPanelWantsPointer(true);
  SetMapUpdating(false);
  SetActive(show_map_btn, false);
  SetActive(hide_map_btn, true);
}

// Withdraws the pointer request even if the screen goes away while the instructions are still up.
void playUI::OnDisable() { SetPanelWantsPointer(false); }

void playUI::press_ok() {
  SetMapUpdating(true);
  SetActive(instructional_panel, false);
  SetPanelWantsPointer(false);
  n_level_handeling::level_handeling::is_time = true;  // the director activates the level next frame
}

void playUI::pause() {
  RequestBanner();
  SetActive(map_view, false);
  SetActive(pause_panel, true);
  zs::Time::set_timeScale(0);
}

void playUI::resume() {
  RemoveBanner();
  // A map the player had hidden before the pause stays hidden.
  if (!is_hide_map) SetActive(map_view, true);
  SetActive(pause_panel, false);
  zs::Time::set_timeScale(1);
}

void playUI::retry() { LeaveFor(kLevelScene); }

void playUI::menu() { LeaveFor(kMenuScene); }

void playUI::show_map() {
  zs::Log::Info("Show_map");
  SetMapShown(true);
}

void playUI::hide_map() {
  zs::Log::Info("hide_map");
  SetMapShown(false);
}

void playUI::adshow(std::string url) { zs::OpenUrl(url); }

void playUI::SetMapShown(bool shown) {
  SetActive(hide_map_btn, shown);
  SetActive(show_map_btn, !shown);
  is_hide_map = !shown;
  SetActive(map_view, shown);
}

void playUI::SetMapUpdating(bool updating) {
  // Switches the component, not its object, so a visible map stays on screen while its updates are
  // off.
  if (zs::GameObject* view = map_view.get())
    if (MapDisplay* display = view->GetComponent<MapDisplay>()) display->set_enabled(updating);
}

}  // namespace game
