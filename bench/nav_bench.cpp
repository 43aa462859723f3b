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
#include "bench/raw_crowd.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <chrono>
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
constexpr float kSide = 60;                // m, the crowd's level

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

// n agents walking through NavMeshAgent and the navigation system, each
// given the next seeded spot when it comes close to its target.
class ComponentCrowd {
 public:
  ComponentCrowd(Engine& engine, int n) : nav_(engine, TempCache("zs_bench_nav_agents")) {
    nav_.BuildMesh(engine.world().roots(), {{"maxAgents", n}});
    spots_ = SpotsOn(*nav_.mesh(), kSide);
    for (int i = 0; i < n; ++i) {
      GameObject& zombie = World::Current().Create("Zombie");
      zombie.transform().set_position(spots_[next_++]);
      agents_.push_back(&zombie.AddComponent<NavMeshAgent>());
      targets_.push_back(spots_[next_++]);
      agents_.back()->SetDestination(targets_.back());
    }
  }
  ~ComponentCrowd() { fs::remove_all(TempCache("zs_bench_nav_agents")); }
  void Step() {
    nav_.OnFixedStep(kStep);
    for (std::size_t i = 0; i < agents_.size(); ++i) {
      if (agents_[i]->hasPath() && Vec::Distance(agents_[i]->transform().position(), targets_[i]) > kRetargetDistance)
        continue;
      targets_[i] = spots_[next_++ % spots_.size()];
      agents_[i]->SetDestination(targets_[i]);
    }
  }

 private:
  NavSystem nav_;
  std::vector<Vector3> spots_, targets_;
  std::vector<NavMeshAgent*> agents_;
  std::size_t next_ = 0;
};

// The same level, agents and retargeting on DetourCrowd alone.
class RawCrowd {
 public:
  RawCrowd(Engine& engine, int n) {
    const NavBuildResult built = BuildNavMeshData(CollectNavGeometry(engine.world().roots()), {});
    spots_ = SpotsOn(*NavMesh::FromData(built.data, nullptr), kSide);
    detour_.emplace(built.data, n, 1.0f);
    query_ = detour_->query();
    crowd_ = detour_->crowd();
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(1);
    avoidance.adaptiveDivs = 5;  // the preset NavAvoidance::Medium uses
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(1, &avoidance);
    const dtCrowdAgentParams params = zs::bench::RawAgentParams(0.5f, 2.0f, 8.0f, 3.5f);
    for (int i = 0; i < n; ++i) {
      const int index = crowd_->addAgent(&spots_[next_++].x, &params);
      targets_.push_back(spots_[next_++]);
      RequestTarget(index, targets_.back());
    }
  }
  void Step() {
    crowd_->update(kStep, nullptr);
    for (int i = 0; i < static_cast<int>(targets_.size()); ++i) {
      const float* p = crowd_->getAgent(i)->npos;
      if (Vec::Distance(Vector3(p[0], p[1], p[2]), targets_[static_cast<std::size_t>(i)]) > kRetargetDistance)
        continue;
      targets_[static_cast<std::size_t>(i)] = spots_[next_++ % spots_.size()];
      RequestTarget(i, targets_[static_cast<std::size_t>(i)]);
    }
  }

 private:
  void RequestTarget(int index, Vector3 target) {
    const float extents[3] = {1, 2, 1};
    dtPolyRef ref = 0;
    float nearest[3];
    query_->findNearestPoly(&target.x, extents, crowd_->getFilter(0), &ref, nearest);
    if (ref) crowd_->requestMoveTarget(index, ref, nearest);
  }
  std::optional<zs::bench::RawDetour> detour_;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  std::vector<Vector3> spots_, targets_;
  std::size_t next_ = 0;
};

// Both crowds on the same level in one process, stepped in alternating
// rounds, so that load on the machine falls on both alike: the figure is the
// median over rounds of (ours ÷ raw) per step, with the allocations of our steps.
void AgentsAgainstRawCrowd(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Log::SetStderr(false);
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  MakePillarLevel(kSide);
  ComponentCrowd ours(engine, n);
  RawCrowd raw(engine, n);
  constexpr int kRounds = 101, kStepsPerRound = 20;  // 40 s of walking each
  std::vector<double> ratios;
  long long allocations = 0;
  for (auto _ : state) {
    ratios.clear();
    for (int round = 0; round < kRounds; ++round) {
      auto start = Clock::now();
      allocations += AllocationsDuring([&] {
        for (int i = 0; i < kStepsPerRound; ++i) ours.Step();
      });
      auto middle = Clock::now();
      for (int i = 0; i < kStepsPerRound; ++i) raw.Step();
      auto end = Clock::now();
      ratios.push_back(std::chrono::duration<double>(middle - start) / std::chrono::duration<double>(end - middle));
    }
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["ours_per_raw"] = ratios[ratios.size() / 2];
  state.counters["allocs_per_step"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * kRounds * kStepsPerRound);
}

void ForEachCrowdSize(benchmark::internal::Benchmark* b) {
  for (int n : kCrowdSizes) b->Arg(n);
}
BENCHMARK(AgentsAgainstRawCrowd)->Apply(ForEachCrowdSize)->Iterations(1)->Unit(benchmark::kMillisecond);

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
  return RunBenchmarksWithRatios(argc, argv, [](BenchTimes& t) {
    for (int n : zs::kCrowdSizes) {
      const std::string run = "AgentsAgainstRawCrowd/" + std::to_string(n);
      Goals::AtMost("agent components / raw DetourCrowd, " + std::to_string(n) + " agents",
                    t.Counter(run, "ours_per_raw"), 1.25);
      Goals::AtMost("allocations per crowd step, " + std::to_string(n) + " agents",
                    t.Counter(run, "allocs_per_step"), 0);
    }
    Goals::AtMost("cached mesh load / cold build, 200 m level", t["MeshLoadCached200m"] / t["MeshBuildCold200m"], 0.1,
                  3);
  });
}
