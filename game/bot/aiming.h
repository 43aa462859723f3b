#pragma once
// Where the view points and how a person turns it: the bot reads the view's
// own yaw and pitch from the mouse-look fields (the angles the view is being
// turned to, not the smoothed camera, so that it does not chase its own lag)
// and answers with the look deltas of one frame, no faster than a thumb on a
// look stick turns.

#include "engine/core/math.h"

namespace game {
class SmoothMouseLook;
}

namespace game::bot {

// Degrees: yaw from +Z toward +X about world up, pitch positive upward.
struct ViewAngles {
  float yaw = 0;
  float pitch = 0;
};

ViewAngles AnglesOf(zs::Vector3 direction);
// The angles the view is being turned to.
ViewAngles ViewOf(const SmoothMouseLook& look);
ViewAngles AnglesTo(zs::Vector3 from, zs::Vector3 to);

struct TurnLimits {
  float maxDegreesPerSecond = 300;  // a fast swipe
  float settlePerSecond = 14;       // how quickly the remaining error closes (1/s)
};

// The "Mouse X" and "Mouse Y" deltas for one frame of `dt` seconds that turn
// `now` toward `want`, each degree divided by the look's sensitivity.
zs::Vector2 LookDeltas(ViewAngles now, ViewAngles want, float dt, float sensitivity, const TurnLimits& limits);

// Angle in degrees between the view's direction and the direction to `to`.
float AimError(ViewAngles now, ViewAngles want);

}  // namespace game::bot
