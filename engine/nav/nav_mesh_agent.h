#pragma once
// The navigation-mesh agent of a scene object: it walks its object along the
// mesh toward a destination, steering around other agents, and turns it
// toward where it goes. It is put on the mesh when it is enabled (so
// isOnNavMesh holds from then on, before the other components of its
// activation wake) and leaves the crowd when disabled. SetDestination plans
// the path in the call: hasPath is true on return when a path exists.

#include "engine/nav/nav_crowd.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"

#include <optional>

namespace zs {

class NavSystem;

class NavMeshAgent final : public Component {
  ZS_COMPONENT(NavMeshAgent)
  static constexpr int kExecutionOrder = -1000;

  // ---- Fields ----
  float speed = 3.5f;             // m/s, top speed along the path
  float angularSpeed = 120.0f;    // degrees/s, turning toward the direction of travel
  float acceleration = 8.0f;      // m/s²
  float stoppingDistance = 0.0f;  // m, halts this far short of the destination
  float radius = 0.5f;            // m, for avoidance
  float height = 2.0f;            // m
  // How finely it steers around other agents (None: it walks through them),
  // and how much it keeps its line: 0 most important, 99 least.
  NavAvoidance obstacleAvoidanceType = NavAvoidance::Medium;
  int avoidancePriority = 50;

  // ---- Lifecycle ----
  void OnEnable() override;
  void OnDisable() override;

  // ---- Operations ----
  // False when the agent is not on the mesh or no path leads toward target.
  bool SetDestination(Vector3 target);
  void Stop() { set_isStopped(true); }
  void Resume() { set_isStopped(false); }
  void ResetPath();
  // Puts the agent (and its object) at the nearest point on the mesh, with
  // no path; false when the mesh is out of reach.
  bool Warp(Vector3 position);

  // ---- State ----
  Vector3 destination() const { return destination_; }
  // From a scene file or a copy, before the agent is on the mesh, it only keeps the point.
  void set_destination(Vector3 target) {
    if (isOnNavMesh())
      SetDestination(target);
    else
      destination_ = target;
  }
  // A stopped agent keeps its path but brakes and stands until resumed.
  bool isStopped() const { return stopped_; }
  void set_isStopped(bool stopped);
  bool hasPath() const;
  bool pathPending() const;
  float remainingDistance() const;  // m along the path; 0 without one
  bool isOnNavMesh() const;
  Vector3 velocity() const;  // m/s

  BOOST_DESCRIBE_CLASS(NavMeshAgent, (),
                       (speed, angularSpeed, acceleration, stoppingDistance, radius, height, obstacleAvoidanceType,
                        avoidancePriority, SetDestination, Stop,
                        Resume, ResetPath, Warp),
                       (), ())
  // destination, isStopped, hasPath, pathPending, remainingDistance, isOnNavMesh, velocity.
  static void Reflect(TypeInfo& type);

 private:
  friend class NavSystem;
  NavAgentParams Params() const;
  // Hands the crowd the fields that changed since it last had them.
  void SyncParams();
  // Joins the system's crowd at the object's position (or stays off the mesh).
  void Place();
  // Before a crowd update: hands over changed fields, and moves made by others.
  void BeforeStep();
  // After it: moves and turns the object as the crowd moved the agent.
  void AfterStep(float stepSeconds);
  // Placed, and turned when a rotation is given, as one change.
  void WriteTransform(Vector3 position, std::optional<Quaternion> rotation = {});

  NavSystem* system_ = nullptr;
  std::optional<NavAgentId> id_;
  NavAgentParams pushed_;  // what the crowd was last given
  Vector3 destination_{0, 0, 0};
  bool stopped_ = false;
  bool offMeshReported_ = false;
  std::uint32_t transformVersion_ = 0;  // the transform as this agent last placed it
};

}  // namespace zs
