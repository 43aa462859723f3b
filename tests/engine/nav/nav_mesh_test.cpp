/*
 * Builds navigation meshes from small fixture levels and checks what path finding, point lookups
 * and raycasts report about them. Most levels have known measurements, so expected corners,
 * distances and heights can be worked out by hand, with tolerances for the error of a mesh made
 * from grid cells. The later tests turn to the build step itself: rejected input, progress
 * reports, and the byte buffer that a mesh is loaded from. Expected failures are read from
 * statuses, empty optionals, error strings or a null mesh.
 */
#include "engine/nav/nav_mesh.h"

#include "tests/engine/nav/nav_fixtures.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace zs {
namespace {

using navtest::Build;
using navtest::FloorWithWall;
using navtest::TwoFloors;

// Sums the straight distances between neighbouring corners. The loop starts at 1, so an empty span
// or a single corner gives 0.
float Length(std::span<const glm::vec3> corners) {
  float length = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

// GoogleTest constructs a new fixture for each test, so the mesh is built again every time and a
// changed setting, such as the snap extents, cannot reach another test.
class FloorWithWallTest : public ::testing::Test {
 protected:
  std::unique_ptr<NavMesh> mesh = Build(FloorWithWall());
};

TEST_F(FloorWithWallTest, PathGoesAroundTheWallEnd) {
  const glm::vec3 start(-5, 0, 0), end(5, 0, 0);
  std::array<glm::vec3, 16> corners;
  const NavPathResult path = mesh->FindPath(start, end, corners);
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  // A straight path has two corners, its start and its end; at least one more is needed to bend
  // around the wall.
  ASSERT_GE(path.cornerCount, 3);
  // Only the first cornerCount entries belong to the path, so the checks work on this span and not
  // on the whole array.
  const std::span<const glm::vec3> used(corners.data(), static_cast<std::size_t>(path.cornerCount));
  EXPECT_LT(glm::distance(used.front(), start), 0.3f);
  EXPECT_LT(glm::distance(used.back(), end), 0.3f);
  // Every segment that crosses the wall's line crosses it in the gap.
  for (std::size_t i = 1; i < used.size(); ++i) {
    const glm::vec3 a = used[i - 1], b = used[i];
    // Skips segments with both ends on one side of x = 0. What remains has a.x different from b.x,
    // so the division below cannot be by zero.
    if ((a.x < 0) == (b.x < 0)) continue;
    // Interpolates z at x = 0. A segment from (-1, 0, 6) to (1, 0, 8) gives 6 + 2 * 1 / 2 = 7,
    // which is inside the gap.
    const float zAtWall = a.z + (b.z - a.z) * (0 - a.x) / (b.x - a.x);
    EXPECT_GT(zAtWall, 6.5f) << "segment " << i << " passes through the wall";
  }
  // Around the wall: two legs of at least sqrt(5² + 6.5²) each.
  EXPECT_GT(Length(used), 16.0f);
}

TEST_F(FloorWithWallTest, FindPathReportsShortBuffersAndOffMeshEnds) {
  // The route around the wall needs at least three corners, so two entries cannot hold it and the
  // status drops to Partial. No room at all is Invalid instead.
  std::array<glm::vec3, 2> two;
  EXPECT_EQ(mesh->FindPath({-5, 0, 0}, {5, 0, 0}, two).status, NavPathStatus::Partial);
  std::array<glm::vec3, 16> corners;
  EXPECT_EQ(mesh->FindPath({-5, 0, 0}, {5, 0, 0}, std::span<glm::vec3>()).status, NavPathStatus::Invalid);
  EXPECT_EQ(mesh->FindPath({40, 0, 0}, {5, 0, 0}, corners).status, NavPathStatus::Invalid);
  // The end is above the floor's outline but 20 m up, so height counts as well as x and z when an
  // end is matched to the mesh.
  EXPECT_EQ(mesh->FindPath({-5, 0, 0}, {5, 20, 0}, corners).status, NavPathStatus::Invalid);
}

TEST_F(FloorWithWallTest, PointQueriesSeeTheFloorButNotTheWallOrTheEdge) {
  struct Case {
    const char* where;
    glm::vec3 point;
    bool onMesh;           // IsOnMesh with 0.5 m of height offset
    bool sampledWithin2m;  // SamplePosition with 2 m
  };
  // The row at 1.5 m separates the two queries: it is beyond the 0.5 m height offset but within
  // the 2 m sampling distance. The wall and edge rows do the same sideways, where only sampling
  // may move the point onto the mesh.
  const Case cases[] = {
      {"on the floor", {-5, 0, 0}, true, true},
      {"a little above the floor", {-5, 0.3f, 0}, true, true},
      {"well above the floor", {-5, 1.5f, 0}, false, true},
      {"inside the wall", {0, 0, 0}, false, true},
      {"at the floor's edge, closer than the agent radius", {9.8f, 0, 0}, false, true},
      {"beyond the floor", {15, 0, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(mesh->IsOnMesh(c.point, 0.5f), c.onMesh);
    const std::optional<glm::vec3> sampled = mesh->SamplePosition(c.point, 2.0f);
    ASSERT_EQ(sampled.has_value(), c.sampledWithin2m);
    if (sampled) {
      EXPECT_NEAR(sampled->y, 0.0f, 0.02f);
      // A sampled point must itself pass the stricter on-mesh test, which shows that it was moved
      // onto the surface and not just returned.
      EXPECT_TRUE(mesh->IsOnMesh(*sampled, 0.1f));
    }
  }
  EXPECT_FALSE(mesh->SamplePosition({0, 0, 0}, 0.5f)) << "the mesh is more than 0.5 m from the wall's middle";
  // A negative distance finds nothing, even for a point that lies on the floor.
  EXPECT_FALSE(mesh->SamplePosition({-5, 0, 0}, -1.0f));
}

// ClosestPoint takes no distance; its reach is the snap extents stored in the mesh, so
// SetSnapExtents changes the answer for the same point.
TEST_F(FloorWithWallTest, ClosestPointSnapsWithinTheSnapExtents) {
  const std::optional<glm::vec3> above = mesh->ClosestPoint({-5, 1.5f, 0});
  ASSERT_TRUE(above);
  EXPECT_LT(glm::distance(*above, glm::vec3(-5, 0, 0)), 0.02f);
  EXPECT_FALSE(mesh->ClosestPoint({30, 0, 0}));
  // The extents reach 25 m to either side, so from x = 30 the search gets back to x = 5, over the
  // floor.
  mesh->SetSnapExtents({25, 2, 25});
  EXPECT_TRUE(mesh->ClosestPoint({30, 0, 0}));
}

TEST_F(FloorWithWallTest, RaycastStopsAtTheWallAndPassesThroughTheGap) {
  const std::optional<NavRaycastHit> wall = mesh->Raycast({-5, 0, 0}, {5, 0, 0});
  ASSERT_TRUE(wall);
  EXPECT_TRUE(wall->blocked);
  // The mesh keeps an agent radius (0.5 m) from the wall's face at x = -0.5.
  EXPECT_NEAR(wall->position.x, -1.0f, 0.35f);
  EXPECT_NEAR(wall->position.y, 0.0f, 0.02f);
  // From x = -5 to the mesh border near x = -1 is 4 m. The 0.35 m tolerance allows for a border
  // that follows grid cells.
  EXPECT_NEAR(wall->distance, 4.0f, 0.35f);
  // The normal points back towards the ray's start, along -X for a ray travelling along +X.
  EXPECT_LT(wall->normal.x, -0.9f);

  // At z = 8 the ray is past the wall's end at 6.5. An unblocked ray still returns a hit: its
  // position is the ray's end, its distance the full 10 m and its normal zero.
  const std::optional<NavRaycastHit> gap = mesh->Raycast({-5, 0, 8}, {5, 0, 8});
  ASSERT_TRUE(gap);
  EXPECT_FALSE(gap->blocked);
  EXPECT_LT(glm::distance(gap->position, glm::vec3(5, 0, 8)), 0.02f);
  EXPECT_NEAR(gap->distance, 10.0f, 0.01f);
  EXPECT_EQ(gap->normal, glm::vec3(0));

  // A start off the mesh gives no result at all, which callers must tell apart from an unblocked
  // ray.
  EXPECT_FALSE(mesh->Raycast({40, 0, 0}, {5, 0, 0}));
}

TEST(NavMeshTwoFloors, AgentSizeAndLimitsDecideWhetherTheUpperFloorIsReached) {
  struct Case {
    const char* what;
    float rise;
    bool ramp;
    float maxSlope;
    float maxClimb;
    NavPathStatus expected;
  };
  // The ramp climbs 3 m between x = 10 and x = 20, so its angle is atan(0.3), about 16.7 degrees.
  // Each pair of rows puts one limit first above and then below what the level demands.
  const Case cases[] = {
      {"a 17 degree ramp under a 45 degree limit", 3.0f, true, 45, 0.4f, NavPathStatus::Complete},
      {"a 17 degree ramp over a 10 degree limit", 3.0f, true, 10, 0.4f, NavPathStatus::Partial},
      {"a 0.3 m step under a 0.4 m climb", 0.3f, false, 45, 0.4f, NavPathStatus::Complete},
      {"a 1 m step over a 0.4 m climb", 1.0f, false, 45, 0.4f, NavPathStatus::Partial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshBuildSettings settings;
    settings.agentMaxSlope = c.maxSlope;
    settings.agentMaxClimb = c.maxClimb;
    auto mesh = Build(TwoFloors(c.rise, c.ramp), settings);
    ASSERT_NE(mesh, nullptr);
    // The ramp pushes the upper floor further along x, so the end point has to move with it to
    // stay on that floor.
    const glm::vec3 end(c.ramp ? 25.0f : 15.0f, c.rise, 3);
    std::array<glm::vec3, 16> corners;
    const NavPathResult path = mesh->FindPath({3, 0, 3}, end, corners);
    EXPECT_EQ(path.status, c.expected);
    // A partial path has corners too, and the index cornerCount - 1 below needs at least one.
    ASSERT_GT(path.cornerCount, 0);
    const glm::vec3 last = corners[static_cast<std::size_t>(path.cornerCount - 1)];
    if (c.expected == NavPathStatus::Complete) {
      EXPECT_LT(glm::distance(last, end), 0.3f);
    } else {
      EXPECT_NEAR(last.y, 0.0f, 0.3f) << "a partial path ends on the lower floor";
      EXPECT_GT(last.x, 8.5f) << "at the point nearest the end";
    }
  }
}

TEST(NavMeshTwoFloors, SurfaceFollowsTheGroundWithinACell) {
  auto mesh = Build(TwoFloors(3.0f, true));
  ASSERT_NE(mesh, nullptr);
  // On the ramp the expected height is 0.3 * (x - 10), so x = 12 gives 0.6. The flat floors get a
  // much tighter tolerance than the slope, where the mesh only approximates the ground.
  const struct {
    const char* where;
    glm::vec3 ground;
    float tolerance;
  } cases[] = {
      {"lower floor", {5, 0, 3}, 0.02f},
      {"ramp foot", {12, 0.6f, 3}, 0.2f},
      {"ramp middle", {15, 1.5f, 3}, 0.2f},
      {"ramp top", {18, 2.4f, 3}, 0.2f},
      {"upper floor", {25, 3, 3}, 0.02f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // The query starts 0.5 m above the ground, so a result that merely echoed the input would miss
    // the tolerance.
    const std::optional<glm::vec3> p = mesh->ClosestPoint(c.ground + glm::vec3(0, 0.5f, 0));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->y, c.ground.y, c.tolerance);
    EXPECT_TRUE(mesh->IsOnMesh(c.ground, c.tolerance + 0.01f));
  }
}

TEST(NavMeshBuild, BadGeometryOrSettingsFailWithTheReason) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*damage)(NavGeometry&, NavMeshBuildSettings&);
    const char* message;
  };
  const Case cases[] = {
      {"no triangles", [](NavGeometry& g, NavMeshBuildSettings&) { g = {}; }, "no triangles"},
      {"a dangling index", [](NavGeometry& g, NavMeshBuildSettings&) { g.indices[4] = 999; }, "vertex 999"},
      {"a partial triangle", [](NavGeometry& g, NavMeshBuildSettings&) { g.indices.pop_back(); }, "indices"},
      {"a missing flag", [](NavGeometry& g, NavMeshBuildSettings&) { g.walkable.pop_back(); }, "walkable flags"},
      {"a NaN vertex",
       [](NavGeometry& g, NavMeshBuildSettings&) { g.vertices[2].y = std::numeric_limits<float>::quiet_NaN(); },
       "vertex 2"},
      {"a zero cell size", [](NavGeometry&, NavMeshBuildSettings& s) { s.cellSize = 0; }, "cell size"},
      {"a negative radius", [](NavGeometry&, NavMeshBuildSettings& s) { s.agentRadius = -1; }, "agent radius"},
      {"a vertical slope limit", [](NavGeometry&, NavMeshBuildSettings& s) { s.agentMaxSlope = 90; }, "slope"},
      {"an agent lower than three cells", [](NavGeometry&, NavMeshBuildSettings& s) { s.agentHeight = 0.3f; },
       "agent height"},
      {"a grid too fine for the level", [](NavGeometry&, NavMeshBuildSettings& s) { s.cellSize = 0.001f; },
       "too large"},
      {"nothing walkable",
       [](NavGeometry& g, NavMeshBuildSettings&) { std::fill(g.walkable.begin(), g.walkable.end(), 0); },
       "no surface"},
      {"an agent too wide for the floor", [](NavGeometry&, NavMeshBuildSettings& s) { s.agentRadius = 12; },
       "no surface"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Geometry and settings are made anew for each case, so one kind of damage never adds to
    // another.
    NavGeometry g = FloorWithWall();
    NavMeshBuildSettings s;
    c.damage(g, s);
    const NavBuildResult built = BuildNavMeshData(g, s);
    EXPECT_FALSE(built.ok());
    EXPECT_TRUE(built.data.empty());
    // Only a fragment of the message is compared, which leaves its wording free as long as it
    // names the cause.
    EXPECT_NE(built.error.find(c.message), std::string::npos) << built.error;
  }
}

TEST(NavMeshBuild, ProgressRisesFromZeroToOneThroughNamedStages) {
  // The stage arrives as a string_view, so each report keeps its own std::string copy that
  // outlives the callback.
  std::vector<std::pair<std::string, float>> reports;
  const NavBuildResult built =
      BuildNavMeshData(FloorWithWall(), {}, [&](std::string_view stage, float f) { reports.emplace_back(stage, f); });
  ASSERT_TRUE(built.ok()) << built.error;
  // Also guards front() and back() below, which must not be called on an empty vector.
  ASSERT_GE(reports.size(), 5u);
  EXPECT_EQ(reports.front(), std::make_pair(std::string("rasterize"), 0.0f));
  EXPECT_EQ(reports.back(), std::make_pair(std::string("done"), 1.0f));
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].second, reports[i - 1].second);
}

TEST(NavMeshFromData, RefusesBytesThatAreNotAWholeMesh) {
  const NavBuildResult built = BuildNavMeshData(FloorWithWall(), {});
  ASSERT_TRUE(built.ok());
  NavMeshData wrongVersion = built.data;
  // Flipping a bit with XOR makes the byte differ from the built version, whatever that version
  // is.
  wrongVersion[4] ^= 0x40;  // the version follows the 4-byte magic
  NavMeshData padded = built.data;
  // One extra byte is enough to be refused: the size must match exactly, not just be large enough.
  padded.push_back(0);
  const struct {
    const char* what;
    NavMeshData data;
  } cases[] = {
      {"nothing", {}},
      {"a header's worth of zeros", NavMeshData(200, 0)},
      {"a truncated mesh", NavMeshData(built.data.begin(), built.data.end() - 8)},
      {"a padded mesh", padded},
      {"another format version", wrongVersion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(NavMesh::FromData(c.data, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace zs
