#pragma once
// Scripted characters and scenery that walk a fixed loop of waypoints, and
// one that homes in on a moving target. They all take the same step each
// frame (WaypointPath::Step): the reach test uses the distance from before
// the frame's move, so a walker turns to its next waypoint one frame after it
// arrived, and a path of one waypoint keeps it there.

#include "engine/nav/nav_mesh_agent.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"

#include <vector>

namespace n_level_handeling {

// The fields every waypoint walker has, and its frame step.
struct WaypointPath {
  std::vector<zs::Ref<zs::GameObject>> path;  // the waypoints, in walking order; they loop
  float reachDistance = 0.5f;                 // metres at which a waypoint counts as reached
  int currentPoint = 0;                       // the waypoint being walked to

  // One frame: moves `self` at most `maxMove` metres straight towards the
  // current waypoint (or, with an agent, sends the agent there instead), turns
  // it to face the waypoint and moves on to the next one once it was within
  // reach before the move. A path without waypoints does nothing.
  void Step(zs::Transform& self, float maxMove, zs::NavMeshAgent* agent = nullptr);
};
BOOST_DESCRIBE_STRUCT(WaypointPath, (), (path, reachDistance, currentPoint))

// A walker at its own speed, set to 1 m/s when it starts.
class char_walk : public zs::Behaviour, public WaypointPath {
  ZS_COMPONENT(char_walk)
  float speed = 1;  // metres per second
  void Start() override;
  void Update() override;
  BOOST_DESCRIBE_CLASS(char_walk, (WaypointPath), (speed), (), ())
};

// A walker on a zombie: its death sets `speed` to 0, and it stands, still facing its waypoint.
class soldier_running : public zs::Behaviour, public WaypointPath {
  ZS_COMPONENT(soldier_running)
  float speed = 0;  // metres per second, from the scene
  void Update() override;
  BOOST_DESCRIBE_CLASS(soldier_running, (WaypointPath), (speed), (), ())
};

// Walkers sharing one class-wide speed: 5 m/s whenever one starts, and 0 for
// all of them once any sees the level won.
class pathFollower : public zs::Behaviour, public WaypointPath {
  ZS_COMPONENT(pathFollower)
  static constexpr float kStartSpeed = 5;
  static inline float speed = 0;  // metres per second, for every pathFollower
  void Start() override;
  void Update() override;
  BOOST_DESCRIBE_CLASS(pathFollower, (WaypointPath), (speed), (), ())
};

// A walker that lets its navigation-mesh agent find the way to each waypoint, at the agent's speed.
class pathFollower2 : public zs::Behaviour, public WaypointPath {
  ZS_COMPONENT(pathFollower2)
  void Update() override;
  BOOST_DESCRIBE_CLASS(pathFollower2, (WaypointPath), (), (), ())
};

// Moves straight towards wherever `target` is, forever.
class move_towasdssss : public zs::Behaviour {
  ZS_COMPONENT(move_towasdssss)
  zs::Ref<zs::GameObject> target;
  float speed = 2;  // metres per second
  void Update() override;
  BOOST_DESCRIBE_CLASS(move_towasdssss, (), (target, speed), (), ())
};

}  // namespace n_level_handeling
