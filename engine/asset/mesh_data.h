#pragma once
// The geometry of a mesh: triangles over vertices with a position, a normal
// and a texture coordinate, in the object's own space (left-handed, Y up).
// Triangles wind counter-clockwise as seen from outside.

#include "engine/core/math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

struct MeshVertex {
  Vector3 position{0, 0, 0};
  Vector3 normal{0, 1, 0};
  Vector2 uv{0, 0};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
  // A sphere around every vertex, for culling.
  Vector3 boundsCenter{0, 0, 0};
  float boundsRadius = 0;

  // Recomputes the bounding sphere and turns every triangle to face along its vertices' normals.
  void Finish();
  // Appends another mesh placed by `m` (normals turned with it).
  void Append(const MeshData& other, const Matrix4& m);
};

enum class PrimitiveType;
// The built-in shapes, low-poly: a 1 m cube; a sphere 1 m across; a capsule
// and a cylinder 2 m tall and 1 m across along Y; a 10 m plane facing +Y; a
// 1 m quad facing −Z.
MeshData BuildPrimitive(PrimitiveType type);

// Wavefront OBJ text: v, vt, vn and f lines (polygons are fanned; negative
// indices count back). Right-handed files are mirrored on Z into our space.
// False and a message naming the line for anything it cannot read.
bool ParseObj(std::string_view text, MeshData& out, std::string& error);

}  // namespace zs
