#pragma once
// Walking the navigation mesh as a person walks a town: a path of corners
// planned through a read-only query, the next corner to walk at, a new plan
// when the goal has moved or some time has passed, and a way out when the
// feet stop making progress (a jump and a side step, then a new plan).

#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace game::bot {

// The distance between two points along the ground, heights left out.
inline float FlatDistance(zs::Vector3 a, zs::Vector3 b) { return std::hypot(b.x - a.x, b.z - a.z); }

// Whether a straight walk from `from` to `to` stays on the navigation mesh
// (true when the scene has none: nothing to tell).
bool WalkableLine(zs::Vector3 from, zs::Vector3 to);

class Route {
 public:
  // Plans anew when the goal moved more than `replanDistance` or the plan is old.
  void Toward(zs::Vector3 from, zs::Vector3 goal, double now);
  void Forget() { count_ = 0; }
  // Where to walk next from `at`: the first corner not yet reached, or the goal.
  zs::Vector3 Next(zs::Vector3 at);
  bool planned() const { return count_ > 0; }
  zs::Vector3 goal() const { return goal_; }

  // Stuck detection, fed once a frame while the bot means to walk.
  // Returns true on the frame that the feet are found stuck.
  bool Stuck(zs::Vector3 at, bool walking, double now);

  static constexpr int kMaxCorners = 48;
  static constexpr float kReachedCorner = 0.6f;  // m
  static constexpr float kReplanDistance = 2.0f;  // m
  static constexpr double kReplanSeconds = 1.0;

 private:
  std::array<zs::Vector3, kMaxCorners> corners_{};
  int count_ = 0;
  int next_ = 0;
  zs::Vector3 goal_{0};
  double plannedAt_ = -1e9;
  // Progress check: where the feet were when the check began.
  bool checking_ = false;
  zs::Vector3 checkFrom_{0};
  double checkAt_ = 0;
};

}  // namespace game::bot
