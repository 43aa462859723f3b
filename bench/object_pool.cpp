// Handing out and taking back copies of the shared object pool, as the guns
// do with shell casings and projectiles: a copy with a body, a collider, a
// mesh, a sound and a mark below it is activated at a point, lives a frame,
// and goes back. After warm-up this makes no heap allocation (goal 0),
// neither ours (operator new) nor Bullet's own (its aligned allocator).

#include "bench/alloc_counter.h"
#include "bench/ratio_reporter.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/common/object_pool.h"

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

namespace zs {
namespace {

constexpr int kCopies = 8;

std::atomic<long long> g_bulletAllocations{0};
void* BulletAlloc(std::size_t size) {
  ++g_bulletAllocations;
  return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }

GameObject& ShellCasing() {
  GameObject& casing = World::Current().Create("shell casing");
  casing.SetActive(false);  // a template: never acts itself
  casing.AddComponent<Rigidbody>();
  casing.AddComponent<BoxCollider>().set_size({0.02f, 0.02f, 0.06f});
  casing.AddComponent<MeshFilter>();
  casing.AddComponent<MeshRenderer>();
  casing.AddComponent<AudioSource>();
  GameObject& mark = World::Current().Create("mark");
  mark.transform().SetParent(&casing.transform(), false);
  mark.AddComponent<MeshRenderer>();
  return casing;
}

void PooledCopyOutAndBack(benchmark::State& state) {
  Log::SetStderr(false);
  Engine engine;
  PhysicsSystem physics(engine);
  AudioSystem audio(engine);
  GameObject& holder = World::Current().Create("Object Pool");
  holder.SetActive(false);
  game::ObjectPool& pool = holder.AddComponent<game::ObjectPool>();
  game::PoolEntry entry;
  entry.prefab = &ShellCasing();
  entry.poolSize = kCopies;
  pool.objRegistry.push_back(entry);
  holder.SetActive(true);  // fills the pool
  int n = 0;
  auto cycle = [&] {
    GameObject* copy = pool.SpawnPooledObj(0, {static_cast<float>(n++ % 10), 1, 0}, Quaternion{1, 0, 0, 0});
    engine.Frame(1.0f / 60);
    pool.RecyclePooledObj(0, copy);
    engine.Frame(1.0f / 60);
  };
  for (int i = 0; i < 4 * kCopies; ++i) cycle();  // every copy out and back a few times
  long long allocations = 0;
  const long long bulletBefore = g_bulletAllocations;
  for (auto _ : state) allocations += AllocationsDuring(cycle);
  state.counters["allocs_per_cycle"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["bullet_allocs_per_cycle"] =
      static_cast<double>(g_bulletAllocations - bulletBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(PooledCopyOutAndBack)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zs

int main(int argc, char** argv) {
  btAlignedAllocSetCustom(zs::BulletAlloc, zs::BulletFree);  // before Bullet allocates anything
  return RunBenchmarksWithRatios(argc, argv, [](BenchTimes& t) {
    Goals::AtMost("allocations per pooled copy handed out and taken back",
                  t.Counter("PooledCopyOutAndBack", "allocs_per_cycle"), 0);
    Goals::AtMost("Bullet's own allocations per pooled copy handed out and taken back",
                  t.Counter("PooledCopyOutAndBack", "bullet_allocs_per_cycle"), 0);
  });
}
