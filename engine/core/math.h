/*
 * Names the glm types for the engine and adds small colour, axis, rotation and ray helpers, with
 * the longer rotation and angle functions only declared. Angles are in degrees, and forward is +Z
 * with +Y up.
 */
#pragma once
// TEMPORARY STUB until the math branch lands.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
namespace zs {
using Vector2 = glm::vec2; using Vector3 = glm::vec3; using Vector4 = glm::vec4; using Quaternion = glm::quat; using Matrix4 = glm::mat4;
// The default is opaque black, and equality compares the channels exactly.
struct Color { float r=0,g=0,b=0,a=1; friend bool operator==(const Color&, const Color&) = default; static Color white(){return {1,1,1,1};} };
namespace Vec3 { inline Vector3 zero(){return {0,0,0};} inline Vector3 up(){return {0,1,0};} inline Vector3 forward(){return {0,0,1};} inline Vector3 right(){return {1,0,0};} inline Vector3 one(){return {1,1,1};} }
namespace Quat {
inline Quaternion Identity(){return glm::quat(1,0,0,0);}
// The axis may have any length except zero, which normalize cannot handle.
inline Quaternion AngleAxis(float deg, Vector3 axis){return glm::angleAxis(glm::radians(deg), glm::normalize(axis));}
inline Quaternion Euler(float x,float y,float z){return AngleAxis(y,{0,1,0})*AngleAxis(x,{1,0,0})*AngleAxis(z,{0,0,1});}
inline Quaternion Euler(Vector3 e){return Euler(e.x,e.y,e.z);}
Vector3 EulerAngles(Quaternion q);
Quaternion LookRotation(Vector3 f, Vector3 up = {0,1,0});
Quaternion FromToRotation(Vector3 a, Vector3 b);
}
namespace Vec { float SignedAngle(Vector3 a, Vector3 b, Vector3 axis); float Angle(Vector3 a, Vector3 b); }
// The direction is made unit length, so GetPoint's distance is in world units; one too short to
// normalize becomes zero and GetPoint stays at the origin.
struct Ray { Vector3 origin{0.0f}; Vector3 direction{0, 0, 1}; Ray() = default; Ray(const Vector3& o, const Vector3& d) : origin(o), direction(glm::length(d) > 1e-5f ? glm::normalize(d) : Vector3(0.0f)) {} Vector3 GetPoint(float distance) const { return origin + direction * distance; } };
}
