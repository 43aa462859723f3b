#include "physics_fixture.h"

#include "engine/core/log.h"

#include <cmath>

namespace zs::physics::test {
namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265f;

class Joints : public PhysicsTest {
 protected:
  // A 1 m bone along +X from a joint at `at`, hung on the world or on `parent`.
  BodyId Bone(JointDef def, Vector3 at = {}, BodyId parent = {}) {
    BodyDef bd;
    bd.pose.position = at;
    bd.angularDrag = 0.5f;
    BodyId bone = world.CreateBody(bd);
    Attach(bone, CapsuleShape{0.1f, 1, Axis::X}, {0.5f, 0, 0});
    def.body = bone;
    def.connectedBody = parent;
    joint = world.CreateJoint(def);
    return bone;
  }
  // Where the bone's tip (1 m along its +X) is.
  Vector3 Tip(BodyId bone) const {
    Pose p = world.BodyPose(bone);
    return p.position + p.rotation * Vector3{1, 0, 0};
  }
  JointId joint;
};

TEST_F(Joints, SwingLimitsHoldTheBoneWithinItsCone) {
  struct Case {
    const char* name;
    Vector3 gravity;
    float swing1, swing2;
    Vector3 tip;  // where the bone comes to rest
  };
  auto at = [](float degrees, Vector3 toward) {
    float r = degrees / kRadToDeg;
    return Vector3{std::cos(r), 0, 0} + toward * std::sin(r);
  };
  const Case cases[] = {
      // Swinging down turns about axis × swingAxis (+Z): swing 2.
      {"down, swing 2", {0, -9.81f, 0}, 10, 30, at(30, {0, -1, 0})},
      // Swinging toward -Z turns about the swing axis (+Y): swing 1.
      {"sideways, swing 1", {0, 0, -9.81f}, 20, 45, at(20, {0, 0, -1})},
  };
  Vector3 place{0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.SetGravity(c.gravity);
    JointDef def;
    def.swing1Limit = c.swing1;
    def.swing2Limit = c.swing2;
    BodyId bone = Bone(def, place += Vector3{0, 0, 10});
    Steps(150);
    ExpectNear(world.BodyPose(bone).position, place, 0.01f);  // the joint holds
    ExpectNear(Tip(bone) - place, c.tip, 0.04f);
  }
}

TEST_F(Joints, TwistStaysBetweenItsLowAndHighLimits) {
  world.SetGravity({0, 0, 0});
  JointDef def;
  def.lowTwistLimit = -20;
  def.highTwistLimit = 70;
  for (float spin : {1.0f, -1.0f}) {
    SCOPED_TRACE(spin);
    BodyId bone = Bone(def, {0, 0, spin * 10});
    for (int i = 0; i < 150; ++i) {  // keeps turning it against the limit
      world.SetAngularVelocity(bone, {spin, 0, 0});
      world.Step(kStep);
    }
    // The bone's +Y turned about +X by the twist angle.
    Vector3 up = world.BodyPose(bone).rotation * Vector3{0, 1, 0};
    float twist = std::atan2(up.z, up.y) * kRadToDeg;
    EXPECT_NEAR(twist, spin > 0 ? 70 : -20, 2);
  }
}

TEST_F(Joints, BonesHangFromBonesAndLetGoWhenTheJointGoes) {
  world.SetGravity({0, -9.81f, 0});
  JointDef def;
  def.swing1Limit = def.swing2Limit = 90;
  BodyId upper = Bone(def);
  JointId shoulder = joint;
  def.anchor = {0, 0, 0};
  BodyDef bd;
  bd.pose.position = {1, 0, 0};
  BodyId lower = world.CreateBody(bd);
  Attach(lower, CapsuleShape{0.1f, 1, Axis::X}, {0.5f, 0, 0});
  def.body = lower;
  def.connectedBody = upper;
  JointId elbow = world.CreateJoint(def);
  ASSERT_TRUE(world.IsValid(elbow));
  Steps(100);
  ExpectNear(world.BodyPose(lower).position, Tip(upper), 0.02f);

  world.DestroyJoint(shoulder);
  EXPECT_FALSE(world.IsValid(shoulder));
  float y = world.BodyPose(upper).position.y;
  Steps(20);
  EXPECT_LT(world.BodyPose(upper).position.y, y - 0.5f) << "falls free";
  ExpectNear(world.BodyPose(lower).position, Tip(upper), 0.02f);

  world.DestroyBody(upper);
  EXPECT_FALSE(world.IsValid(elbow)) << "a body's joints go with it";

  LogCapture log;
  Log::SetStderr(false);
  EXPECT_FALSE(world.CreateJoint(JointDef{}));
  def.connectedBody = lower;
  EXPECT_FALSE(world.CreateJoint(def)) << "a body jointed to itself";
  Log::SetStderr(true);
  EXPECT_EQ(log.CountErrors(), 2u);
}

}  // namespace
}  // namespace zs::physics::test
