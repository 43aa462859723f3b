/*
 * Fires rays, sphere and capsule casts and overlap checks at hand-placed colliders and compares
 * the answers with distances worked out by hand. No test steps the world, so a query must see
 * colliders as soon as they are created, moved or reshaped. Most probes start at the origin and
 * run along +Z, which makes the expected distance the collider's centre z minus its half depth,
 * less the radius for a cast. The two mesh builders give a closed cube and a one-sided wall, and
 * their winding matters because a query meets a triangle only from its front.
 */
#include "physics_fixture.h"

#include "engine/core/log.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <vector>

namespace zs::physics::test {
namespace {

// A closed cube of triangles, front faces outward.
std::shared_ptr<TriangleMesh> CubeMesh(float half) {
  auto mesh = std::make_shared<TriangleMesh>();
  // Each pass of the two loops adds one face with four vertices of its own, so the cube ends with
  // 24 vertices and 36 indices. The face lies at side * half on its axis, which makes the edges 2
  // * half long.
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      Vector3 n{0}, u{0}, v{0};
      n[axis] = side;
      u[(axis + 1) % 3] = 1;
      v[(axis + 2) % 3] = 1;
      // Taken before the corners are pushed, so that the face's indices 0 to 3 count from its own
      // first vertex.
      auto base = static_cast<std::uint32_t>(mesh->vertices.size());
      for (Vector3 corner : {-u - v, u - v, u + v, -u + v}) mesh->vertices.push_back((n + corner) * half);
      // u and v follow the axis in cyclic order, so cross(u, v) points along the positive axis. It
      // agrees with n on the +1 side only; on the -1 side the corners are taken backwards (0, 1, 2
      // becomes 3, 2, 1) to turn the front outward.
      bool outward = glm::dot(glm::cross(u, v), n) > 0;
      for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + (outward ? i : (3 - i) % 4));
    }
  return mesh;
}

// One square at z = 0 whose front faces -Z.
std::shared_ptr<TriangleMesh> WallFacingBack(float half) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
  mesh->indices = {0, 2, 1, 0, 3, 2};  // cross(b - a, c - a) = -Z
  return mesh;
}

class Queries : public PhysicsTest {};

// The centre is at z = 10, so a 2 m box is hit at 9. The turned box is 4 m deep until the quarter
// turn swings that length onto X, which leaves 9 instead of 8. The capsule's height of 3 includes
// its caps: end on, it is hit at 10 - 1.5 = 8.5, and upright at 10 - 0.5 = 9.5. Scaling the cube's
// z by 2 moves its face to 8.
TEST_F(Queries, RayHitsEachShapeAtItsSurface) {
  struct Case {
    const char* name;
    Shape shape;
    Quaternion rotation;
    float distance;
  };
  const Quaternion none{1, 0, 0, 0};
  const Case cases[] = {
      {"box", BoxShape{{2, 2, 2}}, none, 9},
      {"turned box", BoxShape{{2, 2, 4}}, Quat::Euler(0, 90, 0), 9},
      {"sphere", SphereShape{1}, none, 9},
      {"upright capsule", CapsuleShape{0.5f, 3, Axis::Y}, none, 9.5f},
      {"capsule along the ray", CapsuleShape{0.5f, 3, Axis::Z}, none, 8.5f},
      {"convex mesh", MeshShape{CubeMesh(1), {1, 1, 1}, true}, none, 9},
      {"scaled mesh", MeshShape{CubeMesh(1), {1, 1, 2}, false}, none, 8},
      {"wall", MeshShape{WallFacingBack(1)}, none, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColliderDef def;
    def.shape = c.shape;
    def.pose = {{0, 0, 10}, c.rotation};
    ColliderId id = world.CreateCollider(def);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, id);
    // A collider made without a body reports an empty body id.
    EXPECT_FALSE(hit.body);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    ExpectNear(hit.point, {0, 0, c.distance});
    ExpectNear(hit.normal, {0, 0, -1});
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, c.distance - 0.01f, hit)) << "past its maximum distance";
    // All cases share one position, so a collider left behind would also be in the path of the
    // next case's ray.
    world.DestroyCollider(id);
  }
}

// The small offset keeps the origin off the centre but still inside: for the capsule it is about
// 0.36 from the axis, under the radius of 0.5. The last shape is a plain triangle mesh, which the
// ray can only leave through the back of a face.
TEST_F(Queries, RaysStartingInsideAColliderPassThroughIt) {
  ColliderId far = Static(BoxShape{{2, 2, 2}}, {0, 0, 10});
  const Shape around[] = {BoxShape{{2, 2, 2}}, SphereShape{1}, CapsuleShape{0.5f, 3, Axis::Y},
                          MeshShape{CubeMesh(1), {1, 1, 1}, true}, MeshShape{CubeMesh(1)}};
  for (const Shape& shape : around) {
    SCOPED_TRACE(shape.index());
    ColliderId inside = Static(shape, {0, 0.2f, 0.3f});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, far);
    RaycastHit all[4];
    // There is room for four hits, so a result of one shows that the surrounding collider is left
    // out of the list too, and not just sorted behind.
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, all), 1);
    world.DestroyCollider(inside);
  }
}

TEST_F(Queries, RaysPassThroughTheBackOfMeshFaces) {
  ColliderId wall = Static(MeshShape{WallFacingBack(1)}, {0, 0, 10});
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0, 0, 20}, {0, 0, -1}, 100, hit));
  // The same wall is hit from its front, which proves that the miss above comes from the facing
  // and not from a missing collider.
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, wall);
}

// The colliders are created out of order (15, 5, 20, 10), so creation order cannot pass for
// sorting by distance. Each one reaches 1 m towards the origin, hence 4, 9, 14 and 19.
TEST_F(Queries, RaycastAllIsNearestFirstWithOneHitPerCollider) {
  ColliderId c15 = Static(BoxShape{{2, 2, 2}}, {0, 0, 15});
  ColliderId c5 = Static(BoxShape{{2, 2, 2}}, {0, 0, 5});
  ColliderId cube = Static(MeshShape{CubeMesh(1)}, {0, 0, 20});  // its two faces on the ray count once
  ColliderId c10 = Static(SphereShape{1}, {0, 0, 10});
  std::array<RaycastHit, 8> hits;
  ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, hits), 4);
  const ColliderId order[] = {c5, c10, c15, cube};
  const float distances[] = {4, 9, 14, 19};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(hits[static_cast<std::size_t>(i)].collider, order[i]) << i;
    EXPECT_NEAR(hits[static_cast<std::size_t>(i)].distance, distances[i], 1e-4f) << i;
  }
  // A short buffer keeps the nearest ones.
  std::array<RaycastHit, 2> two;
  // The return value counts the hits written, not the hits that exist: two here, although four
  // colliders are on the ray.
  ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, two), 2);
  EXPECT_EQ(two[0].collider, c5);
  EXPECT_EQ(two[1].collider, c10);
}

// The three boxes stand in a row, and each filter removes the nearer ones until another comes
// first. Dropping layer 3 uncovers the trigger at 10, and ignoring triggers as well uncovers the
// plain box at 15. Rays and sphere casts must agree on every case.
TEST_F(Queries, MasksAndTriggersChooseWhatAQuerySees) {
  ColliderId layer3 = Static(BoxShape{{2, 2, 2}}, {0, 0, 5}, 3);
  ColliderId trigger = Static(BoxShape{{2, 2, 2}}, {0, 0, 10}, 0, true);
  ColliderId plain = Static(BoxShape{{2, 2, 2}}, {0, 0, 15});
  struct Case {
    QueryFilter filter;
    ColliderId first;
  };
  const Case cases[] = {
      {{}, layer3},
      {{~LayerBit(3), TriggerInteraction::Collide}, trigger},
      {{~LayerBit(3), TriggerInteraction::Ignore}, plain},
      {{LayerBit(3), TriggerInteraction::Ignore}, layer3},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, c.filter));
    EXPECT_EQ(hit.collider, c.first);
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, hit, c.filter));
    EXPECT_EQ(hit.collider, c.first);
  }
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, {LayerBit(7)}));
}

// Both boxes belong to one body at z = 10. The layer 3 box spans 8.5 to 9.5 and blocks the way,
// yet a layer 5 query must skip it and reach the other at 10 + 1 - 0.5 = 10.5.
TEST_F(Queries, EachColliderOfABodyKeepsItsOwnLayer) {
  BodyDef def;
  def.pose.position = {0, 0, 10};
  def.kinematic = true;
  BodyId body = world.CreateBody(def);
  Attach(body, BoxShape{{1, 1, 1}}, {0, 0, -1}, 3);
  ColliderId back = Attach(body, BoxShape{{1, 1, 1}}, {0, 0, 1}, 5);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, {LayerBit(5)}));
  EXPECT_EQ(hit.collider, back);
  EXPECT_EQ(hit.body, body);
  EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
}

TEST_F(Queries, CastsReportWhereTheShapeStops) {
  ColliderId ground = Ground();
  RaycastHit hit;
  ASSERT_TRUE(world.SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider, ground);
  // A cast's distance is how far the shape travels, not how far away the contact is: the centre
  // falls from 5 to 0.5, while the reported point lies on the floor.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ExpectNear(hit.point, {0, 0, 0}, 1e-2f);
  ExpectNear(hit.normal, {0, 1, 0});

  // The two points are the centres of the capsule's end spheres, so the lowest part starts at 2 -
  // 0.5 = 1.5.
  ASSERT_TRUE(world.CapsuleCast({0, 2, 0}, {0, 3, 0}, 0.5f, {0, -1, 0}, 10, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  ASSERT_TRUE(world.CapsuleCast({-1, 2, 0}, {1, 2, 0}, 0.5f, {0, -1, 0}, 10, hit));  // lying down
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  EXPECT_FALSE(world.SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, 4, hit));
}

TEST_F(Queries, CastsMissWhatTheyStartIn) {
  Ground();
  ColliderId ahead = Static(BoxShape{{2, 2, 2}}, {0, 0.5f, 10});
  RaycastHit hit;
  // Starts in the ground, moves along it.
  ASSERT_TRUE(world.SphereCast({0, 0.2f, 0}, 0.5f, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, ahead);
  // The box's front is at 9 and the sphere's centre stops one radius before it.
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  ASSERT_TRUE(world.CapsuleCast({0, 0.2f, 0}, {0, 1.2f, 0}, 0.5f, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, ahead);
  // Moving deeper into the ground does not count as a hit either, and nothing else lies below.
  EXPECT_FALSE(world.SphereCast({0, 0.2f, 0}, 0.5f, {0, -1, 0}, 100, hit));
}

TEST_F(Queries, SphereCastsPassTheBackOfMeshFaces) {
  Static(MeshShape{WallFacingBack(2)}, {0, 0, 10});
  RaycastHit hit;
  EXPECT_FALSE(world.SphereCast({0, 0, 20}, 0.5f, {0, 0, -1}, 100, hit));
  ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

// Distances from the origin decide the result: the trigger comes within 1.2 - 0.5 = 0.7, the near
// sphere is centred 0.7 away, and the cube's top is at y = -0.5. The farther sphere is centred at
// x = -1.6, so its surface stays 1.2 away although its body's other collider is found.
TEST_F(Queries, OverlapsListEachTouchedColliderOnce) {
  ColliderId box = Static(BoxShape{{1, 1, 1}}, {0.5f, 0, 0});
  ColliderId trigger = Static(SphereShape{0.5f}, {0, 1.2f, 0}, 4, true);
  Static(BoxShape{{1, 1, 1}}, {3, 0, 0});  // out of reach
  BodyDef def;
  def.pose.position = {-1, 0, 0};
  BodyId body = world.CreateBody(def);
  ColliderId near = Attach(body, SphereShape{0.4f}, {0.3f, 0, 0});
  ColliderId farther = Attach(body, SphereShape{0.4f}, {-0.6f, 0, 0});
  ColliderId mesh = Static(MeshShape{CubeMesh(1)}, {0, -1.5f, 0});

  std::array<ColliderId, 8> found;
  int n = world.OverlapSphere({0, 0, 0}, 1, found);
  // Only the first n entries were filled in; the rest of the array is no result.
  std::vector<ColliderId> got(found.begin(), found.begin() + n);
  auto has = [&](ColliderId id) { return std::find(got.begin(), got.end(), id) != got.end(); };
  EXPECT_EQ(n, 4);
  EXPECT_TRUE(has(box) && has(trigger) && has(near) && has(mesh));
  EXPECT_FALSE(has(farther));

  n = world.OverlapSphere({0, 0, 0}, 1, found, {~LayerBit(4), TriggerInteraction::Collide});
  EXPECT_EQ(n, 3);
  n = world.OverlapSphere({0, 0, 0}, 1, found, {kAllLayers, TriggerInteraction::Ignore});
  EXPECT_EQ(n, 3);
  std::array<ColliderId, 1> one;
  // A full buffer ends the list, so the count is capped at the room given.
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1, one), 1);

  // The capsule's bottom is at 1.5 - 0.2 = 1.3, below the trigger's top at 1.7.
  EXPECT_TRUE(world.CheckCapsule({0, 3, 0}, {0, 1.5f, 0}, 0.2f));  // reaches the trigger
  EXPECT_FALSE(world.CheckCapsule({0, 3, 0}, {0, 1.5f, 0}, 0.2f, {kAllLayers, TriggerInteraction::Ignore}));
  EXPECT_FALSE(world.CheckCapsule({0, 5, 0}, {0, 4, 0}, 0.5f));
}

TEST_F(Queries, SeeBodiesWhereTheyWereJustPut) {
  ColliderId collider;
  BodyId body = Body(SphereShape{0.5f}, {0, 0, 10}, true, &collider);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, collider);
  EXPECT_EQ(hit.body, body);
  // No step follows, so the new pose has to reach rays, casts and overlaps at once. The surface is
  // now at 20 - 0.5 = 19.5, and a cast of radius 0.5 stops at 19.
  world.MoveKinematic(body, {{0, 0, 20}});
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
  ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, hit));
  EXPECT_NEAR(hit.distance, 19, 1e-3f);
  std::array<ColliderId, 2> found;
  ASSERT_EQ(world.OverlapSphere({0, 0, 19}, 1, found), 1);
  EXPECT_EQ(found[0], collider);
  world.SetBodyPose(body, {{5, 0, 0}});
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
}

// The box stands in the way of these rays and casts, so each miss is due to the bad argument: a
// zero direction, no distance, NaN or a negative radius.
TEST_F(Queries, BadInputsHitNothing) {
  Static(BoxShape{{2, 2, 2}}, {0, 0, 10});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 100, hit));
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 0, hit));
  EXPECT_FALSE(world.Raycast({nan, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_FALSE(world.SphereCast({0, 0, 0}, -1, {0, 0, 1}, 100, hit));
  std::array<ColliderId, 2> found;
  EXPECT_EQ(world.OverlapSphere({0, 0, 10}, nan, found), 0);
  EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 3}, Mathf::kInfinity, hit)) << "any length, endless distance";
}

TEST_F(Queries, BadMeshesAreReportedAndHitNothing) {
  auto holey = std::make_shared<TriangleMesh>();
  holey->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Index 7 points past the three vertices.
  holey->indices = {0, 1, 7};
  auto flat = WallFacingBack(1);
  LogCapture log;
  // Both errors are expected, so they are kept off stderr while the capture still counts them.
  // Output is turned on again before the checks.
  Log::SetStderr(false);
  ColliderId bad = Static(MeshShape{holey}, {0, 0, 10});
  ColliderId thin = Static(MeshShape{flat, {1, 1, 1}, true}, {0, 0, 10});  // a hull needs volume
  Log::SetStderr(true);
  EXPECT_EQ(log.CountErrors(), 2u);
  ColliderId none = Static(MeshShape{}, {0, 0, 10});  // no mesh at all is no error
  // A collider with an unusable mesh still gets a valid id, which is what lets SetShape give it a
  // working shape later.
  EXPECT_TRUE(world.IsValid(bad) && world.IsValid(none) && world.IsValid(thin));
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  world.SetShape(bad, BoxShape{{2, 2, 2}});  // fixed at run time
  EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
}

}  // namespace
}  // namespace zs::physics::test
