#include "engine/core/time.h"

#include <algorithm>

namespace zs {

namespace Time {
void set_timeScale(float scale) { MutableTimeState().timeScale = std::max(0.0f, scale); }
void set_fixedDeltaTime(float seconds) { MutableTimeState().fixedDeltaTime = std::max(0.0001f, seconds); }
}  // namespace Time

}  // namespace zs
