/*
 * Checks how bodies move, sleep, collide and get replaced, by comparing the world's answers with
 * values worked out by hand. A test sets up bodies and colliders, advances the world in steps of
 * kStep, and reads back poses, velocities, contact events or query results. Some changes can be
 * read at once, such as sleep state or an explosion's velocity change, while others need a step
 * first. The last tests destroy and remake objects to show that handles, settings and lookups hold
 * up when storage is reused.
 */
#include "physics_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace zs::physics::test {
namespace {

// Adds a helper for tests in which gravity would blur the result, so that a velocity read back
// comes from what the test applied.
class Bodies : public PhysicsTest {
 protected:
  // A free 1 kg ball without gravity.
  BodyId Floating(Vector3 position, float mass = 1) {
    BodyDef def;
    def.pose.position = position;
    def.mass = mass;
    def.useGravity = false;
    // Without this, a spin would be damped before the test reads it.
    def.angularDrag = 0;
    BodyId body = world.CreateBody(def);
    Attach(body, SphereShape{0.5f});
    return body;
  }
};

TEST_F(Bodies, GravityIsASettingEachBodyMayIgnore) {
  ColliderId c;
  BodyId falling = Body(SphereShape{0.5f}, {0, 10, 0}, false, &c);
  BodyId floating = Body(SphereShape{0.5f}, {5, 10, 0});
  world.SetUseGravity(floating, false);
  Steps(50);
  // Bullet integrates velocity first, so after n steps the drop is g·dt²·n(n+1)/2.
  EXPECT_NEAR(world.BodyPose(falling).position.y, 10 - 9.81f * kStep * kStep * 50 * 51 / 2, 1e-3f);
  // Compared almost exactly, because nothing acts on this body and its height must not drift at
  // all.
  EXPECT_FLOAT_EQ(world.BodyPose(floating).position.y, 10);

  world.SetGravity({0, 0, 2});
  EXPECT_EQ(world.gravity(), Vector3(0, 0, 2));
  // Clears the speed gained while falling, so the next step shows the new gravity alone: 2 * kStep
  // along z.
  world.SetVelocity(falling, {0, 0, 0});
  Steps(1);
  ExpectNear(world.Velocity(falling), {0, 0, 2 * kStep}, 1e-5f);
}

// The world is built on first use: steps and queries of an empty world come
// first in every scene without physics, and must leave nothing behind.
TEST_F(Bodies, AWorldSteppedAndAskedWhileEmptyThenFillsAsAFreshOne) {
  Steps(10);
  EXPECT_TRUE(world.Events().empty());
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
  EXPECT_EQ(world.gravity(), Vector3(0, -9.81f, 0));
  BodyId falling = Body(SphereShape{0.5f}, {0, 10, 0});
  Steps(50);
  // The same closed form as for a body in a fresh world: 50 steps add up to 50 * 51 / 2 = 1275
  // units of g·dt². The ten empty steps must not count.
  EXPECT_NEAR(world.BodyPose(falling).position.y, 10 - 9.81f * kStep * kStep * 50 * 51 / 2, 1e-3f);
}

TEST_F(Bodies, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    float expected;  // m/s after one step, for 10 units on 2 kg
  };
  // With 10 units on 2 kg, Force and Impulse divide by the mass while Acceleration and
  // VelocityChange ignore it. Force and Acceleration are also scaled by the step's length; the
  // other two act in full at once.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2 * kStep},
      {ForceMode::Acceleration, 10.0f * kStep},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Each ball starts 10 m further along x, so it stays clear of the earlier ones, which are
    // still in the world.
    BodyId body = Floating({x += 10, 0, 0}, 2);
    world.AddForce(body, {10, 0, 0}, c.mode);
    Steps(1);
    ExpectNear(world.Velocity(body), {c.expected, 0, 0}, 1e-5f);
    Steps(1);
    ExpectNear(world.Velocity(body), {c.expected, 0, 0}, 1e-5f);  // forces last one step
  }
  ColliderId c;
  BodyId kinematic = Body(SphereShape{0.5f}, {0, 10, 0}, true, &c);
  // Kinematic bodies ignore forces, even a VelocityChange that would not depend on mass.
  world.AddForce(kinematic, {10, 0, 0}, ForceMode::VelocityChange);
  Steps(1);
  ExpectNear(world.BodyPose(kinematic).position, {0, 10, 0}, 1e-6f);
}

TEST_F(Bodies, ForceAtAPositionSpinsUnlessRotationIsFrozen) {
  BodyId spinning = Floating({0, 0, 0});
  BodyId frozen = Floating({5, 0, 0});
  world.SetFreezeRotation(frozen, glm::bvec3{true});
  // The arm (1, 0, 0) crossed with the push (0, 0, 1) gives (0, -1, 0), hence the negative spin
  // about Y. The frozen body is pushed at x = 6, the same 1 m from its centre at x = 5.
  world.AddForceAtPosition(spinning, {0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
  world.AddForceAtPosition(frozen, {0, 0, 1}, {6, 0, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_LT(world.AngularVelocity(spinning).y, -0.1f) << "pushing +Z at +X turns about -Y";
  ExpectNear(world.AngularVelocity(frozen), {0, 0, 0}, 1e-6f);
  // Where the push lands affects only the spin. Both 1 kg bodies gain the full 1 m/s along z, with
  // or without rotation.
  ExpectNear(world.Velocity(spinning), {0, 0, 1}, 1e-5f);
  ExpectNear(world.Velocity(frozen), {0, 0, 1}, 1e-5f);
}

TEST_F(Bodies, ExplosionsPushAwayAndFadeWithDistance) {
  struct Case {
    Vector3 position;
    float radius, upwards;
    Vector3 velocity;
  };
  // The push fades as 1 - distance / radius: at 1 m of 3 m, 10 becomes 6.67. In the last row the
  // upwards value lowers the source by 1 m for the direction only, which gives (1, 1, 0) /
  // sqrt(2), while the fade still uses the real distance of 1 m.
  const Case cases[] = {
      {{1, 0, 0}, 3, 0, {10 * (1 - 1.0f / 3), 0, 0}},
      {{0, 0, -2}, 3, 0, {0, 0, -10 * (1 - 2.0f / 3)}},
      {{4, 0, 0}, 3, 0, {0, 0, 0}},  // out of reach
      {{40, 0, 0}, 0, 0, {10, 0, 0}},  // no radius: full force everywhere
      {{1, 0, 0}, 3, 1, Vector3{1, 1, 0} / std::sqrt(2.0f) * (10 * (1 - 1.0f / 3))},
  };
  for (const Case& c : cases) {
    BodyId body = Floating(c.position);
    world.AddExplosionForce(body, 10, {0, 0, 0}, c.radius, c.upwards, ForceMode::VelocityChange);
    // Read without a step in between, since a VelocityChange shows in the velocity immediately.
    ExpectNear(world.Velocity(body), c.velocity, 1e-4f);
    world.DestroyBody(body);
  }
}

TEST_F(Bodies, DragSlowsEachStepByOneOverOnePlusDragTimesStep) {
  BodyId body = Floating({0, 0, 0});
  world.SetDrag(body, 5);
  world.SetAngularDrag(body, 2);
  world.SetVelocity(body, {10, 0, 0});
  world.SetAngularVelocity(body, {0, 1, 0});
  Steps(1);
  EXPECT_NEAR(world.Velocity(body).x, 10 / (1 + 5 * kStep), 1e-4f);
  EXPECT_NEAR(world.AngularVelocity(body).y, 1 / (1 + 2 * kStep), 1e-5f);
  // The factors multiply: the second one is 1 / (1 + 5 * 0.01), about 0.952, and comes from this
  // step's own length and not from kStep.
  world.Step(0.01f);  // a shorter step drags less
  EXPECT_NEAR(world.Velocity(body).x, 10 / (1 + 5 * kStep) / (1 + 5 * 0.01f), 1e-4f);
}

TEST_F(Bodies, KinematicBodiesPushAndDropWhenReleased) {
  Ground();
  ColliderId c;
  BodyId ball = Body(SphereShape{0.5f}, {0, 0.5f, 0});
  // The pusher's right face is at -0.7 and the ball's left side at -0.5, so a 0.2 m gap keeps them
  // apart while the ball falls asleep.
  BodyId pusher = Body(BoxShape{{1, 1, 1}}, {-1.2f, 0.5f, 0}, true, &c);
  Steps(200);
  ASSERT_TRUE(world.IsSleeping(ball)) << "a resting ball is pushed all the same";
  // Ten moves of 0.05 m carry the pusher's face from -0.7 to -0.2, through the place where the
  // ball rested. The ball's centre has to end up near 0.3 or beyond.
  for (int i = 1; i <= 10; ++i) {
    world.MoveKinematic(pusher, {{-1.2f + 0.05f * static_cast<float>(i), 0.5f, 0}});
    world.Step(kStep);
  }
  EXPECT_NEAR(world.Velocity(pusher).x, 0.05f / kStep, 1e-3f) << "the move became velocity";
  EXPECT_GT(world.BodyPose(ball).position.x, 0.1f) << "pushed";

  // SetBodyPose places the body without a velocity, unlike MoveKinematic, which turns the distance
  // into speed for the step.
  world.SetBodyPose(pusher, {{10, 3, 0}});
  Steps(1);
  ExpectNear(world.Velocity(pusher), {0, 0, 0}, 1e-4f);  // a teleport is no push
  world.SetKinematic(pusher, false);
  Steps(10);
  EXPECT_LT(world.BodyPose(pusher).position.y, 2.9f) << "falls once dynamic";
  world.SetKinematic(pusher, true);
  // The height is taken after the switch back to kinematic; ten more steps must not change it, so
  // no falling speed may carry over.
  float y = world.BodyPose(pusher).position.y;
  Steps(10);
  EXPECT_FLOAT_EQ(world.BodyPose(pusher).position.y, y);
}

TEST_F(Bodies, RestingBodiesSleepAndForcesWakeThem) {
  Ground();
  BodyId box = Body(BoxShape{{1, 1, 1}}, {0, 0.5f, 0});
  Steps(200);
  EXPECT_TRUE(world.IsSleeping(box));
  world.AddForce(box, {0, 100, 0}, ForceMode::Impulse);
  // Checked before the step: adding the force wakes the body by itself.
  EXPECT_FALSE(world.IsSleeping(box));
  Steps(1);
  EXPECT_GT(world.BodyPose(box).position.y, 0.6f);

  BodyId ball = Floating({5, 5, 0});
  world.SetVelocity(ball, {1, 0, 0});
  // Sleep holds the ball in mid-air although it was given 1 m/s, so its pose must stay the same
  // over the next five steps.
  world.Sleep(ball);
  EXPECT_TRUE(world.IsSleeping(ball));
  Steps(5);
  ExpectNear(world.BodyPose(ball).position, {5, 5, 0}, 1e-6f);
  world.WakeUp(ball);
  EXPECT_FALSE(world.IsSleeping(ball));
}

TEST_F(Bodies, CentreOfMassFollowsTheCollidersAndPosesStay) {
  BodyDef def;
  // The 90 degree turn about Y maps the body's +Z to the world's +X, so offsets along local z
  // appear in world x.
  def.pose = {{1, 2, 3}, Quat::Euler(0, 90, 0)};
  def.useGravity = false;
  BodyId body = world.CreateBody(def);
  Attach(body, BoxShape{{1, 1, 1}}, {0, 0, 0});
  // The volumes are 1 and 8, so the centroid lies at (1 * 0 + 8 * 9) / 9 = 8 along local z.
  ColliderId heavy = Attach(body, BoxShape{{2, 2, 2}}, {0, 0, 9});  // 8 times the volume
  // Centroid at z = 8 in the body's frame; the body faces +X.
  ExpectNear(world.WorldCentreOfMass(body), {1 + 8, 2, 3});
  ExpectNear(world.BodyPose(body).position, {1, 2, 3});
  EXPECT_NEAR(Quat::Angle(world.BodyPose(body).rotation, def.pose.rotation), 0, 0.01f);
  // Bullet places a rigid body by its centre of mass, so when the centre moves back the reported
  // pose has to be corrected for it. The pose checks before and after this line guard that.
  world.DestroyCollider(heavy);
  ExpectNear(world.WorldCentreOfMass(body), {1, 2, 3});
  ExpectNear(world.BodyPose(body).position, {1, 2, 3});
}

TEST_F(Bodies, CapsuleResizedAtRunTimeStaysOnTheGround) {
  Ground();
  BodyDef def;
  def.pose.position = {0, 1, 0};
  // Keeps the capsule upright, so that the height of its bounds is the height of its shape.
  def.freezeRotation = glm::bvec3{true};
  BodyId player = world.CreateBody(def);
  ColliderDef cd;
  cd.shape = CapsuleShape{0.4f, 2};
  cd.body = player;
  ColliderId capsule = world.CreateCollider(cd);
  Steps(20);
  EXPECT_NEAR(world.WorldBounds(capsule).min().y, 0, 0.02f);
  for (int i = 0; i < 10; ++i) {  // crouching, a little each step
    // Heights run from 1.925 down to 1.25. The capsule shrinks about its centre, so each change
    // lifts its lower end by 0.0375 m and the body has to sink after it.
    world.SetShape(capsule, CapsuleShape{0.4f, 2 - 0.075f * static_cast<float>(i + 1)});
    world.Step(kStep);
  }
  EXPECT_NEAR(world.WorldBounds(capsule).size().y, 1.25f, 1e-4f);
  Steps(30);
  EXPECT_NEAR(world.WorldBounds(capsule).min().y, 0, 0.02f) << "settled on the ground, not through it";
}

TEST_F(Bodies, MaterialsCombineBounceAndFriction) {
  Ground();
  // How high a ball dropped from 3 m comes back up.
  auto bounceHeight = [&](float bounciness, CombineMode combine) {
    BodyDef bd;
    bd.pose.position = {0, 3, 0};
    BodyId ball = world.CreateBody(bd);
    ColliderDef def;
    def.shape = SphereShape{0.5f};
    def.body = ball;
    def.material.bounciness = bounciness;
    def.material.bounceCombine = combine;
    world.CreateCollider(def);
    float highest = 0;
    bool landed = false;
    for (int i = 0; i < 100; ++i) {
      world.Step(kStep);
      float y = world.BodyPose(ball).position.y;
      // A resting ball has its centre at 0.5, so below 0.6 counts as landed. Heights before that
      // are left out, or the 3 m start would pass for a bounce.
      landed = landed || y < 0.6f;
      if (landed) highest = std::max(highest, y);
    }
    world.DestroyBody(ball);
    return highest;
  };
  EXPECT_GT(bounceHeight(1, CombineMode::Maximum), 2.0f) << "the bouncier material wins";
  EXPECT_LT(bounceHeight(1, CombineMode::Average), 2.0f);
  EXPECT_LT(bounceHeight(1, CombineMode::Minimum), 0.6f) << "the ground's 0 wins";

  auto slide = [&](float friction, CombineMode combine) {
    BodyDef bd;
    bd.pose.position = {0, 0.5f, 0};
    // Without rotation the box can only slide; tipping over would change how far it gets.
    bd.freezeRotation = glm::bvec3{true};
    BodyId box = world.CreateBody(bd);
    ColliderDef def;
    def.shape = BoxShape{{1, 1, 1}};
    def.body = box;
    def.material = {friction, friction, 0, combine, CombineMode::Average};
    world.CreateCollider(def);
    // Lets the contact with the ground settle before the box is set moving.
    Steps(5);
    world.SetVelocity(box, {5, 0, 0});
    Steps(50);
    float x = world.BodyPose(box).position.x;
    world.DestroyBody(box);
    return x;
  };
  float slippery = slide(0, CombineMode::Minimum);
  float grippy = slide(1, CombineMode::Maximum);
  EXPECT_GT(slippery, 4.5f);
  // With a friction of 1 the box should stop after about v² / 2g = 25 / 19.62 = 1.3 m, well inside
  // the bound.
  EXPECT_LT(grippy, 2.0f);
}

TEST_F(Bodies, DestroyingABodyLeavesItsCollidersStatic) {
  ColliderId c;
  BodyId body = Body(BoxShape{{1, 1, 1}}, {0, 0, 10}, false, &c);
  world.DestroyBody(body);
  EXPECT_FALSE(world.IsValid(body));
  ASSERT_TRUE(world.IsValid(c));
  EXPECT_FALSE(world.ColliderBody(c));
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_EQ(hit.collider, c);
  EXPECT_FALSE(hit.body);
  // The box is centred at z = 10 and is 1 m deep, so its near face is at 9.5. It is still hit
  // where its body left it.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  // The old handle stays dead when the slot is reused.
  BodyId next = world.CreateBody({});
  // Both handles have the same index, so the index alone cannot tell the old body from the new
  // one.
  EXPECT_EQ(next.index, body.index);
  EXPECT_FALSE(world.IsValid(body));
  world.SetVelocity(body, {1, 0, 0});  // ignored
  EXPECT_EQ(world.Velocity(next), Vector3(0));
}

// What is made where others went reuses their Bullet objects and shapes:
// nothing of the old ones may show in the new.
TEST_F(Bodies, BodiesAndCollidersMadeWhereOthersWentStartAfresh) {
  ColliderId ground = Ground();
  // From the second round on, objects are also made where the previous round's new ones went, not
  // only where the old set did.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The ones that go: moving, asleep or kinematic, a trigger, a big box.
    ColliderId moving, sleeper, pusher;
    BodyId a = Body(BoxShape{{2, 2, 2}}, {0, 5, 0}, false, &moving);
    // The old body gets a speed and a mass that differ from the defaults, so anything carried over
    // shows up in the checks of the new one.
    world.SetVelocity(a, {5, 0, 0});
    world.SetMass(a, 50);
    BodyId b = Body(SphereShape{0.5f}, {10, 0.5f, 0}, false, &sleeper);
    world.Sleep(b);
    BodyId c = Body(CapsuleShape{0.4f, 1.8f}, {-10, 1, 0}, true, &pusher);
    ColliderId sensor = Static(SphereShape{3}, {20, 1, 0}, 0, true);
    Steps(3);
    // Colliders have to be destroyed by themselves, because destroying a body leaves its colliders
    // in the world as static ones.
    for (ColliderId id : {moving, sleeper, pusher, sensor}) world.DestroyCollider(id);
    for (BodyId id : {a, b, c}) world.DestroyBody(id);

    // The new ones: smaller shapes, other settings.
    ColliderId box, ball;
    BodyId small = Body(BoxShape{{0.5f, 0.5f, 0.5f}}, {0, 3, 0}, false, &box);
    BodyId other = Body(SphereShape{0.25f}, {10, 0.25f, 0}, false, &ball);
    ColliderId wall = Static(SphereShape{1}, {20, 1, 0});
    EXPECT_EQ(world.Velocity(small), Vector3(0));
    EXPECT_FLOAT_EQ(world.Mass(small), 1);
    EXPECT_FALSE(world.IsKinematic(small));
    EXPECT_FALSE(world.IsSleeping(other));
    EXPECT_FALSE(world.IsTrigger(wall));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 3, -10}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.collider, box);
    // The 0.5 m box has its near face at z = -0.25, 9.75 m from the ray's start. A leftover 2 m
    // box would be hit at 9 m.
    EXPECT_NEAR(hit.distance, 9.75f, 1e-3f) << "the new size, not the old";
    // Triggers are ignored here, so a hit proves that the new sphere no longer counts as one.
    ASSERT_TRUE(world.Raycast({20, 1, -10}, {0, 0, 1}, 20, hit, {kAllLayers, TriggerInteraction::Ignore}));
    EXPECT_EQ(hit.collider, wall) << "solid, not the trigger it replaced";
    world.AddForce(other, {0, 0, 1}, ForceMode::VelocityChange);
    int landed = 0;
    for (int n = 0; n < 60; ++n) {
      world.Step(kStep);
      // Events are counted after each step, so a second landing or a repeated enter event would
      // raise the total above 1.
      landed += Count(ContactEventType::CollisionEnter, box, ground);
    }
    EXPECT_EQ(landed, 1) << "falls, lands once and rests";
    ExpectNear(world.BodyPose(small).position, {0, 0.25f, 0}, 0.02f);
    EXPECT_GT(world.BodyPose(other).position.z, 0.5f) << "a fresh ball rolls when pushed";
    for (ColliderId id : {box, ball, wall}) world.DestroyCollider(id);
    for (BodyId id : {small, other}) world.DestroyBody(id);
  }
}

// Kinematic bodies join their tree at a constant cost and are rebalanced
// later: each must be found the moment it is made, after moves and after
// others leave, however many share one spot.
TEST_F(Bodies, BodiesMadeInAWaveAreFoundAtOnceAndAfterMoves) {
  const CapsuleShape capsule{0.4f, 1.8f};
  // True only if the first thing hit by a ray along +Z at height 1 is the wanted collider; a miss
  // and a hit on something else both give false.
  auto rayHits = [&](float x, float z, ColliderId want) {
    RaycastHit hit;
    return world.Raycast({x, 1, z - 10}, {0, 0, 1}, 20, hit) && hit.collider == want;
  };
  std::vector<BodyId> row;
  std::vector<ColliderId> rowColliders;
  // The capsules are 0.8 m wide and 3 m apart, so a ray aimed at one cannot meet its neighbours.
  for (int i = 1; i <= 80; ++i) {
    ColliderId c;
    row.push_back(Body(capsule, {3.0f * static_cast<float>(i), 1, 0}, true, &c));
    rowColliders.push_back(c);
    ASSERT_TRUE(rayHits(3.0f * static_cast<float>(i), 0, c)) << "body " << i << " as it is made";
  }
  // Has room for more than the 100 bodies of the wave, so the returned count is not cut off by the
  // buffer.
  std::array<ColliderId, 128> found{};
  for (int i = 1; i <= 100; ++i) {
    Body(capsule, {0, 1, 40}, true);
    ASSERT_EQ(world.OverlapSphere({0, 1, 40}, 0.5f, found), i) << "all of the wave at its spot";
  }
  for (std::size_t i = 0; i < row.size(); ++i)
    world.MoveKinematic(row[i], {{3.0f * static_cast<float>(i + 1), 1, 5}, Quaternion{1, 0, 0, 0}});
  Steps(1);
  // Removes the even entries after the move, which leaves gaps between bodies that must still be
  // found at z = 5.
  for (std::size_t i = 0; i < row.size(); i += 2) {
    world.DestroyCollider(rowColliders[i]);
    world.DestroyBody(row[i]);
  }
  for (std::size_t i = 0; i < row.size(); ++i) {
    const float x = 3.0f * static_cast<float>(i + 1);
    // A destroyed body leaves nothing on its ray, so the lookup fails for even i and succeeds for
    // odd i.
    EXPECT_EQ(rayHits(x, 5, rowColliders[i]), i % 2 == 1) << "body " << i + 1 << " moved, every other one gone";
  }
  EXPECT_EQ(world.OverlapSphere({0, 1, 40}, 0.5f, found), 100);

  // The wave walks off a few centimetres a step, within the boxes it was
  // made with, while a box falls on it: still found, and still in contact.
  ColliderId box;
  // The box's underside starts at 2.35 and the capsules' tops are at 1.9, so it falls 0.45 m
  // before the first contact.
  Body(BoxShape{{0.5f, 0.5f, 0.5f}}, {0, 2.6f, 40}, false, &box);
  // Copies the ids out, because the overlap queries in the loop below write into found again.
  std::vector<ColliderId> wave(found.begin(), found.begin() + 100);
  int touches = 0;
  for (int n = 1; n <= 30; ++n) {
    for (ColliderId c : wave)
      world.MoveKinematic(world.ColliderBody(c), {{0, 1, 40 + 0.01f * static_cast<float>(n)}, Quaternion{1, 0, 0, 0}});
    world.Step(kStep);
    for (ColliderId c : wave) touches += Count(ContactEventType::CollisionEnter, box, c);
    // The query follows the wave, which has moved 0.3 m along z by the last step.
    ASSERT_EQ(world.OverlapSphere({0, 1, 40 + 0.01f * static_cast<float>(n)}, 0.5f, found), 100) << "step " << n;
  }
  // Only a total above zero is asked for, since how many of the overlapping capsules the box
  // touches is not fixed.
  EXPECT_GT(touches, 0) << "the falling box meets the wave";
}

}  // namespace
}  // namespace zs::physics::test
