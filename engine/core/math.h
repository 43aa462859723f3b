#pragma once
// Math for game code: glm types under the engine's names, and helpers with
// the engine's conventions. Space is left-handed and Y-up: forward = +Z,
// right = +X, up = +Y, and a positive turn about +Y moves forward toward +X.
// Angles are in degrees unless a name says otherwise. Quaternions rotate
// vectors with plain glm (`q * v`).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace zs {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// ---- Color ---------------------------------------------------------------

// Linear RGBA, each channel nominally in [0, 1].
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  bool operator==(const Color&) const = default;  // exact, channel by channel

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator*(float s, Color x) { return x * s; }

// t is clamped to [0, 1].
Color Lerp(Color a, Color b, float t);

// ---- Direction constants ----------------------------------------------------

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace Vec3

// ---- Scalars ---------------------------------------------------------------

namespace Mathf {

inline constexpr float kPI = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPI / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPI;
// The smallest positive float, as the engine's scripts expect ("is it above zero at all").
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
inline int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// Exactly a at t = 0 and exactly b at t = 1 (and a when a == b), so fades end on their target.
inline float LerpUnclamped(float a, float b, float t) { return t < 0.5f ? a + (b - a) * t : b - (b - a) * (1.0f - t); }
inline float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }

// +1 for zero and positive values, -1 for negative ones.
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Steps current toward target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
// t wrapped into [0, length).
float Repeat(float t, float length);
// t bounced back and forth between 0 and length.
float PingPong(float t, float length);
// Shortest signed turn from a to b, degrees in (-180, 180].
float DeltaAngle(float a, float b);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Lerp along the shortest turn; t clamped. The result is not wrapped.
float LerpAngle(float a, float b, float t);
// Equal within a relative tolerance of 1e-6 (near zero: within 8 of the smallest float).
bool Approximately(float a, float b);

// Critically damped spring toward target, reaching it in about smoothTime
// seconds and never overshooting it. velocity (units per second) is the
// caller's state between calls. Pass Mathf::kInfinity as maxSpeed for no limit;
// deltaTime is the frame time in seconds (there is no hidden clock read).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
// SmoothDamp of an angle in degrees along the shortest turn.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);

// Rounds halves to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
float Round(float f);
// The int results saturate at the int range; NaN gives 0.
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);

}  // namespace Mathf

// ---- Vectors ---------------------------------------------------------------

namespace Vec {

// Vectors shorter than this have no direction: normalizing gives zero, angles give 0.
inline constexpr float kMinDirectionLength = 1e-5f;

template <glm::length_t L>
using VecN = glm::vec<L, float, glm::defaultp>;

template <glm::length_t L>
float Dot(const VecN<L>& a, const VecN<L>& b) { return glm::dot(a, b); }
template <glm::length_t L>
float SqrMagnitude(const VecN<L>& v) { return glm::dot(v, v); }
template <glm::length_t L>
float Magnitude(const VecN<L>& v) { return std::sqrt(SqrMagnitude(v)); }
template <glm::length_t L>
float Distance(const VecN<L>& a, const VecN<L>& b) { return Magnitude(b - a); }
template <glm::length_t L>
VecN<L> Normalized(const VecN<L>& v) {
  float length = Magnitude(v);
  return length >= kMinDirectionLength ? v / length : VecN<L>(0.0f);
}
// Component-wise product.
template <glm::length_t L>
VecN<L> Scale(const VecN<L>& a, const VecN<L>& b) { return a * b; }
// t is clamped to [0, 1].
template <glm::length_t L>
VecN<L> Lerp(const VecN<L>& a, const VecN<L>& b, float t) {
  VecN<L> out;
  for (glm::length_t i = 0; i < L; ++i) out[i] = Mathf::Lerp(a[i], b[i], t);
  return out;
}
template <glm::length_t L>
VecN<L> ClampMagnitude(const VecN<L>& v, float maxLength) {
  float sqr = SqrMagnitude(v);
  return sqr > maxLength * maxLength ? v * (maxLength / std::sqrt(sqr)) : v;
}
// Moves current toward target by at most maxDistanceDelta, never past it.
template <glm::length_t L>
VecN<L> MoveTowards(const VecN<L>& current, const VecN<L>& target, float maxDistanceDelta) {
  VecN<L> toTarget = target - current;
  float sqr = SqrMagnitude(toTarget);
  if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + toTarget * (maxDistanceDelta / std::sqrt(sqr));
}

inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
// Unsigned angle in degrees [0, 180]; 0 when either vector has no direction.
float Angle(const Vector3& from, const Vector3& to);
// Angle with the sign of the turn about axis: SignedAngle(forward, right, up) = +90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
// Turns the direction of a toward b along the arc and blends the lengths; t clamped.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
// The vector form of Mathf::SmoothDamp.
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);

}  // namespace Vec

// ---- Rotations -------------------------------------------------------------

namespace Quat {

inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
// Rotation by z degrees about forward, then x about right, then y about up.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// The angles that Euler turns back into q, each in [0, 360). At a pitch of
// +-90 degrees the roll is folded into the yaw and returned as 0.
Vector3 EulerAngles(const Quaternion& q);
// A zero axis gives the identity.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as
// possible. A zero forward gives the identity; an up parallel to forward gives
// the shortest turn from +Z to forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
// Shortest rotation turning from onto to; opposite vectors turn about the axis
// closest to up. A zero vector gives the identity.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Along the shortest arc; Slerp and Lerp clamp t to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Normalized linear blend: cheaper than Slerp, uneven speed.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
// Turns from toward to by at most maxDegrees, never past it.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// Smallest angle in degrees [0, 180] between the two orientations.
float Angle(const Quaternion& a, const Quaternion& b);
inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
// A zero quaternion gives the identity.
Quaternion Normalize(const Quaternion& q);

}  // namespace Quat

// ---- Shapes ----------------------------------------------------------------

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{Vec3::forward};  // unit length (see the constructor)

  Ray() = default;
  // The direction is normalized, so GetPoint takes metres.
  Ray(const Vector3& rayOrigin, const Vector3& rayDirection)
      : origin(rayOrigin), direction(Vec::Normalized(rayDirection)) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Axis-aligned box. Constructed from centre and full size, as the engine's scripts do.
struct Bounds {
  Vector3 center{0.0f};
  Vector3 extents{0.0f};  // half the size

  Bounds() = default;
  Bounds(const Vector3& boxCenter, const Vector3& size) : center(boxCenter), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return Bounds((min + max) * 0.5f, max - min); }

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  // Points on the faces are inside.
  bool Contains(const Vector3& point) const;
  // Grows to hold the point or the other box.
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);
  // Boxes that touch intersect.
  bool Intersects(const Bounds& other) const;
};

}  // namespace zs
