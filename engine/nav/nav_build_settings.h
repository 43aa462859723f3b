#pragma once
// How a navigation mesh is voxelised and which agents it is made for.
// Every length is in metres; the mesh is built for the largest agent that
// uses it (smaller agents walk it too, larger ones clip walls).

#include <boost/describe/class.hpp>

#include <string>

namespace zs {

struct NavMeshBuildSettings {
  // Voxel grid
  float cellSize = 0.3f;    // m, horizontal voxel size; smaller is finer and slower (> 0)
  float cellHeight = 0.2f;  // m, vertical voxel size (> 0)

  // Agent
  float agentRadius = 0.5f;     // m, walls are kept this far from the mesh edge (>= 0)
  float agentHeight = 2.0f;     // m, the least head room an agent needs (> 0)
  float agentMaxClimb = 0.4f;   // m, the highest ledge or step an agent walks up (>= 0)
  float agentMaxSlope = 45.0f;  // degrees, the steepest walkable surface [0, 90)

  // Regions and outlines
  float minRegionArea = 2.0f;     // m², smaller isolated islands are dropped (>= 0)
  float mergeRegionArea = 20.0f;  // m², smaller regions merge into neighbours (>= 0)
  float maxEdgeLength = 12.0f;    // m, longest outline edge; 0 means no limit (>= 0)
  float maxEdgeError = 1.3f;      // m, how far a simplified outline may leave the voxels (>= 0)

  // Height detail
  float detailSampleDistance = 1.8f;  // m, spacing of height samples; 0 follows the outlines only (>= 0)
  float detailMaxError = 0.2f;        // m, how far the detail surface may leave the voxels (>= 0)

  // Returns an empty string when every value is within its limits, otherwise
  // a sentence naming the first value that is not.
  std::string Validate() const;
};
// Scene files name the settings by these members; the cache key hashes them.
BOOST_DESCRIBE_STRUCT(NavMeshBuildSettings, (),
                      (cellSize, cellHeight, agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, minRegionArea,
                       mergeRegionArea, maxEdgeLength, maxEdgeError, detailSampleDistance, detailMaxError))

}  // namespace zs
