/*
 * Registers the patrol route component, whose lookups are defined in its header.
 */
#include "game/npc/waypoint_group.h"

namespace game {

ZS_REGISTER_COMPONENT(WaypointGroup)

}  // namespace game
