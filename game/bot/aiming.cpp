/*
 * Turns directions into yaw and pitch, and the gap between two such pairs into look input. ViewOf
 * and AnglesTo both end in AnglesOf, so the current and the wanted angles share one convention and
 * can be subtracted.
 */
#include "game/bot/aiming.h"

#include <algorithm>
#include <cmath>

#include "game/player/smooth_mouse_look.h"

namespace game::bot {

ViewAngles AnglesOf(zs::Vector3 d) {
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // `flat` is never negative, which keeps pitch within -90 to 90; (1, 0, 0) gives yaw 90, pitch 0.
  return {zs::Mathf::kRad2Deg * std::atan2(d.x, d.z), zs::Mathf::kRad2Deg * std::atan2(d.y, flat)};
}

ViewAngles ViewOf(const SmoothMouseLook& look) {
  zs::Quaternion yaw = zs::Quat::AngleAxis(look.rotationX + look.recoilX, zs::Vec3::up);
  zs::Quaternion pitch = zs::Quat::AngleAxis(look.rotationY + look.recoilY, zs::Vec3::left);
  return AnglesOf(look.originalRotation * yaw * pitch * zs::Vec3::forward);
}

ViewAngles AnglesTo(zs::Vector3 from, zs::Vector3 to) { return AnglesOf(to - from); }

namespace {

float Step(float error, float dt, const TurnLimits& limits) {
  // With the default limits and dt 0.02, an error of 10 eases to about 2.4 degrees, while 90 would
  // give 22 and is capped at 300 * 0.02 = 6.
  float eased = error * (1.0f - std::exp(-limits.settlePerSecond * dt));
  float most = limits.maxDegreesPerSecond * dt;
  return std::clamp(eased, -most, most);
}

}  // namespace

zs::Vector2 LookDeltas(ViewAngles now, ViewAngles want, float dt, float sensitivity, const TurnLimits& limits) {
  if (dt <= 0 || sensitivity <= 0) return {0, 0};
  // Yaw wraps, so 170 to -170 must count as 20 degrees, not -340; pitch does not wrap.
  float yawError = zs::Mathf::DeltaAngle(now.yaw, want.yaw);
  float pitchError = want.pitch - now.pitch;
  return {Step(yawError, dt, limits) / sensitivity, Step(pitchError, dt, limits) / sensitivity};
}

float AimError(ViewAngles now, ViewAngles want) {
  float yaw = zs::Mathf::DeltaAngle(now.yaw, want.yaw);
  float pitch = want.pitch - now.pitch;
  return std::sqrt(yaw * yaw + pitch * pitch);
}

}  // namespace game::bot
