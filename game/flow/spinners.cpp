/*
 * Turns the two spinner kinds in opposite directions, one full round in 360 frames.
 */
#include "game/flow/spinners.h"

#include "engine/scene/game_object.h"

namespace game {

ZS_REGISTER_COMPONENT(rotate1)
ZS_REGISTER_COMPONENT(rotate2)

void rotate1::Update() { transform().Rotate({0, 0, kDegreesPerFrame}); }
void rotate2::Update() { transform().Rotate({0, 0, kDegreesPerFrame}); }

}  // namespace game
