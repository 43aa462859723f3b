/*
 * Turns triangles into the bytes of a single Detour tile, the form NavMesh::FromData reads. The
 * geometry is voxelised into a heightfield, filtered, compacted and shrunk by the agent's radius,
 * then split into regions, traced into contours and cut into polygons with height detail. Each
 * stage reads the result of an earlier one, so their order is fixed. The first failure ends the
 * build with a message, and the Recast objects made so far are freed by their owning pointers.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <cmath>
#include <memory>

namespace zs {
namespace {

// BuildNavMeshData passes the vertex array as one run of floats; padding inside vec3 would shift
// each vertex after the first.
static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "Recast reads vertices as packed floats");

// Beyond this the heightfield alone takes hundreds of megabytes.
constexpr long long kMaxGridCells = 4096LL * 4096LL;
// Triangles rasterised between two progress reports.
constexpr std::size_t kRasterChunk = 16384;
// Detour polygon flag of walkable ground; the default query filter accepts it.
constexpr unsigned short kWalkFlag = 1;

// Keeps Recast's error messages so that a failed build can say why.
class RecastContext : public rcContext {
 public:
  // Gathers over the whole build, separated by "; ", so a late failure also shows earlier errors.
  std::string errors;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Warnings and progress messages are dropped; only errors explain a failed build.
    if (category != RC_LOG_ERROR) return;
    if (!errors.empty()) errors += "; ";
    errors.append(msg, static_cast<std::size_t>(len));
  }
};

// The free function is part of the type, so the deleter holds no state and each Recast type is
// released by its own function.
template <class T, void (*Free)(T*)>
struct RecastFree {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using RecastPtr = std::unique_ptr<T, RecastFree<T, Free>>;

using Heightfield = RecastPtr<rcHeightfield, rcFreeHeightField>;
using CompactHeightfield = RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield>;
using ContourSet = RecastPtr<rcContourSet, rcFreeContourSet>;
using PolyMesh = RecastPtr<rcPolyMesh, rcFreePolyMesh>;
using PolyMeshDetail = RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail>;

// A failure is a result with no data and a non-empty error.
NavBuildResult Fail(std::string error) { return {{}, "navigation mesh: " + std::move(error)}; }

NavBuildResult RecastFailed(const RecastContext& ctx, std::string_view stage) {
  return Fail(fmt::format("building the {} failed{}{}", stage, ctx.errors.empty() ? "" : ": ", ctx.errors));
}

NavBuildResult NothingWalkable() {
  return Fail("the geometry has no surface an agent can walk on (check the walkable flags, the slope limit "
              "and the agent's size)");
}

// Converts metres to whole cells, rounding to the cautious side. With cells 0.3 wide and 0.2 high,
// a height of 1.9 is 9.5 cells and becomes 10, a radius of 0.5 is 1.67 and becomes 2, but a climb
// of 0.5 is 2.5 and becomes 2. So the mesh does not promise room or steps the agent cannot manage.
rcConfig MakeConfig(const NavMeshBuildSettings& s) {
  rcConfig cfg{};
  const float cellArea = s.cellSize * s.cellSize;
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = s.maxEdgeError;
  // Areas are divided by the area of a cell, not its side: 2 m² at a cell size of 0.5 is 2 / 0.25
  // = 8 cells.
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / cellArea);
  cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / cellArea);
  // Detour refuses polygons with more vertices than this, so Recast must not build them.
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = s.detailSampleDistance;
  cfg.detailSampleMaxError = s.detailMaxError;
  return cfg;
}

}  // namespace

NavBuildResult BuildNavMeshData(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                                const NavBuildProgress& progress) {
  // Both checks come before the first vertex is addressed and before MakeConfig divides by the
  // cell sizes.
  if (std::string e = geometry.Validate(); !e.empty()) return Fail(e);
  if (std::string e = settings.Validate(); !e.empty()) return Fail(e);
  // The progress callback is optional. The fractions passed below never go backwards; keep it so
  // when adding a stage.
  auto report = [&](std::string_view stage, float fraction) {
    if (progress) progress(stage, fraction);
  };

  const float* verts = &geometry.vertices[0].x;
  const int vertCount = static_cast<int>(geometry.vertices.size());
  // Validate() keeps every index below INT_MAX, so the unsigned indices read as int.
  const int* tris = reinterpret_cast<const int*>(geometry.indices.data());
  const std::size_t triCount = geometry.TriangleCount();

  rcConfig cfg = MakeConfig(settings);
  rcCalcBounds(verts, vertCount, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width < 1 || cfg.height < 1) return NothingWalkable();
  // Multiplied in 64 bits, since the product of two ints could overflow before the comparison.
  // 4096 x 4096 cells still pass; 5000 x 5000 make 25,000,000 and are refused before any grid is
  // allocated.
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells)
    return Fail(fmt::format("a grid of {} x {} cells is too large; use a cell size above {} m", cfg.width,
                            cfg.height, settings.cellSize));

  RecastContext ctx;
  report("rasterize", 0.0f);
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return RecastFailed(ctx, "heightfield");
  // Starts as all unwalkable because the marking below only sets the triangles that are flat
  // enough and leaves the others as they are.
  std::vector<unsigned char> areas(triCount, RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertCount, tris, static_cast<int>(triCount),
                          areas.data());
  // Has to follow the marking, which would set these again. The triangles are still rasterised, so
  // they block the way as obstacles without becoming ground.
  for (std::size_t i = 0; i < triCount; ++i)
    if (!geometry.walkable[i]) areas[i] = RC_NULL_AREA;
  for (std::size_t first = 0; first < triCount; first += kRasterChunk) {
    // The last chunk is shorter: 40000 triangles go in as 16384, 16384 and 7232. The index pointer
    // advances by three per triangle, the area pointer by one.
    const std::size_t n = std::min(kRasterChunk, triCount - first);
    if (!rcRasterizeTriangles(&ctx, verts, vertCount, tris + 3 * first, areas.data() + first, static_cast<int>(n),
                              *solid, cfg.walkableClimb))
      return RecastFailed(ctx, "heightfield");
    report("rasterize", 0.35f * static_cast<float>(first + n) / static_cast<float>(triCount));
  }

  report("filter", 0.35f);
  // This filter makes low obstacles such as kerbs walkable, while the next two take spans away:
  // ledges, and places without headroom. Run after the ledge filter, it could undo that filter's
  // work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  report("compact", 0.4f);
  CompactHeightfield chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return RecastFailed(ctx, "compact heightfield");
  // The compact form replaces the heightfield for all later stages; freeing it now lowers the peak
  // memory.
  solid.reset();

  report("erode", 0.45f);
  // Pulls the walkable area back from walls and drops by the agent's radius, so that paths can
  // treat the agent as a point. It has to happen before the regions are formed from that area.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return RecastFailed(ctx, "agent clearance");

  report("regions", 0.5f);
  // The regions grow from the distance field, so it is built first. The 0 is the border size: a
  // single tile has no neighbours to overlap.
  if (!rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return RecastFailed(ctx, "regions");

  report("contours", 0.7f);
  ContourSet contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return RecastFailed(ctx, "contours");
  // Recast does not treat an empty result as an error, so it is caught here and gets a message
  // that points at the input.
  if (contours->nconts == 0) return NothingWalkable();

  report("polygons", 0.78f);
  PolyMesh polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return RecastFailed(ctx, "polygons");
  if (polys->npolys == 0) return NothingWalkable();
  // Detour stores one tile's vertex indices in 16 bits.
  if (polys->nverts >= 0xffff)
    return Fail(fmt::format("the mesh has {} vertices, more than one tile holds; use a larger cell size",
                            polys->nverts));
  // Recast leaves the flags for the caller to fill. A polygon left at 0 would be rejected by the
  // default query filter and never found.
  for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  report("detail", 0.85f);
  PolyMeshDetail detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return RecastFailed(ctx, "height detail");
  // Voxel tops lie one cell above the surface they were rasterised from
  // (and Recast lifts the detail samples a further cell); lower the mesh
  // onto the ground, or agents hover a cell height above the floor.
  for (int i = 0; i < detail->nverts; ++i) detail->verts[3 * i + 1] -= 2.0f * cfg.ch;

  report("detour", 0.95f);
  // Zeroed, so whatever is not set below, such as off-mesh connections, counts as absent. The
  // arrays are only borrowed: polys and detail must live until the data is packed.
  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in metres, from the settings, not the cell counts in cfg.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  // The polygon vertices are grid steps, so lowering their origin lowers them all. At a cell
  // height of 0.2 they drop by 0.2, while the detail vertices, stored as world positions, were
  // lowered by 0.4 in the loop above.
  params.bmin[1] -= cfg.ch;  // the polygons' vertices are stored relative to it
  params.bmax[1] -= cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* raw = nullptr;
  int rawSize = 0;
  if (!dtCreateNavMeshData(&params, &raw, &rawSize)) return Fail("Detour could not pack the polygons");
  // The bytes are copied into the result because raw comes from Detour's allocator and has to be
  // returned with dtFree.
  NavBuildResult result{NavMeshData(raw, raw + rawSize), {}};
  dtFree(raw);
  report("done", 1.0f);
  return result;
}

}  // namespace zs
