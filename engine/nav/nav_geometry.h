#pragma once
// The triangle soup a navigation mesh is built from, in world space.
// Walkable triangles can carry agents (if their slope allows); the others
// only block, as walls and obstacles do.

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zs {

struct NavGeometry {
  std::vector<glm::vec3> vertices;      // m, world space
  std::vector<std::uint32_t> indices;   // three per triangle a, b, c; (b - a) x (c - a) points out of the surface
  std::vector<std::uint8_t> walkable;   // one per triangle: 1 walkable, 0 obstacle

  std::size_t TriangleCount() const { return indices.size() / 3; }

  void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, bool isWalkable);
  // A planar quad a-b-c-d, wound like a triangle.
  void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, bool isWalkable);
  // An axis-aligned box; only its top face is walkable when isWalkable is set.
  void AddBox(glm::vec3 min, glm::vec3 max, bool isWalkable);

  // Empty when the soup can be built from, otherwise what is wrong with it.
  std::string Validate() const;
};

}  // namespace zs
