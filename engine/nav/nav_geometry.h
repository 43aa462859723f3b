#pragma once
// The triangle soup a navigation mesh is built from, in world space.
// Walkable triangles can carry agents where their slope allows; the others
// only block, as walls and obstacles do.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zs {

struct NavGeometry {
  std::vector<glm::vec3> vertices;     // m, world space
  std::vector<std::uint32_t> indices;  // three per triangle a, b, c; (b - a) x (c - a) points out of the surface
  std::vector<std::uint8_t> walkable;  // one per triangle: 1 walkable, 0 obstacle

  std::size_t TriangleCount() const { return indices.size() / 3; }

  // Triangles given in local space (three indices each, wound as above),
  // placed by toWorld. Adds nothing and says why when an index is out of
  // range or the count is not three per triangle.
  std::string AddMesh(const glm::mat4& toWorld, std::span<const glm::vec3> localVertices,
                      std::span<const int> triangles, bool isWalkable);
  // A box of the given size around center, placed by toWorld. Agents stand
  // on its faces that are flat enough when isWalkable is set: its top.
  void AddBox(const glm::mat4& toWorld, glm::vec3 center, glm::vec3 size, bool isWalkable);
  // An axis-aligned box in world space.
  void AddBox(glm::vec3 min, glm::vec3 max, bool isWalkable);
  // A planar quad a-b-c-d in world space, wound like a triangle.
  void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, bool isWalkable);

  // Empty when the soup can be built from, otherwise what is wrong with it.
  std::string Validate() const;
};

}  // namespace zs
