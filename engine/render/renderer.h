#pragma once
// Things that draw. A renderer shares its material with every renderer that
// names the same one, until game code asks for material(): from then on it
// draws with its own copy, and changing that copy changes no other renderer.

#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zs {

class Renderer : public Component {
  ZS_COMPONENT(Renderer)

  // ---- Fields ----
  std::shared_ptr<Material> sharedMaterial;
  bool receiveShadows = true;

  // ---- Lifecycle ----
  void OnEnable() override;
  void OnDisable() override;

  // ---- Material ----
  // This renderer's own material, copied from the shared one on first use
  // (a default white material when it has none); sharedMaterial then names the copy.
  Material& material();
  void set_material(std::shared_ptr<Material> m);

  // Every enabled renderer of an active object, for the drawing backend.
  static const std::vector<Renderer*>& enabledRenderers();
  // What it draws: its mesh filter's mesh, or a skinned mesh's own; null for none.
  const Mesh* drawnMesh() const;

  BOOST_DESCRIBE_CLASS(Renderer, (), (sharedMaterial, receiveShadows), (), ())

 private:
  bool ownsMaterial_ = false;  // not copied: a copy of the object makes its own on first use
  std::ptrdiff_t enabledIndex_ = -1;  // in enabledRenderers(), while enabled
};

class MeshRenderer final : public Renderer {
  ZS_COMPONENT(MeshRenderer)
  BOOST_DESCRIBE_CLASS(MeshRenderer, (Renderer), (), (), ())
};

// A mesh deformed by a skeleton; headless only its data.
class SkinnedMeshRenderer final : public Renderer {
  ZS_COMPONENT(SkinnedMeshRenderer)
  std::shared_ptr<Mesh> sharedMesh;
  Ref<Transform> rootBone;
  std::vector<Ref<Transform>> bones;
  BOOST_DESCRIBE_CLASS(SkinnedMeshRenderer, (Renderer), (sharedMesh, rootBone, bones), (), ())
};

}  // namespace zs
