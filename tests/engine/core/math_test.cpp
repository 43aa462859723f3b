/*
 * Pins the numeric behaviour of the vector, quaternion, scalar, box, ray and colour helpers with
 * worked values. Forward is +Z, right is +X and up is +Y throughout, and angles are in degrees.
 * Results of real arithmetic are compared within a tolerance; exact equality is kept for cases
 * where a helper must hand back an end value or a fixed fallback. Zero, parallel, opposite and
 * out-of-range inputs are mixed in, as these are where a division or an unclear axis would give
 * NaN.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace zs {
namespace {

// Compares the distance between the two points, not each component. A NaN fails too, since no
// comparison with NaN is true.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_LT(Vec::Distance(actual, expected), tolerance) << "got (" << actual.x << ", " << actual.y << ", "
                                                         << actual.z << ")";
}

// Asserted before a rotation is used, so that a NaN from a degenerate input is reported as such.
bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// ---- Euler angles ----

TEST(Quat, EulerTurnsTheEngineWay) {
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right);  // yaw right
  ExpectNear(Quat::Euler(90, 0, 0) * Vec3::forward, Vec3::down);   // pitch down
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3::right, Vec3::up);       // roll
  // Z, then X, then Y: each of these differs under any other order.
  ExpectNear(Quat::Euler(90, 90, 0) * Vec3::up, Vec3::right);
  // Roll takes right to up, then pitch takes up to forward. With pitch first, right would stay put
  // and the roll would leave it at up.
  ExpectNear(Quat::Euler(90, 0, 90) * Vec3::right, Vec3::forward);
}

TEST(Quat, EulerAnglesRoundTrip) {
  struct Case {
    Vector3 in, out;
  };
  // At pitch 90, yaw and roll turn about the same line, so only their difference is left: 30 - 20
  // = 10. At -90 it is their sum, 30 + 20 = 50.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, -1e-5f, 0}, {0, 0, 0}},     // wraps to 0, not 360
      {{120, 0, 0}, {60, 180, 180}},   // pitch past 90 flips yaw and roll
      {{89.9f, 10, 20}, {89.9f, 10, 20}},
      {{90, 30, 20}, {90, 10, 0}},     // looking straight down: roll folds into yaw
      {{-90, 30, 20}, {270, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
    Quaternion q = Quat::Euler(c.in);
    Vector3 angles = Quat::EulerAngles(q);
    ExpectNear(angles, c.out, 2e-3f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(angles[i], 0.0f);
      EXPECT_LT(angles[i], 360.0f);
    }
    // The angles may differ from those put in, as 120, 0, 0 comes back as 60, 180, 180, but they
    // must build the same orientation again.
    EXPECT_LT(Quat::Angle(Quat::Euler(angles), q), 1e-3f);
  }
}

// ---- LookRotation and friends ----

TEST(Quat, LookRotationAxes) {
  struct Case {
    Vector3 forward, up;
    Vector3 expectedUp;
  };
  // In the {1, 1, 0} case the shortest turn takes +Z to the diagonal and the diagonal to -Z. The
  // part of up along the diagonal, 0.7071 long, so ends on -Z, while the rest, (-0.5, 0.5, 0),
  // lies on the turning axis and stays.
  const Case cases[] = {
      {Vec3::forward, Vec3::up, Vec3::up},
      {Vec3::right, Vec3::up, Vec3::up},
      {{3, 0, 4}, {3, 5, 4}, Vec3::up},  // neither unit nor perpendicular
      {Vec3::back, Vec3::up, Vec3::up},
      {Vec3::forward, Vec3::right, Vec3::right},
      {Vec3::up, Vec3::up, Vec3::back},  // up parallel to forward: shortest turn from +Z
      {Vec3::down, Vec3::up, Vec3::forward},
      {{1, 1, 0}, {2, 2, 0}, {-0.5f, 0.5f, -0.70710678f}},
      {Vec3::forward, Vec3::zero, Vec3::up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z
                                    << ") up (" << c.up.x << ", " << c.up.y << ", " << c.up.z << ")");
    Quaternion q = Quat::LookRotation(c.forward, c.up);
    ASSERT_TRUE(IsFinite(q));
    ExpectNear(q * Vec3::forward, Vec::Normalized(c.forward));
    ExpectNear(q * Vec3::up, c.expectedUp);
  }
  // A zero forward gives no direction to look in, so the result is the identity.
  EXPECT_EQ(Quat::LookRotation(Vec3::zero), Quat::Identity());
  ExpectNear(Quat::EulerAngles(Quat::LookRotation(Vec3::right)), {0, 90, 0}, 1e-3f);
}

TEST(Quat, FromToRotationTurnsEvenOppositeVectors) {
  // Opposite vectors have a zero cross product, so the axis has to be chosen in another way.
  // Lengths differ in the last two pairs because only direction counts.
  const Vector3 pairs[][2] = {
      {Vec3::forward, Vec3::right}, {Vec3::forward, Vec3::back}, {Vec3::up, Vec3::down},
      {{1, 2, 3}, {-2, -4, -6}},    {{0, 0, 2}, {0, 0, 5}},
  };
  for (const auto& [from, to] : pairs) {
    Quaternion q = Quat::FromToRotation(from, to);
    ASSERT_TRUE(IsFinite(q));
    ExpectNear(q * Vec::Normalized(from), Vec::Normalized(to));
  }
  // A horizontal about-turn turns about up, keeping the head up.
  ExpectNear(Quat::FromToRotation(Vec3::forward, Vec3::back) * Vec3::up, Vec3::up);
}

TEST(Quat, RotateTowardsStepsByAtMostMaxDegrees) {
  Quaternion from = Quat::Identity();
  Quaternion to = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Quat::Angle(from, Quat::RotateTowards(from, to, 30)), 30.0f, 1e-3f);
  // Only 90 degrees are left, less than the step of 100, so the target itself comes back, bit for
  // bit.
  EXPECT_EQ(Quat::RotateTowards(from, to, 100), to);
  EXPECT_NEAR(Quat::Angle(from, -to), 90.0f, 1e-3f);  // q and -q are one orientation
  EXPECT_LT(Quat::Angle(Quat::Slerp(from, to, 2.0f), to), 1e-3f);
  // The blend must take the nearer of the two signs. Without that, halfway to -to would be 135
  // degrees instead of 45.
  EXPECT_NEAR(Quat::Angle(from, Quat::Lerp(from, -to, 0.5f)), 45.0f, 1e-3f);
}

// ---- Vector angles ----

TEST(Vec, SignedAngleTakesItsSignFromTheAxis) {
  struct Case {
    Vector3 from, to, axis;
    float degrees;
  };
  // The axis gives the sign: forward to right is 90 about up and -90 about down. Opposite vectors
  // give +180, and a zero or very short vector gives 0.
  const Case cases[] = {
      {Vec3::forward, Vec3::right, Vec3::up, 90},   {Vec3::forward, Vec3::left, Vec3::up, -90},
      {Vec3::forward, Vec3::right, Vec3::down, -90}, {Vec3::forward, {1, 0, 1}, Vec3::up, 45},
      {Vec3::forward, Vec3::back, Vec3::up, 180},   {Vec3::forward, Vec3::forward * 3.0f, Vec3::up, 0},
      {Vec3::zero, Vec3::right, Vec3::up, 0},       {{0, 0, 1e-6f}, Vec3::right, Vec3::up, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vec::SignedAngle(c.from, c.to, c.axis), c.degrees, 1e-4f) << c.degrees;
    // Vec::Angle has no sign, so the same table serves it through the absolute value.
    EXPECT_NEAR(Vec::Angle(c.from, c.to), std::abs(c.degrees), 1e-4f) << c.degrees;
  }
  // atan2 keeps tiny angles that acos would lose.
  EXPECT_NEAR(Vec::Angle(Vec3::forward, {1e-4f, 0, 1}), 1e-4f * Mathf::kRad2Deg, 1e-6f);
}

TEST(Vec, SlerpTurnsDirectionAndBlendsLength) {
  // Lengths 1 and 3 blend to 2. The vector (1, 0, 1) is sqrt(2) long, hence the factor.
  ExpectNear(Vec::Slerp(Vec3::forward, Vec3::right * 3.0f, 0.5f), Vector3(1, 0, 1) * (2.0f / std::sqrt(2.0f)));
  // Opposite directions leave the plane of the turn open; it goes about up here, and so passes
  // through right.
  ExpectNear(Vec::Slerp(Vec3::forward, Vec3::back * 3.0f, 0.5f), Vec3::right * 2.0f);
  ExpectNear(Vec::Slerp(Vec3::forward, Vec3::right, 7.0f), Vec3::right);
  // A zero vector has no direction to turn from, so this is a plain blend.
  ExpectNear(Vec::Slerp(Vec3::zero, Vec3::right, 0.5f), Vec3::right * 0.5f);
}

TEST(Vec, SmallVectorsHaveNoDirection) {
  // The length below which a vector counts as zero lies between this case and the next, 9e-6 and
  // 2e-5.
  EXPECT_EQ(Vec::Normalized(Vector3(0, 9e-6f, 0)), Vec3::zero);
  ExpectNear(Vec::Normalized(Vector3(0, 2e-5f, 0)), Vec3::up);
  EXPECT_EQ(Vec::Project(Vec3::one, Vec3::zero), Vec3::zero);
  // The normal need not be unit length: 4 times up gives the same plane as up.
  ExpectNear(Vec::ProjectOnPlane({1, 2, 3}, Vec3::up * 4.0f), {1, 0, 3});
}

TEST(Vec, MoveTowardsAndClampMagnitudeStopAtTheLimit) {
  ExpectNear(Vec::MoveTowards(Vec3::zero, Vector3(10, 0, 0), 3), {3, 0, 0});
  EXPECT_EQ(Vec::MoveTowards(Vec3::zero, Vector3(1, 0, 0), 3), Vector3(1, 0, 0));
  // The length is 5, so the vector is scaled by 1/5. The next one is 0.5 long, within the limit,
  // and must come back unchanged.
  ExpectNear(Vec::ClampMagnitude(Vector3(3, 4, 0), 1), {0.6f, 0.8f, 0});
  EXPECT_EQ(Vec::ClampMagnitude(Vector3(0.3f, 0.4f, 0), 1), Vector3(0.3f, 0.4f, 0));
}

// ---- Scalars ----

TEST(Mathf, RoundsHalvesToEven) {
  // A result of -0 for -0.5 also passes, as it equals 0.
  const float cases[][2] = {
      {2.5f, 2},  {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {-0.5f, 0},
      {1.5f, 2},  {2.4f, 2}, {2.6f, 3},   {-2.6f, -3}, {1e9f, 1e9f},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(Mathf::Round(in), out) << in;
    EXPECT_EQ(Mathf::RoundToInt(in), static_cast<int>(out)) << in;
  }
  // A plain cast to int cuts toward zero and would give 0.
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  // Out of range and NaN saturate instead of being undefined.
  EXPECT_EQ(Mathf::RoundToInt(3e9f), INT_MAX);
  EXPECT_EQ(Mathf::FloorToInt(-3e9f), INT_MIN);
  EXPECT_EQ(Mathf::CeilToInt(NAN), 0);
}

TEST(Mathf, DeltaAngleWrapsToTheShortestTurn) {
  // Results lie above -180 and up to 180, so a half turn is +180 whichever way it is asked. From
  // 10 to 350 the difference of 340 becomes 340 - 360 = -20.
  const float cases[][3] = {
      {0, 90, 90},   {10, 350, -20}, {350, 10, 20}, {0, 180, 180},   {0, -180, 180},
      {180, 0, 180}, {0, 181, -179}, {0, 540, 180}, {-720, 30, 30},  {0, 1e-6f, 1e-6f},
  };
  for (const auto& [a, b, delta] : cases) EXPECT_NEAR(Mathf::DeltaAngle(a, b), delta, 1e-4f) << a << " to " << b;
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10);
  // The result is not wrapped: 350 + 0.5 x 20 is 360, not 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
}

TEST(Mathf, SmallHelpersFollowTheEngineConventions) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
  // An empty range would divide by zero; it gives 0 instead.
  EXPECT_EQ(Mathf::InverseLerp(3, 3, 5), 0.0f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 5), 1.0f);
  EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
  EXPECT_EQ(Mathf::Lerp(0.1f, 0.3f, 1.0f), 0.3f);  // exactly the end, for fades that test ==
  EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
  // The remainder of a negative value is moved up into the range, where std::fmod would give -1.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
  EXPECT_FLOAT_EQ(Mathf::Repeat(720, 360), 0);
  // The value climbs to 2 and turns back, so 3 gives 2 - 1 = 1. At 5 it is one step into the next
  // climb.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

// ---- SmoothDamp ----

struct DampCase {
  float smoothTime, deltaTime;
};
// Frames short and far longer than the smoothing time. Every run starts fast
// toward the target, where the spring alone would carry past it.
const DampCase kDampCases[] = {{0.3f, 1 / 60.0f}, {0.1f, 0.02f}, {1.0f, 0.1f}, {0.05f, 0.5f}, {0.0f, 1 / 60.0f}};

TEST(Mathf, SmoothDampReachesTheTargetWithoutOvershoot) {
  for (const DampCase& c : kDampCases) {
    SCOPED_TRACE(testing::Message() << "smoothTime " << c.smoothTime << " deltaTime " << c.deltaTime);
    float value = 0, velocity = 50, previous = 0;
    // The extra 2 seconds give the case with smoothTime 0 frames to run.
    for (float t = 0; t < 10 * c.smoothTime + 2; t += c.deltaTime) {
      // The velocity is updated in place and carried into the next frame, so the caller must keep
      // it between calls.
      value = Mathf::SmoothDamp(value, 10, velocity, c.smoothTime, Mathf::kInfinity, c.deltaTime);
      ASSERT_LE(value, 10.0f);
      ASSERT_GE(value, previous);
      previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
  }
}

TEST(Mathf, SmoothDampKeepsToMaxSpeedAndTheShortTurn) {
  float value = 0, velocity = 0;
  for (int frame = 0; frame < 60; ++frame) value = Mathf::SmoothDamp(value, 100, velocity, 0.1f, 2, 1 / 60.0f);
  // 60 frames of 1/60 second at a top speed of 2 can cover at most 2 units.
  EXPECT_LE(value, 2.0f + 1e-3f);

  float angle = 350, angularVelocity = 0;
  for (int frame = 0; frame < 120; ++frame) {
    angle = Mathf::SmoothDampAngle(angle, 10, angularVelocity, 0.2f, Mathf::kInfinity, 1 / 60.0f);
    ASSERT_GE(angle, 350.0f);  // goes up through 360, not down through 180
  }
  // The angle ends near 370 and is not wrapped, so it is compared by turn and not by value.
  EXPECT_NEAR(Mathf::DeltaAngle(angle, 10), 0.0f, 1e-2f);
}

TEST(Vec, SmoothDampReachesTheTargetWithoutOvershoot) {
  const Vector3 target(3, -4, 12);
  for (const DampCase& c : kDampCases) {
    SCOPED_TRACE(testing::Message() << "smoothTime " << c.smoothTime << " deltaTime " << c.deltaTime);
    // The start velocity points along the way to the target with a small push sideways, so the
    // path is not a straight line.
    Vector3 value(0), velocity = target * 4.0f + Vector3(1, 0, 0);
    for (float t = 0; t < 10 * c.smoothTime + 2; t += c.deltaTime) {
      value = Vec::SmoothDamp(value, target, velocity, c.smoothTime, Mathf::kInfinity, c.deltaTime);
      // The dot product turns positive once the value passes the plane through the target, square
      // to the way there. Moving sideways is allowed.
      ASSERT_LE(Vec::Dot(value - target, target), 1e-4f);  // never past the target along the way
    }
    ExpectNear(value, target, 1e-3f);
  }
}

// ---- Shapes and colours ----

TEST(Bounds, EdgesCountAsInsideAndTouching) {
  // The second argument is the full size, so the box reaches from -1 to 1 on each axis.
  Bounds box(Vec3::zero, Vector3(2, 2, 2));
  EXPECT_TRUE(box.Contains({1, -1, 0}));
  EXPECT_FALSE(box.Contains({1.01f, 0, 0}));
  // This box starts at x = 1, where the first one ends; the next starts at 1.1.
  EXPECT_TRUE(box.Intersects(Bounds({2, 0, 0}, Vector3(2, 2, 2))));
  EXPECT_FALSE(box.Intersects(Bounds({2.1f, 0, 0}, Vector3(2, 2, 2))));
  box.Encapsulate(Vector3(3, 0, 0));
  // This box is 1 wide around z = -5, which takes the lower edge to -5.5 and the depth to 1 + 5.5
  // = 6.5.
  box.Encapsulate(Bounds({0, 0, -5}, Vector3(1, 1, 1)));
  ExpectNear(box.min(), {-1, -1, -5.5f});
  ExpectNear(box.max(), {3, 1, 1});
  ExpectNear(box.size(), {4, 2, 6.5f});
}

TEST(Ray, DirectionIsUnitSoPointsAreInMetres) {
  // The length of 5 is dropped; if it were kept, GetPoint(2) would be at z = 10.
  Ray ray({1, 0, 0}, {0, 0, 5});
  ExpectNear(ray.GetPoint(2), {1, 0, 2});
}

TEST(Color, LerpClampsAndEndsExactly) {
  EXPECT_EQ(Lerp(Color::black(), Color::white(), 2), Color::white());
  // Alpha is blended like the other channels, from 1 to 0.
  EXPECT_EQ(Lerp(Color::red(), Color::clear(), 0.5f), (Color{0.5f, 0, 0, 0.5f}));
  EXPECT_NE(Color::clear(), Color::black());
}

}  // namespace
}  // namespace zs
