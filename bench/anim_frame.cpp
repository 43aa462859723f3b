// A frame of zombies walking under the shipped animator controller and of
// particle effects emitting and read back: the animation layer's share of a
// frame, and the heap allocations it makes in steady state (goal 0).

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/run/engine.h"
#include "tests/support/zombie_rig.h"

#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <array>

#include "bench/alloc_counter.h"

namespace zs {
namespace {

void BM_AnimationFrame(benchmark::State& state) {
  Engine engine;
  auto controller = AnimatorController::Load("animations/zombie.json");
  std::vector<Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    Animator& a = test::MakeZombieRig().AddComponent<Animator>();
    a.controller = controller;
    animators.push_back(&a);
  }
  std::vector<ParticleSystem*> effects;
  for (int i = 0; i < 50; ++i) {
    ParticleSystem& ps = World::Current().Create("effect").AddComponent<ParticleSystem>();
    ps.emissionRate = 60;
    ps.startLifetime = 1;
    ps.simulationSpace = ParticleSystemSimulationSpace::World;
    effects.push_back(&ps);
  }
  std::array<Particle, 256> buffer{};
  int frame = 0;
  auto step = [&] {
    ++frame;
    for (std::size_t i = 0; i < animators.size(); ++i)  // every zombie changes its mind now and then
      animators[i]->SetInteger("AnimState", static_cast<int>((static_cast<std::size_t>(frame / 30) + i) % 4));
    for (ParticleSystem* ps : effects) {
      ps->Emit(4);
      int n = ps->GetParticles(buffer);
      for (int k = n - 4; k < n; ++k) buffer[static_cast<std::size_t>(k)].velocity = Vec3::up;
      ps->SetParticles(buffer, n);
    }
    engine.Frame(1.0f / 60);
  };
  for (int i = 0; i < 120; ++i) step();
  long long before = g_allocations.load();
  for (auto _ : state) step();
  state.counters["allocations/frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AnimationFrame)->Arg(200)->Arg(1000);

}  // namespace
}  // namespace zs

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv, [](BenchTimes& t) {
    Goals::AtMost("allocations per animation frame, 200 zombies", t.Counter("BM_AnimationFrame/200", "allocations/frame"), 0);
    Goals::AtMost("allocations per animation frame, 1000 zombies", t.Counter("BM_AnimationFrame/1000", "allocations/frame"), 0);
  });
}
