#pragma once
// Static level geometry the navigation mesh is built from: a box, or a
// triangle mesh when vertices are given, in its object's local space. Only
// the enabled sources of active objects present when a scene is built
// count; moving one later does not change the mesh.

#include "engine/nav/nav_geometry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <vector>

namespace zs {

class NavMeshSource final : public Component {
  ZS_COMPONENT(NavMeshSource)
  bool walkable = true;           // agents may stand on its faces that are flat enough; otherwise it only blocks
  Vector3 center{0, 0, 0};        // m, of the box, local
  Vector3 size{1, 1, 1};          // m, of the box, local
  std::vector<Vector3> vertices;  // m, local; when not empty the source is this mesh, not the box
  std::vector<int> triangles;     // three vertex indices per triangle, (b - a) x (c - a) pointing out
  BOOST_DESCRIBE_CLASS(NavMeshSource, (), (walkable, center, size, vertices, triangles), (), ())
};

// The geometry of every source on the active objects of these trees, in
// world space. A source with bad triangles is left out with a logged error.
NavGeometry CollectNavGeometry(const std::vector<GameObject*>& roots);

}  // namespace zs
