#include "engine/render/light.h"

namespace zs {
namespace {
std::vector<Light*>& EnabledList() {
  static std::vector<Light*> list;
  return list;
}
}  // namespace

ZS_REGISTER_COMPONENT(Light)

void Light::OnEnable() { EnabledList().push_back(this); }
void Light::OnDisable() { std::erase(EnabledList(), this); }
const std::vector<Light*>& Light::enabledLights() { return EnabledList(); }

}  // namespace zs
