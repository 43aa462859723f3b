/*
 * Checks the render data code without starting an engine: primitive shapes, the OBJ reader, PNG
 * encoding and files, and the scene's render settings. The geometry tests count triangles against
 * a point inside or behind the shape, so they catch a flipped winding that an index count would
 * miss. The picture tests compare pixels after a full encode and decode, and the settings test
 * checks both the resulting values and the captured log. The OBJ and image readers report failure
 * through a bool plus an error string.
 */
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_data.h"
#include "engine/render/png.h"
#include "engine/render/scene_look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zs::test {
namespace {

// Counter-clockwise from outside in our left-handed space: the winding's cross product points into the shape.
int TrianglesFacingOutward(const MeshData& m, Vector3 inside) {
  int outward = 0;
  // Three indices make one triangle, so the index count must be a multiple of three or the last
  // step reads past the end.
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    Vector3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
            c = m.vertices[m.indices[t + 2]].position;
    Vector3 centroid = (a + b + c) / 3.0f;
    // The strict comparison leaves out a triangle of zero area, whose cross product is zero. For
    // corners (0,0,0), (1,0,0), (1,1,0) and inside (0.5,0.5,1) the cross product is (0,0,1) and
    // the dot product is -1, so it counts.
    outward += glm::dot(glm::cross(b - a, c - a), centroid - inside) < 0;
  }
  return outward;
}

TEST(MeshData, PrimitivesAreClosedOutwardShapesOfTheirSize) {
  struct Case {
    PrimitiveType type;
    float radius;  // of the bounding sphere
  };
  // The radii follow from half extents about the origin: the cube's is sqrt(3 × 0.5²), the
  // cylinder's sqrt(0.5² + 1²), the plane's sqrt(5² + 5²).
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
    // Equality with the triangle count makes a single flipped or zero-area triangle fail the test.
    EXPECT_EQ(TrianglesFacingOutward(m, inside), static_cast<int>(m.indices.size() / 3)) << (flat ? "flat" : "solid");
  }
}

TEST(MeshData, ObjFilesReadFacesInTheirWindingAndMirrorIntoOurSpace) {
  // A unit square in the XY plane facing +Z in the file's right-handed space, with a negative index.
  MeshData m;
  std::string error;
  // Index -1 counts back from the newest vertex, here (0,1,0). Corners with and without a texture
  // index are mixed in one face.
  ASSERT_TRUE(ParseObj("# square\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nf 1/1 2 3 -1\n", m, error)) << error;
  // The four corners become two triangles, 2 × 3 = 6 indices.
  ASSERT_EQ(m.indices.size(), 6u);
  EXPECT_NEAR(m.vertices[0].normal.z, -1, 1e-5f);  // +Z there is −Z here
  EXPECT_EQ(TrianglesFacingOutward(m, {0.5f, 0.5f, 1}), 2);

  struct Bad {
    const char* text;
    const char* error;
  };
  // The last text has no malformed line and is still refused, because a file without faces gives
  // no mesh.
  for (Bad b : {Bad{"v 0 0\n", "line 1"}, Bad{"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three corners"},
                Bad{"v 0 0 0\nf 1 2 3\n", "line 2: a face names a vertex"}, Bad{"# nothing\n", "no faces"}}) {
    EXPECT_FALSE(ParseObj(b.text, m, error)) << b.text;
    EXPECT_NE(error.find(b.error), std::string::npos) << error;
  }
}

TEST(Png, PicturesSurviveARoundTripAndBadBytesAreRefused) {
  Texture2D picture(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      std::uint8_t* p = picture.at(x, y);
      // Red is 0, 80 or 160 by column and green 0 or 200 by row, so a flipped row or swapped
      // column shows in the comparison.
      p[0] = static_cast<std::uint8_t>(x * 80);
      p[1] = static_cast<std::uint8_t>(y * 200);
      p[2] = 7;
    }
  for (int channels : {3, 4}) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodePng(picture, channels, bytes));
    Texture2D back;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, back, error)) << error;
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, picture.pixels) << channels;  // rows stay bottom-up; opaque black's alpha is 255
  }
  Texture2D out;
  std::string error;
  const std::uint8_t junk[] = {1, 2, 3, 4};
  EXPECT_FALSE(DecodeImage(junk, out, error));
  EXPECT_FALSE(error.empty());
  std::vector<std::uint8_t> none;
  EXPECT_FALSE(EncodePng(Texture2D{}, 3, none));
}

TEST(Png, SavingReplacesAWholeFileOrLeavesTheOldOne) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zs-png-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::path file = dir / "shot.png";
  std::string error;
  ASSERT_TRUE(SavePng(Texture2D(4, 4), 3, file, error)) << error;
  ASSERT_TRUE(SavePng(Texture2D(8, 2), 3, file, error)) << error;
  Texture2D back;
  ASSERT_TRUE(LoadImageFile(file, back, error)) << error;
  EXPECT_EQ(back.width, 8);
  EXPECT_FALSE(SavePng(Texture2D(4, 4), 3, dir / "missing" / "shot.png", error));
  // A single entry means that the saves left no temporary file beside the picture.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(dir);
}

TEST(SceneLook, ReadsTheSceneFilesRenderSettingsAndKeepsDefaultsForBadOnes) {
  LogCapture log;
  Json settings = Json::parse(R"({"render": {"fog": true, "fogDensity": 0.05, "fogColor": [0.1, 0.2, 0.3], "ambient": "dark", "sky": 1}})");
  SceneLook look = SceneLook::FromSceneSettings(settings, "town");
  EXPECT_TRUE(look.fog);
  EXPECT_FLOAT_EQ(look.fogDensity, 0.05f);
  // Three numbers give an opaque colour: alpha is filled in as 1.
  EXPECT_EQ(look.fogColor, (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(look.ambient, SceneLook{}.ambient);
  EXPECT_TRUE(log.Has("scene town: render.ambient has the wrong type"));
  EXPECT_TRUE(log.Has("render.sky is not a setting"));
  EXPECT_FALSE(SceneLook::FromSceneSettings(Json::object(), "empty").fog);
}

}  // namespace
}  // namespace zs::test
