/*
 * Tracks enabled lights in one shared list: each adds itself in OnEnable and takes itself out in
 * OnDisable.
 */
#include "engine/render/light.h"

namespace zs {
namespace {
std::vector<Light*>& EnabledLights() {
  static std::vector<Light*> list;
  return list;
}
}  // namespace

ZS_REGISTER_COMPONENT(Light)

void Light::OnEnable() { EnabledLights().push_back(this); }
void Light::OnDisable() { std::erase(EnabledLights(), this); }
const std::vector<Light*>& Light::enabledLights() { return EnabledLights(); }

}  // namespace zs
