/*
 * Gives the program its build name, fixed at compile time, with "unknown" as the fallback.
 */
#include "game/replay/build_identity.h"

#ifndef ZS_BUILD_IDENTITY
#define ZS_BUILD_IDENTITY "unknown"
#endif

namespace game::replay {

const char* BuildIdentity() { return ZS_BUILD_IDENTITY; }

}  // namespace game::replay
