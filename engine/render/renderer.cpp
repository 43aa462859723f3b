#include "engine/render/renderer.h"

namespace zs {

ZS_REGISTER_COMPONENT(Renderer)
ZS_REGISTER_COMPONENT(MeshRenderer)
ZS_REGISTER_COMPONENT(SkinnedMeshRenderer)

Material& Renderer::material() {
  if (!ownsMaterial_) {
    sharedMaterial = sharedMaterial ? sharedMaterial->Instance() : std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  return *sharedMaterial;
}

void Renderer::set_material(std::shared_ptr<Material> m) {
  sharedMaterial = std::move(m);
  ownsMaterial_ = true;
}

}  // namespace zs
