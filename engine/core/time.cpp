/*
 * Setters for the time scale and the physics step; each replaces NaN with the default first,
 * because clamping would let it through.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace zs {

namespace Time {
void set_timeScale(float scale) {
  MutableTimeState().timeScale = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.0f, kMaxTimeScale);
}
void set_fixedDeltaTime(float seconds) {
  MutableTimeState().fixedDeltaTime =
      std::isnan(seconds) ? 0.02f : std::clamp(seconds, kMinFixedDeltaTime, kMaxFixedDeltaTime);
}
}  // namespace Time

}  // namespace zs
