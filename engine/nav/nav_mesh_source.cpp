/*
 * Walks object trees depth first and gathers what their sources describe into one NavGeometry.
 * CollectNavGeometry owns the geometry and the scratch list, and the recursion fills both by
 * reference.
 */
#include "engine/nav/nav_mesh_source.h"

#include "engine/core/log.h"
#include "engine/scene/object_path.h"

namespace zs {

ZS_REGISTER_COMPONENT(NavMeshSource)

namespace {

// `sources` is scratch space shared by the whole walk. Most objects have no
// source: they cost no allocation and no world matrix.
void Collect(const GameObject& go, NavGeometry& geometry, std::vector<NavMeshSource*>& sources) {
  // Stops the walk here, so the children of an inactive object are not visited either.
  if (!go.activeInHierarchy()) return;
  sources.clear();
  go.GetComponents(sources);
  if (!sources.empty()) {
    const Matrix4& toWorld = go.transform().localToWorldMatrix();
    for (const NavMeshSource* source : sources) {
      if (!source->enabled()) continue;
      if (source->vertices.empty()) {
        geometry.AddBox(toWorld, source->center, source->size, source->walkable);
      } else if (std::string error = geometry.AddMesh(toWorld, source->vertices, source->triangles, source->walkable);
                 !error.empty()) {
        Log::Errorf("navigation source on '{}' left out: {}", PathOf(go), error);
      }
    }
  }
  // The children overwrite `sources`, so the loop over this object's own sources has to be
  // finished before the walk goes down.
  for (int i = 0; i < go.transform().childCount(); ++i)
    Collect(go.transform().GetChild(i)->gameObject(), geometry, sources);
}

}  // namespace

NavGeometry CollectNavGeometry(const std::vector<GameObject*>& roots) {
  NavGeometry geometry;
  std::vector<NavMeshSource*> sources;
  for (const GameObject* root : roots) Collect(*root, geometry, sources);
  return geometry;
}

}  // namespace zs
