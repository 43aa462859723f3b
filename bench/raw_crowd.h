#pragma once
// The agent settings the raw DetourCrowd floors of the benchmarks give their
// agents: the same avoidance and path work our NavMeshAgent asks of the crowd.

#include <DetourCrowd.h>

namespace zs::bench {

inline dtCrowdAgentParams RawAgentParams(float radius, float height, float maxAcceleration, float maxSpeed) {
  dtCrowdAgentParams params{};
  params.radius = radius;
  params.height = height;
  params.maxAcceleration = maxAcceleration;
  params.maxSpeed = maxSpeed;
  params.collisionQueryRange = radius * 12;
  params.pathOptimizationRange = radius * 30;
  params.separationWeight = 2;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = 1;
  return params;
}

}  // namespace zs::bench
