#include "engine/nav/nav_geometry.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace zs {

void NavGeometry::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, bool isWalkable) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
  walkable.push_back(isWalkable ? 1 : 0);
}

void NavGeometry::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, bool isWalkable) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  walkable.insert(walkable.end(), 2, isWalkable ? 1 : 0);
}

void NavGeometry::AddBox(glm::vec3 lo, glm::vec3 hi, bool isWalkable) {
  const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                          {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  AddQuad(p[4], p[7], p[6], p[5], isWalkable);  // top
  AddQuad(p[0], p[1], p[2], p[3], false);       // bottom
  AddQuad(p[0], p[4], p[5], p[1], false);       // -z
  AddQuad(p[2], p[6], p[7], p[3], false);       // +z
  AddQuad(p[3], p[7], p[4], p[0], false);       // -x
  AddQuad(p[1], p[5], p[6], p[2], false);       // +x
}

std::string NavGeometry::Validate() const {
  if (indices.empty()) return "the geometry has no triangles";
  if (indices.size() % 3 != 0)
    return fmt::format("the geometry has {} indices, which is not three per triangle", indices.size());
  if (walkable.size() != TriangleCount())
    return fmt::format("the geometry has {} triangles but {} walkable flags", TriangleCount(), walkable.size());
  // Recast indexes vertices with int.
  if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return fmt::format("the geometry has {} vertices, more than a mesh can index", vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const glm::vec3& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return fmt::format("vertex {} is not a finite position", i);
  }
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= vertices.size())
      return fmt::format("triangle {} uses vertex {}, but there are only {} vertices", i / 3, indices[i],
                         vertices.size());
  return {};
}

}  // namespace zs
