#pragma once
// The level screen: the instructions panel whose OK starts the level, the
// pause menu (pause, resume, retry, back to the menu) and the show/hide
// toggle of the on-screen map.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

#include <string>

namespace game {

class playUI : public zs::Behaviour {
  ZS_COMPONENT(playUI)

  // ---- Fields ----
  zs::Ref<zs::GameObject> pause_panel;
  zs::Ref<zs::GameObject> instructional_panel;  // the typed mission text and OK
  zs::Ref<zs::GameObject> map_view;             // carries the map's MapDisplay
  zs::Ref<zs::GameObject> show_map_btn, hide_map_btn;

  // ---- Lifecycle ----
  void Start() override;
  void OnDisable() override;

  // ---- Operations (buttons) ----
  void press_ok();
  void pause();
  void resume();
  void retry();
  void menu();
  void show_map();
  void hide_map();
  void adshow(std::string url);

  BOOST_DESCRIBE_CLASS(playUI, (),
                       (pause_panel, instructional_panel, map_view, show_map_btn, hide_map_btn, press_ok, pause,
                        resume, retry, menu, show_map, hide_map, adshow),
                       (), ())

 private:
  void SetMapShown(bool shown);  // the map and the toggle button that hides it
  void SetMapUpdating(bool updating);

  bool is_hide_map = false;  // the player has hidden the map
};

}  // namespace game
