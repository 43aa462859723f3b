#pragma once
// A patrol route: an ordered list of placements that NPCs walk back and forth.

#include <vector>

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

namespace game {

class WaypointGroup : public zs::Behaviour {
  ZS_COMPONENT(WaypointGroup)

  // ---- Fields ----
  std::vector<zs::Ref<zs::Transform>> wayPoints;

  // The waypoint of 1-based number `number`, or null when the route has none
  // such.
  zs::Transform* Numbered(int number) const {
    if (number < 1 || number > static_cast<int>(wayPoints.size())) return nullptr;
    return wayPoints[static_cast<std::size_t>(number - 1)].get();
  }
  // The index of `waypoint` in the route, or -1.
  int IndexOf(const zs::Transform* waypoint) const {
    for (std::size_t i = 0; i < wayPoints.size(); ++i)
      if (wayPoints[i].get() == waypoint) return static_cast<int>(i);
    return -1;
  }

  BOOST_DESCRIBE_CLASS(WaypointGroup, (), (wayPoints), (), ())
};

}  // namespace game
