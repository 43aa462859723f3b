#include "engine/render/renderer.h"

#include <cstddef>

namespace zs {

ZS_REGISTER_COMPONENT(Renderer)
ZS_REGISTER_COMPONENT(MeshRenderer)
ZS_REGISTER_COMPONENT(SkinnedMeshRenderer)

namespace {
std::vector<Renderer*>& EnabledRenderers() {
  static std::vector<Renderer*> list;
  return list;
}
}  // namespace

// Each renderer knows its place in the list, so that a scene of n renderers
// unloads in n steps: the last one takes the place of the one that leaves.
void Renderer::OnEnable() {
  if (enabledIndex_ >= 0) return;
  enabledIndex_ = static_cast<std::ptrdiff_t>(EnabledRenderers().size());
  EnabledRenderers().push_back(this);
}
void Renderer::OnDisable() {
  if (enabledIndex_ < 0) return;
  std::vector<Renderer*>& list = EnabledRenderers();
  Renderer* last = list.back();
  list[static_cast<std::size_t>(enabledIndex_)] = last;
  last->enabledIndex_ = enabledIndex_;
  list.pop_back();
  enabledIndex_ = -1;
}
const std::vector<Renderer*>& Renderer::enabledRenderers() { return EnabledRenderers(); }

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
