/*
 * Implements scalar easing and angle wrapping, vector turning and projection, quaternion building
 * and blending, and box tests. Nothing is stored between calls: a damping velocity belongs to the
 * caller, who passes the same variable each step. Scalar and vector damping share one spring
 * template, and vector Slerp is built on the quaternion functions. Angles are in degrees at the
 * interface and radians inside.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <climits>

namespace zs {
namespace {

// Converts a rounded float to int without undefined behaviour on NaN or overflow.
int SaturatingInt(float f) {
  // NaN fails both comparisons below, so without this test it would reach the cast, which is
  // undefined for it.
  if (std::isnan(f)) return 0;
  if (f <= static_cast<float>(INT_MIN)) return INT_MIN;
  if (f >= static_cast<float>(INT_MAX)) return INT_MAX;  // 2^31 as a float
  return static_cast<int>(f);
}

// Below this cosine of the pitch, yaw and roll turn about the same axis and
// only their sum (or difference) is defined. Above it the general formulas
// round-trip within 1e-4 degrees, even a hair away from +-90.
constexpr double kGimbalCos = 1e-6;

// These overloads give floats the same names as vectors, so that SpringStep can be written once
// for both.
float Dot(float a, float b) { return a * b; }
float ClampMagnitude(float v, float maxLength) { return Mathf::Clamp(v, -maxLength, maxLength); }
template <glm::length_t L>
float Dot(const Vec::VecN<L>& a, const Vec::VecN<L>& b) { return Vec::Dot(a, b); }
template <glm::length_t L>
Vec::VecN<L> ClampMagnitude(const Vec::VecN<L>& v, float maxLength) { return Vec::ClampMagnitude(v, maxLength); }

// The critically damped spring of "Game Programming Gems 4": an
// implicit step with a cubic approximation of exp(-omega * dt), and a guard that
// lands on the target instead of passing it.
template <class T>
T SpringStep(T current, T target, T& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  // The floor keeps omega finite, at most 20000, when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  T originalTarget = target;
  // Limiting the gap limits the speed: with maxSpeed 10 and smoothTime 0.5 the spring never feels
  // more than 5 units of distance.
  T change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  target = current - change;
  // From 0 towards 10 at rest, with smoothTime 1 and deltaTime 0.5: omega is 2, x is 1, decay
  // about 0.368, change -10 and push -10, giving velocity 7.37 and output 10 - 20 * 0.368 = 2.63.
  T push = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * push) * decay;
  T output = target + (change + push) * decay;
  // The product is positive only when the step went past the real target. Velocity is cleared too,
  // or the next step would carry on beyond it.
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    velocity = T(0.0f);
  }
  return output;
}

}  // namespace

Color Lerp(Color a, Color b, float t) {
  return {Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t), Mathf::Lerp(a.a, b.a, t)};
}

// ---- Mathf ----

namespace Mathf {

float MoveTowards(float current, float target, float maxDelta) {
  // Returns the target itself, so arrival is exact. A negative maxDelta fails this test and steps
  // away from the target.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
  // floor rather than truncation wraps negatives upwards: Repeat(-30, 360) is -30 + 360 = 330. The
  // length must be positive.
  float wrapped = t - std::floor(t / length) * length;
  // Rounding can lift a tiny negative t to exactly length, which must become 0 to keep the result
  // below length.
  return wrapped >= length ? 0.0f : std::max(wrapped, 0.0f);
}

float PingPong(float t, float length) {
  // For length 3 and t 4, the wrapped value stays 4 and the result is 3 - |4 - 3| = 2, on the way
  // back down.
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}

float DeltaAngle(float a, float b) {
  // The result lies in (-180, 180]: from 350 to 10 gives 20, and from 10 to 350 gives 340 - 360 =
  // -20.
  float delta = Repeat(b - a, 360.0f);
  return delta > 180.0f ? delta - 360.0f : delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  // Returns target as the caller wrote it: from 350 to 10 with maxDelta 30 gives 10, not 370.
  // Steps that fall short are left unwrapped.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

bool Approximately(float a, float b) {
  // The tolerance is relative for large values, about 0.001 at 1000, with a fixed floor so that
  // values near zero can still match.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), kEpsilon * 8.0f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  return SpringStep(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
  // The target is moved to the nearest equivalent angle, so going from 350 to 10 heads for 370 and
  // the result may pass 360.
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, deltaTime);
}

float Round(float f) {
  // Explicit rather than std::rint, which follows whatever rounding mode is set.
  float below = std::floor(f);
  float fraction = f - below;
  if (fraction > 0.5f) return below + 1.0f;
  if (fraction < 0.5f) return below;
  // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has below -3 and gives
  // -2.
  return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

int RoundToInt(float f) { return SaturatingInt(Round(f)); }
int FloorToInt(float f) { return SaturatingInt(std::floor(f)); }
int CeilToInt(float f) { return SaturatingInt(std::ceil(f)); }

}  // namespace Mathf

// ---- Vec ----

namespace Vec {

float Angle(const Vector3& from, const Vector3& to) {
  if (Magnitude(from) < kMinDirectionLength || Magnitude(to) < kMinDirectionLength) return 0.0f;
  // atan2 keeps small angles precise where acos of the dot product does not.
  return std::atan2(Magnitude(Cross(from, to)), Dot(from, to)) * Mathf::kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  // Only the sign depends on the axis; the size is the full angle between the vectors, not the
  // angle seen along the axis.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  float lengthA = Magnitude(a);
  float lengthB = Magnitude(b);
  if (lengthA < kMinDirectionLength || lengthB < kMinDirectionLength) return Lerp(a, b, t);
  // Direction and length are blended apart: lengths 2 and 4 at t 0.5 give length 3 along the
  // half-turned direction.
  Quaternion turn = Quat::SlerpUnclamped(Quat::Identity(), Quat::FromToRotation(a, b), t);
  return (turn * (a / lengthA)) * Mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
  float sqr = SqrMagnitude(onNormal);
  if (sqr < kMinDirectionLength * kMinDirectionLength) return Vec3::zero;
  // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) is 6 /
  // 4 = 1.5 times it, or (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
  // Nothing divides by the normal's length here, so inNormal must be a unit vector.
  return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
  return SpringStep(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
  return SpringStep(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace Vec

// ---- Quat ----

namespace Quat {

Quaternion Euler(float x, float y, float z) {
  // The rightmost factor acts first: roll, then pitch, then yaw. EulerAngles relies on this order,
  // so the two must change together.
  return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}

Vector3 EulerAngles(const Quaternion& rotation) {
  // Worked in double from the rotation matrix R = Ry * Rx * Rz, whose entries
  // give -sin(x) at (1,2), the yaw from row 0 and column 2, the roll from row 1.
  double w = rotation.w, x = rotation.x, y = rotation.y, z = rotation.z;
  double length = std::sqrt(w * w + x * x + y * y + z * z);
  if (length == 0.0) return Vec3::zero;
  w /= length;
  x /= length;
  y /= length;
  z /= length;
  double m00 = 1 - 2 * (y * y + z * z);
  double m02 = 2 * (x * z + w * y);
  double m10 = 2 * (x * y + w * z);
  double m11 = 1 - 2 * (x * x + z * z);
  double m12 = 2 * (y * z - w * x);
  double m20 = 2 * (x * z - w * y);
  double m22 = 1 - 2 * (x * x + y * y);
  // m02 and m22 are cos(x) times the sine and cosine of yaw, so this root is |cos(x)| and pitch
  // comes out within -90 to 90 before wrapping.
  double cosPitch = std::sqrt(m02 * m02 + m22 * m22);
  double pitch = std::atan2(-m12, cosPitch);
  double yaw, roll;
  if (cosPitch > kGimbalCos) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Roll is fixed at 0 and yaw takes the whole turn: at pitch 90, yaw 30 with roll 10 reads back
    // as yaw 20.
    yaw = std::atan2(-m20, m00);
    roll = 0.0;
  }
  auto degrees = [](double radians) {
    double wrapped = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float out = static_cast<float>(wrapped);
    // A double just under 360 can round up to 360 as a float, which would leave the range [0,
    // 360).
    return out >= 360.0f ? 0.0f : out + 0.0f;  // + 0 turns -0 into 0
  };
  return {degrees(pitch), degrees(yaw), degrees(roll)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  Vector3 unit = Vec::Normalized(axis);
  if (unit == Vec3::zero) return Identity();
  return glm::angleAxis(degrees * Mathf::kDeg2Rad, unit);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = Vec::Normalized(forward);
  if (f == Vec3::zero) return Identity();
  Vector3 r = Vec::Normalized(Vec::Cross(up, f));
  // With up parallel to forward there is no right-hand direction to derive, so the shortest turn
  // is used and up is ignored.
  if (r == Vec3::zero) return FromToRotation(Vec3::forward, f);
  Vector3 u = Vec::Cross(f, r);
  // glm::mat3 takes columns, so r, u and f are where the X, Y and Z axes end up.
  return Normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = Vec::Normalized(from);
  Vector3 b = Vec::Normalized(to);
  if (a == Vec3::zero || b == Vec3::zero) return Identity();
  float cosine = Vec::Dot(a, b);
  // For nearly opposite vectors 1 + cosine and the cross product both vanish. Any axis
  // perpendicular to a serves for the half turn, and w = 0 means 180 degrees.
  if (cosine < -1.0f + 1e-6f) {
    Vector3 axis = Vec::Normalized(Vec::ProjectOnPlane(Vec3::up, a));
    // Up has no part perpendicular to a when a is itself vertical, so right is tried instead.
    if (axis == Vec3::zero) axis = Vec::Normalized(Vec::ProjectOnPlane(Vec3::right, a));
    return Quaternion(0.0f, axis);
  }
  // The half-way quaternion: (1 + cos, sin * axis) normalized halves the angle.
  return Normalize(Quaternion(1.0f + cosine, Vec::Cross(a, b)));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  return Normalize(glm::slerp(a, b, t));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // b and -b are the same rotation; picking the one on a's side blends the shorter way and keeps
  // the sum away from zero.
  Quaternion near = glm::dot(a, b) < 0.0f ? -b : b;
  return Normalize(a * (1.0f - t) + near * t);
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  // The zero test also guards the division below when maxDegrees is negative.
  if (angle == 0.0f || angle <= maxDegrees) return to;  // exactly, so arrival can be tested with ==
  return SlerpUnclamped(from, to, maxDegrees / angle);
}

float Angle(const Quaternion& a, const Quaternion& b) {
  Quaternion d = glm::conjugate(a) * b;
  // The absolute value treats d and -d alike, so the result stays within 0 to 180.
  return 2.0f * std::atan2(glm::length(Vector3(d.x, d.y, d.z)), std::abs(d.w)) * Mathf::kRad2Deg;
}

Quaternion Normalize(const Quaternion& q) {
  float length = glm::length(q);
  return length > 0.0f ? q / length : Identity();
}

}  // namespace Quat

// ---- Bounds ----

bool Bounds::Contains(const Vector3& point) const {
  // Points lying on a face count as inside.
  return glm::all(glm::greaterThanEqual(point, min())) && glm::all(glm::lessThanEqual(point, max()));
}

void Bounds::Encapsulate(const Vector3& point) { *this = FromMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
  *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Intersects(const Bounds& other) const {
  // Boxes overlap only if they do on all three axes; merely touching counts.
  return glm::all(glm::lessThanEqual(min(), other.max())) && glm::all(glm::greaterThanEqual(max(), other.min()));
}

}  // namespace zs
