#include "engine/render/light.h"

namespace zs {
ZS_REGISTER_COMPONENT(Light)
}  // namespace zs
