#pragma once

namespace zs {

// Animators, animations and particle systems update after every Update of
// the game's own components, so that what game code sets in a frame shows
// in that frame.
inline constexpr int kAnimationExecutionOrder = 10000;

}  // namespace zs
