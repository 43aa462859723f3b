// Crowd updates through NavCrowd against raw DetourCrowd on the same seeded
// level, and the build of a large level cold against its load from the cache.

#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh_cache.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <filesystem>
#include <random>
#include <vector>

namespace zs {
namespace {

constexpr float kStep = 0.02f;  // s, the 50 Hz physics step agents move at

// A square floor of side metres with a 1 m pillar every 5 m.
NavGeometry PillarLevel(float side) {
  NavGeometry g;
  // The two arguments are opposite corners, so the slab runs from y = -0.2 to 0 and its top lies
  // at y = 0, the height at which spots are sampled.
  g.AddBox({0, -0.2f, 0}, {side, 0, side}, true);
  // The last pillar stands short of the far edge: a side of 60 gives 5 to 55 on each axis, 11 by
  // 11, and a side of 200 gives 39 by 39.
  for (float x = 5; x < side; x += 5)
    for (float z = 5; z < side; z += 5) g.AddBox({x - 0.5f, 0, z - 0.5f}, {x + 0.5f, 2, z + 0.5f}, false);
  return g;
}

struct Level {
  std::unique_ptr<NavMesh> mesh;
  std::vector<glm::vec3> points;  // seeded spots on the mesh, for starts and targets
};

// Built once, on the first call, and shared by both crowd benchmarks, so they take the same starts
// and targets in the same order.
Level& CrowdLevel() {
  static Level level = [] {
    Level l;
    l.mesh = NavMesh::FromData(BuildNavMeshData(PillarLevel(60), {}).data, nullptr);
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> coord(1, 59);
    // A draw with no mesh near it is dropped and another is taken, so the loop ends only once 4096
    // points were found.
    while (l.points.size() < 4096)
      if (auto p = l.mesh->SamplePosition({coord(rng), 0, coord(rng)}, 0.5f)) l.points.push_back(*p);
    return l;
  }();
  return level;
}

// An agent that comes within this of its target (m) gets the next one.
constexpr float kRetargetDistance = 1.0f;

void BM_NavCrowdUpdate(benchmark::State& state) {
  Level& level = CrowdLevel();
  const int n = static_cast<int>(state.range(0));
  NavCrowd crowd(*level.mesh, n, 0.5f);
  std::vector<NavAgentId> agents;
  std::vector<glm::vec3> targets;
  std::size_t next = 0;
  // Agent i starts at point 2i and heads for point 2i + 1, so 1,000 agents use the first 2,000
  // points. The index does not wrap here, which limits n to 2,048.
  for (int i = 0; i < n; ++i) {
    agents.push_back(*crowd.Add(level.points[next++], {}));
    targets.push_back(level.points[next++]);
    crowd.SetTarget(agents.back(), targets.back());
  }
  for (auto _ : state) {
    crowd.Update(kStep);
    for (int i = 0; i < n; ++i) {
      // An agent without a path gets a new target too, so it does not stand idle for the rest of
      // the run.
      if (crowd.HasPath(agents[i]) && glm::distance(crowd.Position(agents[i]), targets[i]) > kRetargetDistance)
        continue;
      targets[i] = level.points[next++ % level.points.size()];
      crowd.SetTarget(agents[i], targets[i]);
    }
  }
  // The rate is n times the iterations over the elapsed time: 200 agents at 100 µs an iteration
  // make 2 million updates a second.
  state.counters["agent_updates"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RawDetourCrowdUpdate(benchmark::State& state) {
  Level& level = CrowdLevel();
  const int n = static_cast<int>(state.range(0));
  dtCrowd* crowd = dtAllocCrowd();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  // Raw Detour objects over the same mesh data.
  NavBuildResult built = BuildNavMeshData(PillarLevel(60), {});
  dtNavMesh* nav = dtAllocNavMesh();
  // DT_TILE_FREE_DATA below makes the nav mesh free this block with Detour's allocator, so it has
  // to be a dtAlloc copy and not the vector's own memory.
  auto* tile = static_cast<unsigned char*>(dtAlloc(built.data.size(), DT_ALLOC_PERM));
  std::copy(built.data.begin(), built.data.end(), tile);
  nav->init(tile, static_cast<int>(built.data.size()), DT_TILE_FREE_DATA);
  query->init(nav, 2048);
  crowd->init(n, 0.5f, nav);
  const dtQueryFilter* filter = crowd->getFilter(0);
  const float extents[3] = {1, 2, 1};
  auto requestTarget = [&](int idx, glm::vec3 target) {
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&target.x, extents, filter, &ref, nearest);
    // The reference stays 0 when no polygon lies in the search box; then nothing is requested and
    // nearest is not read.
    if (ref) crowd->requestMoveTarget(idx, ref, nearest);
  };

  dtCrowdAgentParams params{};
  params.radius = 0.5f;
  params.height = 2.0f;
  params.maxAcceleration = 8.0f;
  params.maxSpeed = 3.5f;
  // With a radius of 0.5 m this looks 6 m around for neighbours, and the path range below comes to
  // 15 m.
  params.collisionQueryRange = params.radius * 12;
  params.pathOptimizationRange = params.radius * 30;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = 1;
  std::vector<glm::vec3> targets;
  std::size_t next = 0;
  for (int i = 0; i < n; ++i) {
    // A fresh crowd hands out slots from 0 upwards, which is why the timed loop can use i both as
    // agent index and as index into targets.
    const int idx = crowd->addAgent(&level.points[next++].x, &params);
    targets.push_back(level.points[next++]);
    requestTarget(idx, targets.back());
  }
  for (auto _ : state) {
    crowd->update(kStep, nullptr);
    for (int i = 0; i < n; ++i) {
      const float* p = crowd->getAgent(i)->npos;
      if (glm::distance(glm::vec3(p[0], p[1], p[2]), targets[i]) > kRetargetDistance) continue;
      targets[i] = level.points[next++ % level.points.size()];
      requestTarget(i, targets[i]);
    }
  }
  state.counters["agent_updates"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
  // The crowd and the query hold pointers to the nav mesh, so it is freed last, and its tile goes
  // with it.
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(nav);
}

BENCHMARK(BM_NavCrowdUpdate)->Arg(50)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawDetourCrowdUpdate)->Arg(50)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuildCold200m(benchmark::State& state) {
  const NavGeometry level = PillarLevel(200);
  for (auto _ : state) benchmark::DoNotOptimize(BuildNavMeshData(level, {}));
}

void BM_NavMeshLoadCached200m(benchmark::State& state) {
  const NavGeometry level = PillarLevel(200);
  const auto folder = std::filesystem::temp_directory_path() / "zs_bench_nav_cache";
  std::filesystem::remove_all(folder);
  // This untimed call fills the emptied folder, so the timed calls ask for the same level and
  // settings again and find them stored.
  LoadOrBuildNavMesh(folder, level, {});
  for (auto _ : state) benchmark::DoNotOptimize(LoadOrBuildNavMesh(folder, level, {}));
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_NavMeshBuildCold200m)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavMeshLoadCached200m)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zs

BENCHMARK_MAIN();
