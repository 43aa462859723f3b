#pragma once
// The raw DetourCrowd floors of the benchmarks: a one-tile mesh, its query and
// a crowd made straight on the library, and the agent settings they give their
// agents (the same avoidance and path work our NavMeshAgent asks of the crowd).

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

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

// A crowd of at most `capacity` agents of at most `maxAgentRadius` metres on the mesh of built `data`.
class RawDetour {
 public:
  template <class Data>
  RawDetour(const Data& data, int capacity, float maxAgentRadius) {
    mesh_ = dtAllocNavMesh();
    auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    std::copy(data.begin(), data.end(), tile);
    mesh_->init(tile, static_cast<int>(data.size()), DT_TILE_FREE_DATA);
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh_, 2048);
    crowd_ = dtAllocCrowd();
    crowd_->init(capacity, maxAgentRadius, mesh_);
  }
  ~RawDetour() {
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
  }
  RawDetour(const RawDetour&) = delete;
  RawDetour& operator=(const RawDetour&) = delete;

  dtNavMeshQuery* query() const { return query_; }
  dtCrowd* crowd() const { return crowd_; }

 private:
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
};

}  // namespace zs::bench
