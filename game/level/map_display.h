#pragma once
// The on-screen map's updating component: each frame it moves the map's
// player marker to the player's spot on the map. The level screen switches
// it off while the instructions are up.

#include "engine/core/math.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace game {

class MapDisplay : public zs::Behaviour {
  ZS_COMPONENT(MapDisplay)

  // ---- Fields ----
  zs::Ref<zs::GameObject> target;        // the player
  zs::Ref<zs::RectTransform> marker;     // the player's sign on the map
  zs::Vector2 worldCentre{0, 0};         // world x and z at the map's centre, metres
  zs::Vector2 worldSize{200, 200};       // world width (x) and depth (z) the map shows, metres

  // ---- Lifecycle ----
  void Update() override;

  BOOST_DESCRIBE_CLASS(MapDisplay, (), (target, marker, worldCentre, worldSize), (), ())
};

}  // namespace game
