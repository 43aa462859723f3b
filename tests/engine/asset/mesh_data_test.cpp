#include "engine/asset/mesh.h"
#include "engine/asset/mesh_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zs::test {
namespace {

// Counter-clockwise from outside in our left-handed space: the winding's cross product points into the shape.
int TrianglesFacingOutward(const MeshData& m, Vector3 inside) {
  int outward = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    Vector3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
            c = m.vertices[m.indices[t + 2]].position;
    Vector3 centroid = (a + b + c) / 3.0f;
    outward += glm::dot(glm::cross(b - a, c - a), centroid - inside) < 0;
  }
  return outward;
}

TEST(MeshData, PrimitivesAreClosedOutwardShapesOfTheirSize) {
  struct Case {
    PrimitiveType type;
    float radius;  // of the bounding sphere
  };
  for (Case c : {Case{PrimitiveType::Cube, std::sqrt(0.75f)}, Case{PrimitiveType::Sphere, 0.5f},
                 Case{PrimitiveType::Capsule, 1.0f}, Case{PrimitiveType::Cylinder, std::sqrt(1.25f)},
                 Case{PrimitiveType::Plane, std::sqrt(50.0f)}, Case{PrimitiveType::Quad, std::sqrt(0.5f)}}) {
    const MeshData& m = Mesh::Primitive(c.type)->data();
    SCOPED_TRACE(Mesh::Primitive(c.type)->name());
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    EXPECT_NEAR(m.boundsRadius, c.radius, 1e-3f);
    EXPECT_NEAR(glm::length(m.boundsCenter), 0, 1e-4f);
    bool flat = c.type == PrimitiveType::Plane || c.type == PrimitiveType::Quad;
    // Flat shapes face their normal: seen from below (plane) or from behind (quad) they are culled.
    Vector3 inside = c.type == PrimitiveType::Plane ? Vector3(0, -1, 0) : c.type == PrimitiveType::Quad ? Vector3(0, 0, 1) : Vector3(0);
    EXPECT_EQ(TrianglesFacingOutward(m, inside), static_cast<int>(m.indices.size() / 3)) << (flat ? "flat" : "solid");
  }
}

TEST(MeshData, ObjFilesReadFacesInTheirWindingAndMirrorIntoOurSpace) {
  // A unit square in the XY plane facing +Z in the file's right-handed space, with a negative index.
  MeshData m;
  std::string error;
  ASSERT_TRUE(ParseObj("# square\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nf 1/1 2 3 -1\n", m, error)) << error;
  ASSERT_EQ(m.indices.size(), 6u);
  EXPECT_NEAR(m.vertices[0].normal.z, -1, 1e-5f);  // +Z there is −Z here
  EXPECT_EQ(TrianglesFacingOutward(m, {0.5f, 0.5f, 1}), 2);

  struct Bad {
    const char* text;
    const char* error;
  };
  for (Bad b : {Bad{"v 0 0\n", "line 1"}, Bad{"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three corners"},
                Bad{"v 0 0 0\nf 1 2 3\n", "line 2: a face names a vertex"}, Bad{"# nothing\n", "no faces"}}) {
    EXPECT_FALSE(ParseObj(b.text, m, error)) << b.text;
    EXPECT_NE(error.find(b.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace zs::test
