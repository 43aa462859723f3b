#include "game/player/fps_rigid_body_walker.h"

namespace game {

ZS_REGISTER_COMPONENT(FPSRigidBodyWalker)

}  // namespace game
