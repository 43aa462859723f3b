// Navigation costs, reported as ratios measured in the same run: agents
// moved through NavMeshAgent and the navigation system against raw
// DetourCrowd on the same seeded level, and a large level's mesh read from
// the cache against its cold build.

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_system.h"
#include "bench/alloc_counter.h"
#include "bench/ratio_reporter.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace zs {
namespace {

namespace fs = std::filesystem;

constexpr float kStep = 0.02f;            // s, the 50 Hz physics step
constexpr float kRetargetDistance = 1.0f;  // m: an agent this close to its target gets the next one
const int kCrowdSizes[] = {50, 200, 1000};

// A square floor of side metres with a 1 m pillar every 5 m, as scene objects.
void MakePillarLevel(float side) {
  auto box = [](const char* name, Vector3 center, Vector3 size, bool walkable) {
    NavMeshSource& source = World::Current().Create(name).AddComponent<NavMeshSource>();
    source.transform().set_position(center);
    source.size = size;
    source.walkable = walkable;
  };
  box("Floor", {side / 2, -0.1f, side / 2}, {side, 0.2f, side}, true);
  for (float x = 5; x < side; x += 5)
    for (float z = 5; z < side; z += 5) box("Pillar", {x, 1, z}, {1, 2, 1}, false);
}

// Seeded spots on the mesh, for starts and targets.
std::vector<Vector3> SpotsOn(NavMesh& mesh, float side) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> coord(1, side - 1);
  std::vector<Vector3> spots;
  while (spots.size() < 4096)
    if (auto p = mesh.SamplePosition({coord(rng), 0, coord(rng)}, 0.5f)) spots.push_back(*p);
  return spots;
}

fs::path TempCache(const char* name) { return fs::temp_directory_path() / name; }

void AgentComponentsStep(benchmark::State& state) {
  Log::SetStderr(false);
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  NavSystem nav(engine, TempCache("zs_bench_nav_agents"));
  MakePillarLevel(60);
  nav.BuildMesh(engine.world().roots(), {{"maxAgents", n}});
  const std::vector<Vector3> spots = SpotsOn(*nav.mesh(), 60);
  std::vector<NavMeshAgent*> agents;
  std::vector<Vector3> targets;
  std::size_t next = 0;
  for (int i = 0; i < n; ++i) {
    GameObject& zombie = World::Current().Create("Zombie");
    zombie.transform().set_position(spots[next++]);
    agents.push_back(&zombie.AddComponent<NavMeshAgent>());
    targets.push_back(spots[next++]);
    agents.back()->SetDestination(targets.back());
  }
  long long allocations = 0;
  for (auto _ : state) {
    allocations += AllocationsDuring([&] {
      nav.OnFixedStep(kStep);
      for (int i = 0; i < n; ++i) {
        if (agents[i]->hasPath() && Vec::Distance(agents[i]->transform().position(), targets[i]) > kRetargetDistance)
          continue;
        targets[i] = spots[next++ % spots.size()];
        agents[i]->SetDestination(targets[i]);
      }
    });
  }
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  fs::remove_all(TempCache("zs_bench_nav_agents"));
}

// The same level, agents and retargeting on DetourCrowd alone.
void RawDetourCrowdStep(benchmark::State& state) {
  Log::SetStderr(false);
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  MakePillarLevel(60);
  const NavBuildResult built = BuildNavMeshData(CollectNavGeometry(engine.world().roots()), {});
  std::vector<Vector3> spots = SpotsOn(*NavMesh::FromData(built.data, nullptr), 60);

  dtNavMesh* mesh = dtAllocNavMesh();
  auto* tile = static_cast<unsigned char*>(dtAlloc(built.data.size(), DT_ALLOC_PERM));
  std::copy(built.data.begin(), built.data.end(), tile);
  mesh->init(tile, static_cast<int>(built.data.size()), DT_TILE_FREE_DATA);
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(mesh, 2048);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(n, 1.0f, mesh);
  dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(1);
  avoidance.adaptiveDivs = 5;  // the preset NavAvoidance::Medium uses
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 2;
  crowd->setObstacleAvoidanceParams(1, &avoidance);
  const float extents[3] = {1, 2, 1};
  auto requestTarget = [&](int index, Vector3 target) {
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(&target.x, extents, crowd->getFilter(0), &ref, nearest);
    if (ref) crowd->requestMoveTarget(index, ref, nearest);
  };

  dtCrowdAgentParams params{};
  params.radius = 0.5f;
  params.height = 2.0f;
  params.maxAcceleration = 8.0f;
  params.maxSpeed = 3.5f;
  params.collisionQueryRange = params.radius * 12;
  params.pathOptimizationRange = params.radius * 30;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  params.obstacleAvoidanceType = 1;
  std::vector<Vector3> targets;
  std::size_t next = 0;
  for (int i = 0; i < n; ++i) {
    const int index = crowd->addAgent(&spots[next++].x, &params);
    targets.push_back(spots[next++]);
    requestTarget(index, targets.back());
  }
  for (auto _ : state) {
    crowd->update(kStep, nullptr);
    for (int i = 0; i < n; ++i) {
      const float* p = crowd->getAgent(i)->npos;
      if (Vec::Distance(Vector3(p[0], p[1], p[2]), targets[i]) > kRetargetDistance) continue;
      targets[i] = spots[next++ % spots.size()];
      requestTarget(i, targets[i]);
    }
  }
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

void ForEachCrowdSize(benchmark::internal::Benchmark* b) {
  for (int n : kCrowdSizes) b->Arg(n);
}
// The same 5 s of simulated time for both, so that they measure the same crowd states.
BENCHMARK(AgentComponentsStep)->Apply(ForEachCrowdSize)->Iterations(250)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawDetourCrowdStep)->Apply(ForEachCrowdSize)->Iterations(250)->Unit(benchmark::kMicrosecond);

NavGeometry LargeLevel() {
  Engine engine;
  MakePillarLevel(200);
  return CollectNavGeometry(engine.world().roots());
}

void MeshBuildCold200m(benchmark::State& state) {
  const NavGeometry level = LargeLevel();
  for (auto _ : state) benchmark::DoNotOptimize(BuildNavMeshData(level, {}));
}
BENCHMARK(MeshBuildCold200m)->Unit(benchmark::kMillisecond);

void MeshLoadCached200m(benchmark::State& state) {
  const NavGeometry level = LargeLevel();
  const fs::path folder = TempCache("zs_bench_nav_cache");
  fs::remove_all(folder);
  LoadOrBuildNavMesh(folder, level, {});
  for (auto _ : state) benchmark::DoNotOptimize(LoadOrBuildNavMesh(folder, level, {}));
  fs::remove_all(folder);
}
BENCHMARK(MeshLoadCached200m)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zs

int main(int argc, char** argv) {
  // The figures navigation is held to, as ratios of this run's timings.
  return RunBenchmarksWithRatios(argc, argv, [](BenchTimes& times) {
    std::printf("\n");
    for (int n : zs::kCrowdSizes) {
      const std::string arg = "/" + std::to_string(n);
      std::printf("agent components / raw DetourCrowd, %4d agents = %.2f (target <= 1.25)\n", n,
                  times["AgentComponentsStep" + arg] / times["RawDetourCrowdStep" + arg]);
    }
    std::printf("cached mesh load / cold build, 200 m level     = %.3f (target <= 0.1)\n",
                times["MeshLoadCached200m"] / times["MeshBuildCold200m"]);
  });
}
