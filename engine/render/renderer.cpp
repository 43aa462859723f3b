#include "engine/render/renderer.h"

namespace zs {

ZS_REGISTER_COMPONENT(Renderer)
ZS_REGISTER_COMPONENT(MeshRenderer)
ZS_REGISTER_COMPONENT(SkinnedMeshRenderer)

namespace {
std::vector<Renderer*>& EnabledList() {
  static std::vector<Renderer*> list;
  return list;
}
}  // namespace

void Renderer::OnEnable() { EnabledList().push_back(this); }
void Renderer::OnDisable() { std::erase(EnabledList(), this); }
const std::vector<Renderer*>& Renderer::enabledRenderers() { return EnabledList(); }

const Mesh* Renderer::drawnMesh() const {
  if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(this)) return skinned->sharedMesh.get();
  const MeshFilter* filter = GetComponent<MeshFilter>();
  return filter ? filter->mesh.get() : nullptr;
}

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
