/*
 * Wraps one Detour tile: FromData copies the checked bytes into a mesh with a query object, and
 * the other methods answer questions about it. FindPath, Raycast, SamplePosition and the rest
 * first pass a world position through Nearest, which yields a polygon reference and a point on the
 * surface, or 0 when nothing is in reach. Corridors land in the shared polys_ buffer and
 * PathLength's corners in corners_, so a Plan is good only until the next PlanCorridor or Raycast
 * overwrites polys_.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <cmath>
#include <cstring>
#include <type_traits>

namespace zs {
namespace {

// PolyRef is a plain uint32_t in the header, and polys_ is handed to Detour as an array of
// dtPolyRef; with 64-bit references Detour would write twice the space it holds.
static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "Detour must be built with 32-bit polygon references");

// Search nodes of one query; enough for kMaxPathPolys-long paths around obstacles.
constexpr int kQueryNodes = 2048;

// Detour reads and writes points as three consecutive floats, so the address of x stands for the
// whole vector.
float* Ptr(glm::vec3& v) { return &v.x; }
const float* Ptr(const glm::vec3& v) { return &v.x; }

// The size Detour will assume from the header's counts, so that truncated or
// padded data is refused before Detour reads past its end.
long long ExpectedDataSize(const dtMeshHeader& h) {
  // Rounds up to a multiple of 4, as Detour pads each section: 5 becomes 8, 8 stays 8. The sums
  // run in 64 bits so that large counts do not wrap an int.
  auto align4 = [](long long x) { return (x + 3) & ~3LL; };
  return align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3LL * h.vertCount) +
         align4(static_cast<long long>(sizeof(dtPoly)) * h.polyCount) +
         align4(static_cast<long long>(sizeof(dtLink)) * h.maxLinkCount) +
         align4(static_cast<long long>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
         align4(sizeof(float) * 3LL * h.detailVertCount) + align4(4LL * h.detailTriCount) +
         align4(static_cast<long long>(sizeof(dtBVNode)) * h.bvNodeCount) +
         align4(static_cast<long long>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
}

// Returns an empty string and a filled h when the data is acceptable, otherwise the reason. The
// checks build on each other: the length before the copy, magic and version before the counts mean
// anything, and the signs before the counts enter the size sum.
std::string CheckHeader(std::span<const std::uint8_t> data, dtMeshHeader& h) {
  if (data.size() < sizeof(dtMeshHeader)) return fmt::format("{} bytes are too few for a mesh header", data.size());
  // Copied rather than cast, since a byte span promises no alignment for the header's ints and
  // floats.
  std::memcpy(&h, data.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC) return "the data is not a navigation mesh";
  if (h.version != DT_NAVMESH_VERSION)
    return fmt::format("the mesh format is version {}, this build reads {}", h.version, DT_NAVMESH_VERSION);
  const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                        h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
  for (int c : counts)
    if (c < 0) return "the mesh header holds a negative count";
  if (h.polyCount == 0) return "the mesh has no polygons";
  if (ExpectedDataSize(h) != static_cast<long long>(data.size()))
    return fmt::format("the mesh header describes {} bytes, but there are {}", ExpectedDataSize(h), data.size());
  return {};
}

}  // namespace

// Objects from Detour's allocation functions have to go back through its own free functions, not
// delete.
void NavMesh::DetourFree::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void NavMesh::DetourFree::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }

// Defined here and not in the header, where the types behind the unique_ptr members are only
// forward declared. Members are destroyed in reverse order, so the query goes before the mesh it
// points into.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::FromData(std::span<const std::uint8_t> data, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<NavMesh> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  dtMeshHeader header;
  if (std::string why = CheckHeader(data, header); !why.empty()) return fail(why);

  // The constructor is private, so make_unique cannot call it.
  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->mesh_.reset(dtAllocNavMesh());
  nav->query_.reset(dtAllocNavMeshQuery());
  if (!nav->mesh_ || !nav->query_) return fail("out of memory");
  // Detour keeps the tile in place and frees it with the mesh.
  const int size = static_cast<int>(data.size());
  auto* tile = static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM));
  if (!tile) return fail("out of memory");
  std::memcpy(tile, data.data(), data.size());
  // DT_TILE_FREE_DATA passes the tile to the mesh only when init succeeds. After a failure it is
  // still ours and has to be freed here; after success, any later return frees it through mesh_.
  if (dtStatusFailed(nav->mesh_->init(tile, size, DT_TILE_FREE_DATA))) {
    dtFree(tile);
    return fail("Detour refused the mesh data");
  }
  if (dtStatusFailed(nav->query_->init(nav->mesh_.get(), kQueryNodes))) return fail("out of memory");
  // The default filter accepts a polygon with at least one flag bit set, so polygons whose flags
  // are 0 are invisible to every query here.
  nav->filter_ = std::make_unique<dtQueryFilter>();

  nav->boundsMin_ = {header.bmin[0], header.bmin[1], header.bmin[2]};
  nav->boundsMax_ = {header.bmax[0], header.bmax[1], header.bmax[2]};
  return nav;
}

// Returns 0 when no polygon is found, so callers test the reference before they use *nearest. The
// pointer must not be null.
NavMesh::PolyRef NavMesh::Nearest(glm::vec3 position, glm::vec3 halfExtents, glm::vec3* nearest) {
  dtPolyRef ref = 0;
  query_->findNearestPoly(Ptr(position), Ptr(halfExtents), filter_.get(), &ref, Ptr(*nearest));
  return ref;
}

NavMesh::Plan NavMesh::PlanCorridor(PolyRef startPoly, glm::vec3 start, glm::vec3 target) {
  Plan plan;
  plan.endPoly = Nearest(target, snapExtents_, &plan.end);
  // The status is still Invalid here, which is how callers learn that the target is out of reach.
  if (!plan.endPoly) return plan;
  int count = 0;
  const dtStatus status = query_->findPath(startPoly, plan.endPoly, Ptr(start), Ptr(plan.end), filter_.get(),
                                           polys_.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return plan;
  plan.polys = std::span<const PolyRef>(polys_.data(), static_cast<std::size_t>(count));
  plan.status = NavPathStatus::Complete;
  // When the goal cannot be reached, findPath returns the corridor to the polygon it found closest
  // to it. A corridor longer than kMaxPathPolys is cut off at the buffer's end. Both show as a
  // last polygon other than the goal's, and the end point is then pulled onto that polygon so that
  // it matches the corridor.
  if (polys_[count - 1] != plan.endPoly) {
    plan.status = NavPathStatus::Partial;
    plan.endPoly = polys_[count - 1];
    query_->closestPointOnPoly(plan.endPoly, Ptr(plan.end), Ptr(plan.end), nullptr);
  }
  return plan;
}

float NavMesh::PathLength(glm::vec3 start, glm::vec3 end, std::span<const PolyRef> corridor) {
  int count = 0;
  query_->findStraightPath(Ptr(start), Ptr(end), corridor.data(), static_cast<int>(corridor.size()),
                           Ptr(corners_[0]), nullptr, nullptr, &count, kMaxPathPolys);
  // Without corners, the direct distance stands in for the path length.
  if (count == 0) return glm::distance(start, end);
  // The first corner is the start itself, so this normally adds 0. From (0,0,0) around (3,0,4) to
  // (3,0,10) the sum is 0 + 5 + 6 + 0 = 11.
  float length = glm::distance(start, corners_[0]);
  for (int i = 1; i < count; ++i) length += glm::distance(corners_[i - 1], corners_[i]);
  // A corridor whose corners overflow the buffer still ends at its end.
  return length + glm::distance(corners_[count - 1], end);
}

NavPathResult NavMesh::FindPath(glm::vec3 start, glm::vec3 end, std::span<glm::vec3> corners) {
  // corners[0] is addressed below, so an empty buffer has to leave first.
  if (corners.empty()) return {};
  glm::vec3 from;
  const PolyRef startPoly = Nearest(start, snapExtents_, &from);
  if (!startPoly) return {};
  // plan.polys points into polys_; it is used up below before another query can overwrite it.
  const Plan plan = PlanCorridor(startPoly, from, end);
  if (plan.status == NavPathStatus::Invalid) return {};
  int count = 0;
  const dtStatus status =
      query_->findStraightPath(Ptr(from), Ptr(plan.end), plan.polys.data(), static_cast<int>(plan.polys.size()),
                               Ptr(corners[0]), nullptr, nullptr, &count, static_cast<int>(corners.size()));
  if (dtStatusFailed(status) || count == 0) return {};
  // Detour reports success even when the corners did not fit, so the detail bit has to be checked
  // to turn a Complete plan into Partial.
  const bool truncated = dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
  return {truncated ? NavPathStatus::Partial : plan.status, count};
}

std::optional<glm::vec3> NavMesh::SamplePosition(glm::vec3 position, float maxDistance) {
  // Written as a negation so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.0f)) return std::nullopt;
  glm::vec3 nearest;
  if (!Nearest(position, glm::vec3(maxDistance), &nearest)) return std::nullopt;
  // The search volume is a box, the promise is a distance. With maxDistance 1, a point 0.8 away in
  // both x and z lies inside the box but 1.13 m off, and is refused.
  if (glm::distance(nearest, position) > maxDistance) return std::nullopt;
  return nearest;
}

bool NavMesh::IsOnMesh(glm::vec3 position, float maxHeightOffset) {
  if (!(maxHeightOffset >= 0.0f)) return false;
  // A sliver of horizontal reach, so that points on an edge (as SamplePosition
  // returns them) count, but points beside the mesh do not.
  constexpr float kEdgeTolerance = 0.01f;
  glm::vec3 nearest;
  if (!Nearest(position, {kEdgeTolerance, maxHeightOffset, kEdgeTolerance}, &nearest)) return false;
  // The search only picks polygons whose bounds touch the box, so the nearest point itself can lie
  // outside it; both limits are checked again.
  return glm::distance(glm::vec2(nearest.x, nearest.z), glm::vec2(position.x, position.z)) <= kEdgeTolerance &&
         std::abs(nearest.y - position.y) <= maxHeightOffset;
}

std::optional<NavRaycastHit> NavMesh::Raycast(glm::vec3 start, glm::vec3 end) {
  glm::vec3 from;
  const PolyRef startPoly = Nearest(start, snapExtents_, &from);
  if (!startPoly) return std::nullopt;
  dtRaycastHit hit{};
  // The visited polygons go to polys_, which ends the life of any earlier Plan.
  hit.path = polys_.data();
  hit.maxPath = kMaxPathPolys;
  if (dtStatusFailed(query_->raycast(startPoly, Ptr(from), Ptr(end), filter_.get(), 0, &hit))) return std::nullopt;

  NavRaycastHit result;
  // Detour leaves t at FLT_MAX when the ray reaches its end, and otherwise gives the fraction
  // travelled. From x = 0 to x = 8, t = 0.25 stops at x = 2.
  result.blocked = hit.t <= 1.0f;
  const float t = result.blocked ? hit.t : 1.0f;
  result.position = from + (end - from) * t;
  if (result.blocked) result.normal = {hit.hitNormal[0], hit.hitNormal[1], hit.hitNormal[2]};
  // The ray runs in the horizontal plane; lift its stop onto the surface of the last polygon crossed.
  if (hit.pathCount > 0)
    query_->closestPointOnPoly(polys_[hit.pathCount - 1], Ptr(result.position), Ptr(result.position), nullptr);
  // Measured from the snapped start, not from the position passed in.
  result.distance = glm::distance(glm::vec2(from.x, from.z), glm::vec2(result.position.x, result.position.z));
  return result;
}

std::optional<glm::vec3> NavMesh::ClosestPoint(glm::vec3 position) {
  // Unlike SamplePosition, no distance check follows, so the result can be further away than any
  // single half extent.
  glm::vec3 nearest;
  if (!Nearest(position, snapExtents_, &nearest)) return std::nullopt;
  return nearest;
}

}  // namespace zs
