/*
 * Collects triangles from meshes, boxes and quads into one world-space soup. The box and quad
 * calls only work out corners and pass them to AddMesh, which alone appends, so index offsets,
 * winding and walkable flags are handled in one place. Validate checks the finished soup as a
 * whole, including one whose public vectors were filled directly.
 */
#include "engine/nav/nav_geometry.h"

#include <fmt/format.h>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <limits>

namespace zs {

namespace {

// Corners 0-3 are the bottom (-y) face, 4-7 the top, both counter-clockwise from (-x, -z) seen from above.
constexpr int kBoxTriangles[] = {4, 7, 6, 4, 6, 5,  0, 1, 2, 0, 2, 3,  0, 4, 5, 0, 5, 1,
                                 2, 6, 7, 2, 7, 3,  3, 7, 4, 3, 4, 0,  1, 5, 6, 1, 6, 2};

}  // namespace

std::string NavGeometry::AddMesh(const glm::mat4& toWorld, std::span<const glm::vec3> localVertices,
                                 std::span<const int> triangles, bool isWalkable) {
  // Both checks cover the entire input before the first append, so a refused mesh leaves no stray
  // vertices behind.
  if (triangles.size() % 3 != 0)
    return fmt::format("{} triangle indices are not three per triangle", triangles.size());
  for (int index : triangles)
    if (index < 0 || static_cast<std::size_t>(index) >= localVertices.size())
      return fmt::format("triangle index {} is outside the {} vertices", index, localVertices.size());
  // Local indices are shifted by the vertices already present: after one box of 8 corners, local
  // index 2 becomes 10.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (const glm::vec3& v : localVertices) vertices.emplace_back(toWorld * glm::vec4(v, 1.0f));
  // A mirroring placement turns the winding, and with it which side is up.
  const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
  for (std::size_t i = 0; i < triangles.size(); i += 3) {
    // Under a mirroring placement the triangle 0, 1, 2 is stored as 0, 2, 1, which keeps its
    // normal pointing out of the surface.
    const int b = triangles[i + (mirrored ? 2 : 1)], c = triangles[i + (mirrored ? 1 : 2)];
    indices.insert(indices.end(), {base + static_cast<std::uint32_t>(triangles[i]), base + static_cast<std::uint32_t>(b),
                                   base + static_cast<std::uint32_t>(c)});
    // Pushed once per triangle, in step with the indices, as Validate requires.
    walkable.push_back(isWalkable ? 1 : 0);
  }
  return {};
}

void NavGeometry::AddBox(const glm::mat4& toWorld, glm::vec3 center, glm::vec3 size, bool isWalkable) {
  const glm::vec3 lo = center - 0.5f * size, hi = center + 0.5f * size;
  const glm::vec3 corners[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                                {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  // The returned message can be ignored: the table's 36 indices all lie within the 8 corners.
  AddMesh(toWorld, corners, kBoxTriangles, isWalkable);
}

void NavGeometry::AddBox(glm::vec3 min, glm::vec3 max, bool isWalkable) {
  AddBox(glm::mat4(1.0f), 0.5f * (min + max), max - min, isWalkable);
}

void NavGeometry::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, bool isWalkable) {
  const glm::vec3 corners[4] = {a, b, c, d};
  constexpr int kQuad[] = {0, 1, 2, 0, 2, 3};
  AddMesh(glm::mat4(1.0f), corners, kQuad, isWalkable);
}

std::string NavGeometry::Validate() const {
  if (indices.empty()) return "the geometry has no triangles";
  // Comes before the flag count, because TriangleCount rounds down and would hide one or two
  // leftover indices.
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
  // Dividing the position by 3 gives the triangle: index 7 belongs to triangle 2.
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= vertices.size())
      return fmt::format("triangle {} uses vertex {}, but there are only {} vertices", i / 3, indices[i],
                         vertices.size());
  return {};
}

}  // namespace zs
