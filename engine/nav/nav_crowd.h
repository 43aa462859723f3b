#pragma once
// Agents that walk a navigation mesh together and steer around each other
// (DetourCrowd). Paths are planned in the call that sets a target, so an
// agent has its path before the call returns. Update allocates nothing.

#include "engine/nav/nav_mesh.h"

#include <boost/describe/enum.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class dtCrowd;

namespace zs {

enum class NavAvoidance : std::uint8_t { None, Low, Medium, High };
BOOST_DESCRIBE_ENUM(NavAvoidance, None, Low, Medium, High)

struct NavAgentParams {
  float radius = 0.5f;            // m (> 0, at most the crowd's largest radius)
  float height = 2.0f;            // m (> 0)
  float speed = 3.5f;             // m/s, top speed (>= 0)
  float acceleration = 8.0f;      // m/s², how fast the velocity may change (>= 0)
  float stoppingDistance = 0.0f;  // m, the agent brakes to halt this far from the end, then drops its path (>= 0)
  NavAvoidance avoidance = NavAvoidance::Medium;  // steering around other agents; None also drops separation
  // 0 (most important) to 99: a more important agent keeps its line and the
  // others make way (it is pushed apart from its neighbours less).
  int priority = 50;
  friend bool operator==(const NavAgentParams&, const NavAgentParams&) = default;
};

// A handle to an agent; it reads as gone once the agent is removed, even if
// its slot has been given to a new agent.
struct NavAgentId {
  int index = -1;
  std::uint32_t generation = 0;
  friend bool operator==(NavAgentId, NavAgentId) = default;
};

class NavCrowd {
 public:
  // The most agents a crowd holds at once.
  static constexpr int kMostAgents = 10000;

  // The mesh must outlive the crowd. Room for maxAgents (1 to kMostAgents)
  // agents at first; the crowd doubles its room when it is full, up to
  // kMostAgents. None wider than maxAgentRadius (m).
  NavCrowd(NavMesh& mesh, int maxAgents, float maxAgentRadius);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Empty when the crowd holds kMostAgents already. An agent placed where the mesh is out of
  // reach (the mesh's snap extents) is kept off the mesh and stands still
  // until it is warped onto it.
  std::optional<NavAgentId> Add(glm::vec3 position, const NavAgentParams& params);
  void Remove(NavAgentId id);
  bool Contains(NavAgentId id) const;
  void SetParams(NavAgentId id, const NavAgentParams& params);

  // Plans a path to target (moved onto the mesh within the snap extents) and
  // hands it to the agent. Complete or Partial: the agent now has a path
  // (to the reachable point nearest target when Partial). Invalid: the agent
  // is off the mesh or target is not near it, and keeps its former path.
  NavPathStatus SetTarget(NavAgentId id, glm::vec3 target);
  // Drops the path; the agent brakes at its acceleration.
  void Stop(NavAgentId id);
  // Puts the agent at the nearest point on the mesh within the snap
  // extents, with no path and no velocity. False, and nothing changes, when
  // the mesh is out of reach.
  bool Warp(NavAgentId id, glm::vec3 position);

  // Moves every agent by dt seconds (>= 0).
  void Update(float dt);

  // For a removed agent these read as zero or false.
  glm::vec3 Position(NavAgentId id) const;
  glm::vec3 Velocity(NavAgentId id) const;  // m/s
  bool IsOnMesh(NavAgentId id) const;
  bool HasPath(NavAgentId id) const;
  // The crowd is replanning a path it found blocked; it has none meanwhile.
  bool PathPending(NavAgentId id) const;
  // m along the path to its end; 0 without a path.
  float RemainingDistance(NavAgentId id) const;
  int AgentCount() const { return agentCount_; }
  int Capacity() const { return static_cast<int>(slots_.size()); }

  // An agent arrives this close (m) to its stopping distance: the crowd
  // slows agents down smoothly and would only creep up to the very end.
  static constexpr float kArrivalTolerance = 0.05f;

 private:
  struct Slot {
    std::uint32_t generation = 0;
    bool used = false;
    NavAgentParams params;
  };
  struct CrowdFree {
    void operator()(dtCrowd* crowd) const;
  };

  std::unique_ptr<dtCrowd, CrowdFree> MakeCrowd(int maxAgents) const;
  // Doubles the room (agents keep their indices); false at kMostAgents.
  bool Grow();
  bool Place(int index, glm::vec3 position);
  // Ends the path of an agent that has reached its stopping point, and
  // brakes one nearing it for the next update.
  void Approach(int index);

  NavMesh& mesh_;
  float maxAgentRadius_;
  std::unique_ptr<dtCrowd, CrowdFree> crowd_;
  std::vector<Slot> slots_;
  int agentCount_ = 0;
};

}  // namespace zs
