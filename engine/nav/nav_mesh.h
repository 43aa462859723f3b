#pragma once
// A built navigation mesh and the queries game code asks of it. Queries run
// on the main thread and use buffers the mesh holds or the caller passes;
// none allocates.

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace zs {

enum class NavPathStatus {
  Complete,  // the path reaches the requested end
  Partial,   // the path stops at the reachable point nearest the end, or the corner buffer was full
  Invalid,   // no path: the start or the end is not near the mesh
};

struct NavPathResult {
  NavPathStatus status = NavPathStatus::Invalid;
  int cornerCount = 0;  // corners written, the start first and the path's end last
};

struct NavRaycastHit {
  bool blocked = false;   // the ray met an edge of the mesh before its end
  glm::vec3 position{};   // m, where the ray stopped (on the mesh surface)
  glm::vec3 normal{};     // horizontal normal of the edge that was hit; zero when not blocked
  float distance = 0.0f;  // m, horizontal distance from the start to position
};

class NavMesh {
 public:
  // Null, with the reason in *error, when the bytes are not navigation mesh
  // data of this build (wrong format, version or size).
  static std::unique_ptr<NavMesh> FromData(std::span<const std::uint8_t> data, std::string* error);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The straight path from start to end as corners, written to the caller's
  // buffer (which needs room for at least one). Start and end are first
  // moved onto the mesh within the snap extents.
  NavPathResult FindPath(glm::vec3 start, glm::vec3 end, std::span<glm::vec3> corners);
  // The nearest point on the mesh at most maxDistance (m) from position.
  std::optional<glm::vec3> SamplePosition(glm::vec3 position, float maxDistance);
  // Whether position stands on the mesh: over one of its polygons (or on its
  // edge) and at most maxHeightOffset (m) above or below its surface.
  bool IsOnMesh(glm::vec3 position, float maxHeightOffset);
  // Walks from start toward end along the mesh surface, as an agent would,
  // and stops at the first edge. Empty when start is not near the mesh.
  std::optional<NavRaycastHit> Raycast(glm::vec3 start, glm::vec3 end);
  // The nearest point on the mesh within the snap extents.
  std::optional<glm::vec3> ClosestPoint(glm::vec3 position);

  // Half extents (m) of the box in which points given to queries and agents
  // are looked for on the mesh.
  glm::vec3 snapExtents() const { return snapExtents_; }
  void SetSnapExtents(glm::vec3 halfExtents) { snapExtents_ = halfExtents; }
  // The mesh's bounding box, m.
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }

  // Longest path, in polygons, that a query or an agent follows.
  static constexpr int kMaxPathPolys = 256;

 private:
  friend class NavCrowd;
  using PolyRef = std::uint32_t;  // Detour's 32-bit polygon reference

  struct Plan {
    NavPathStatus status = NavPathStatus::Invalid;
    std::span<const PolyRef> polys;  // corridor from the start polygon, in the mesh's buffer
    glm::vec3 end{};                 // the path's end on the mesh
    PolyRef endPoly = 0;
  };

  NavMesh();
  PolyRef Nearest(glm::vec3 position, glm::vec3 halfExtents, glm::vec3* nearest);
  // Plans the corridor toward target from a position on startPoly; an end
  // that cannot be reached is replaced by the nearest reachable point.
  Plan PlanCorridor(PolyRef startPoly, glm::vec3 start, glm::vec3 target);
  // Length (m) of the straight path through a corridor.
  float PathLength(glm::vec3 start, glm::vec3 end, std::span<const PolyRef> corridor);

  struct DetourFree {
    void operator()(dtNavMesh* p) const;
    void operator()(dtNavMeshQuery* p) const;
  };
  std::unique_ptr<dtNavMesh, DetourFree> mesh_;
  std::unique_ptr<dtNavMeshQuery, DetourFree> query_;
  std::unique_ptr<dtQueryFilter> filter_;
  glm::vec3 snapExtents_{1.0f, 2.0f, 1.0f};
  glm::vec3 boundsMin_{};
  glm::vec3 boundsMax_{};
  std::array<PolyRef, kMaxPathPolys> polys_{};
  std::array<glm::vec3, kMaxPathPolys> corners_{};
};

}  // namespace zs
