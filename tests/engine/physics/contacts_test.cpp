/*
 * Checks the contact events of the physics world itself, working with body and collider ids and
 * without engine objects. The tests change a pose, a flag or an ignore rule, step the world, then
 * read the events through Track. Events describe the latest step, so a test that needs the whole
 * history reads them after every step and joins the letters into one string.
 */
#include "physics_fixture.h"

#include <string>

namespace zs::physics::test {
namespace {

using Type = ContactEventType;

class Contacts : public PhysicsTest {
 protected:
  // One letter per step for the pair: E enter, S stay, X exit, . nothing.
  std::string Track(ColliderId x, ColliderId y, bool trigger) const {
    // Adding the phase to the enter value depends on enter, stay and exit following one another in
    // the enum, for triggers and collisions alike.
    Type enter = trigger ? Type::TriggerEnter : Type::CollisionEnter;
    std::string s;
    // Repeated events repeat their letter, so two enters in one step would give "EE" and fail a
    // comparison instead of passing unseen.
    for (int phase = 0; phase < 3; ++phase)
      if (int n = Count(static_cast<Type>(static_cast<int>(enter) + phase), x, y)) s += std::string(static_cast<std::size_t>(n), "ESX"[phase]);
    // The dot keeps quiet steps in the string, so that a position in it is a step number.
    return s.empty() ? "." : s;
  }
};

TEST_F(Contacts, TriggerEntersOnceStaysEachStepAndExitsOnce) {
  ColliderId zone = Static(BoxShape{{2, 2, 2}}, {0, 0, 0}, 0, true);
  ColliderId ball;
  BodyId body = Body(SphereShape{0.25f}, {-2, 0, 0}, true, &ball);
  std::string track;
  // The ball's centre is at -2 + 0.1i. It is within 1.25 from i = 8 (-1.2) to i = 32 (1.2), which
  // makes one enter and 24 stays; the exit comes at 33 and the last 7 steps are quiet.
  for (int i = 1; i <= 40; ++i) {
    world.MoveKinematic(body, {{-2.0f + 0.1f * static_cast<float>(i), 0, 0}});
    world.Step(kStep);
    track += Track(zone, ball, true);
  }
  // Overlapping while the ball's centre is within 1.25 of the zone's.
  EXPECT_EQ(track, std::string(7, '.') + "E" + std::string(24, 'S') + "X" + std::string(7, '.'));
}

TEST_F(Contacts, DisabledOrDestroyedInsideATriggerLeavesWithoutExit) {
  ColliderId zone = Static(BoxShape{{4, 4, 4}}, {0, 0, 0}, 0, true);
  ColliderId ball;
  BodyId body = Body(SphereShape{0.25f}, {0, 0, 0}, true, &ball);
  Steps(1);
  EXPECT_EQ(Track(zone, ball, true), "E");

  world.SetEnabled(ball, false);
  Steps(1);
  EXPECT_EQ(Track(zone, ball, true), ".");
  world.SetEnabled(ball, true);
  Steps(1);
  EXPECT_EQ(Track(zone, ball, true), "E") << "enters again once enabled";

  world.SetEnabled(zone, false);  // the trigger itself
  Steps(1);
  EXPECT_EQ(Track(zone, ball, true), ".");
  world.SetEnabled(zone, true);
  Steps(1);
  EXPECT_EQ(Track(zone, ball, true), "E");

  world.DestroyCollider(ball);
  Steps(1);
  // Asks for no events at all, since the destroyed collider's id can no longer stand for a pair.
  EXPECT_TRUE(world.Events().empty());
  (void)body;
}

TEST_F(Contacts, CollisionsCarryContactPointsWithNormalsFromBToA) {
  ColliderId ground = Ground();
  ColliderId box;
  // The underside starts 0.1 above the ground, so the enter comes some steps into the run.
  BodyId body = Body(BoxShape{{1, 1, 1}}, {0, 0.6f, 0}, false, &box);
  std::string track;
  for (int i = 0; i < 30; ++i) {
    world.Step(kStep);
    track += Track(ground, box, false);
    if (const ContactEvent* e = Find(Type::CollisionStay, ground, box)) {
      ASSERT_GT(e->pointCount, 0);
      // Either collider may be reported as a. The normal points from b to a, so it is +Y when the
      // box is a and -Y when the ground is.
      Vector3 fromGroundToBox{0, e->a == box ? 1.0f : -1.0f, 0};
      for (int k = 0; k < e->pointCount; ++k) {
        ExpectNear(e->points[static_cast<std::size_t>(k)].normal, fromGroundToBox, 1e-2f);
        EXPECT_NEAR(e->points[static_cast<std::size_t>(k)].point.y, 0.0f, 0.02f);
      }
      EXPECT_EQ(e->userA, world.UserId(e->a));
    }
  }
  std::size_t landed = track.find('E');
  ASSERT_NE(landed, std::string::npos) << track;
  EXPECT_GT(landed, 3u) << "falls 0.1 m before it lands";
  // One letter for each of the 30 steps: landing at index 7, say, gives 7 dots, the enter and 22
  // stays.
  EXPECT_EQ(track, std::string(landed, '.') + "E" + std::string(29 - landed, 'S'));
  world.SetBodyPose(body, {{0, 5, 0}});
  Steps(1);
  EXPECT_EQ(Track(ground, box, false), "X");
}

TEST_F(Contacts, ABodyAsleepOnTheGroundSendsNoStaysAndGoesOnTouchingWhenWoken) {
  ColliderId ground = Ground();
  ColliderId box;
  BodyId body = Body(BoxShape{{1, 1, 1}}, {0, 0.5f, 0}, false, &box);
  Steps(3);
  ASSERT_EQ(Track(ground, box, false), "S");
  world.Sleep(body);
  std::string track;
  for (int i = 0; i < 3; ++i) {
    world.Step(kStep);
    track += Track(ground, box, false);
  }
  // Falling asleep is silence, not an exit; the pair is still remembered as touching.
  EXPECT_EQ(track, "...");
  // The push is sideways and wakes the body without lifting it off the ground.
  world.AddForce(body, {0, 0, 1}, ForceMode::Impulse);
  Steps(1);
  EXPECT_EQ(Track(ground, box, false), "S") << "still touching: no new enter";
  world.Sleep(body);
  Steps(1);
  // Moved while asleep: the touch must still end with an exit, although the steps before it sent
  // nothing.
  world.SetBodyPose(body, {{0, 5, 0}});
  Steps(1);
  EXPECT_EQ(Track(ground, box, false), "X") << "leaving the ground ends the touch";
}

TEST_F(Contacts, KinematicSolidsMeetOnlyDynamicBodies) {
  ColliderId ground = Ground();
  ColliderId crate;
  Body(BoxShape{{1, 1, 1}}, {0, 0.5f, 0}, true, &crate);
  ColliderId ball;
  // The ball starts exactly on the crate's top at y = 1. Being dynamic, it makes contact where the
  // crate and the static ground, also touching, do not.
  Body(SphereShape{0.5f}, {0, 1.5f, 0}, false, &ball);
  Steps(3);
  EXPECT_EQ(Track(ground, crate, false), ".");
  EXPECT_EQ(Track(crate, ball, false), "S") << "the kinematic crate holds the ball up";
}

TEST_F(Contacts, TriggerOnABodySeesStaticColliders) {
  ColliderId wall = Static(BoxShape{{1, 4, 4}}, {2, 0, 0});
  BodyDef def;
  def.useGravity = false;
  BodyId body = world.CreateBody(def);
  Attach(body, SphereShape{0.5f});
  // Radius 2 overlaps the wall, whose face is at x = 1.5, while the solid sphere of 0.5 stays
  // clear of it. The ray below also meets this trigger first.
  ColliderId sense = Attach(body, SphereShape{2}, {}, 0, true);
  Steps(1);
  EXPECT_EQ(Track(wall, sense, true), "E");
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 10}, {0, 0, -1}, 100, hit));
  EXPECT_EQ(hit.collider, sense);
  EXPECT_EQ(hit.body, body);
}

TEST_F(Contacts, CompoundContactsNameTheTouchingCollider) {
  ColliderId ground = Ground();
  BodyDef def;
  def.pose.position = {0, 0.5f, 0};
  BodyId body = world.CreateBody(def);
  ColliderId bottom = Attach(body, BoxShape{{1, 1, 1}});
  // Sits on the bottom box and well above the ground, so a contact credited to the body as a whole
  // would show up here.
  ColliderId top = Attach(body, BoxShape{{1, 1, 1}}, {0, 1, 0});
  Steps(5);
  EXPECT_EQ(Track(ground, bottom, false), "S");
  EXPECT_EQ(Track(ground, top, false), ".");
}

TEST_F(Contacts, IgnoredLayerPairsPassThroughButQueriesSeeThem) {
  ColliderId ground = Ground(2);
  ColliderId ball;
  BodyId body = Body(SphereShape{0.5f}, {0, 0.5f, 0}, false, &ball, 8);
  Steps(10);
  EXPECT_NEAR(world.BodyPose(body).position.y, 0.5f, 0.02f);

  // Set while the two are touching, so the next step must end the contact with an exit.
  world.IgnoreLayerCollision(8, 2);
  EXPECT_TRUE(world.GetIgnoreLayerCollision(2, 8));
  Steps(1);
  EXPECT_EQ(Track(ground, ball, false), "X");
  Steps(30);
  EXPECT_LT(world.BodyPose(body).position.y, -1.0f) << "fell through";
  RaycastHit hit;
  // Ignore rules apply to contacts between pairs; the ray still finds the ground.
  ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider, ground);

  world.IgnoreLayerCollision(8, 2, false);
  world.SetBodyPose(body, {{0, 0.5f, 0}});
  // The ball has been falling for over half a second; with that speed left it would hit the ground
  // hard instead of resting.
  world.SetVelocity(body, {0, 0, 0});
  Steps(10);
  EXPECT_NEAR(world.BodyPose(body).position.y, 0.5f, 0.02f);
}

TEST_F(Contacts, IgnoringOneColliderPairKeepsTheOthers) {
  ColliderId ground = Ground();
  BodyDef def;
  def.pose.position = {0, 0.5f, 0};
  // With the left box let through, support comes from the right side alone and the body would tip
  // over if it could turn.
  def.freezeRotation = glm::bvec3{true};
  BodyId body = world.CreateBody(def);
  ColliderId left = Attach(body, BoxShape{{1, 1, 1}}, {-1, 0, 0});
  ColliderId right = Attach(body, BoxShape{{1, 1, 1}}, {1, 0, 0});
  world.IgnoreCollision(left, ground);
  EXPECT_TRUE(world.GetIgnoreCollision(ground, left));
  Steps(20);
  EXPECT_EQ(Track(ground, left, false), ".");
  EXPECT_EQ(Track(ground, right, false), "S");
  EXPECT_NEAR(world.BodyPose(body).position.y, 0.5f, 0.02f) << "the right box still stands";

  ColliderId ball;
  BodyId falling = Body(SphereShape{0.5f}, {5, 0.5f, 0}, false, &ball);
  Steps(5);
  // Ignored after five steps of contact, so an existing touch has to be dropped, not just a future
  // one prevented.
  world.IgnoreCollision(ball, ground);
  Steps(30);
  EXPECT_LT(world.BodyPose(falling).position.y, -1.0f);
  world.IgnoreCollision(ball, ground, false);
  EXPECT_FALSE(world.GetIgnoreCollision(ball, ground));
}

}  // namespace
}  // namespace zs::physics::test
