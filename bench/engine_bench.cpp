// Costs of the frame loop, routines and scene loading, reported as ratios to
// a baseline measured in the same run (these machines are shared and noisy).

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/run/engine.h"
#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"

namespace zs {
namespace {

class Empty : public Behaviour {
  ZS_COMPONENT(Empty)
  void Update() override { benchmark::ClobberMemory(); }
  BOOST_DESCRIBE_CLASS(Empty, (), (), (), ())
};
ZS_REGISTER_COMPONENT(Empty)

class Sleeper : public Behaviour {
  ZS_COMPONENT(Sleeper)
  Routine Sleep(float seconds) {
    for (;;) co_await WaitForSeconds(seconds);
  }
  Routine Once() { co_await NextFrame(); }
  BOOST_DESCRIBE_CLASS(Sleeper, (), (), (), ())
};
ZS_REGISTER_COMPONENT(Sleeper)


constexpr int kCount = 10000;

// The baseline: virtual calls over the very same component objects.
void PlainVirtualLoop(benchmark::State& state) {
  Engine engine;
  std::vector<Component*> items;
  for (int i = 0; i < kCount; ++i) items.push_back(&World::Current().Create("e").AddComponent<Empty>());
  for (auto _ : state)
    for (Component* c : items) c->Update();
}
BENCHMARK(PlainVirtualLoop);

void FrameOf10kUpdates(benchmark::State& state) {
  Log::SetStderr(false);
  Engine engine;
  for (int i = 0; i < kCount; ++i) World::Current().Create("e").AddComponent<Empty>();
  engine.Frame(1.0f / 60);
  for (auto _ : state) engine.world().updates().ForEach([](Component& c) { c.Update(); });
}
BENCHMARK(FrameOf10kUpdates);

void WholeFrameWith10kSleepingRoutines(benchmark::State& state) {
  Engine engine;
  Time::set_fixedDeltaTime(1000);  // no physics steps: measure the routine phase alone
  Sleeper& s = World::Current().Create("s").AddComponent<Sleeper>();
  for (int i = 0; i < kCount; ++i) s.StartCoroutine(s.Sleep(1e6f));
  engine.Frame(1.0f / 60);
  long long allocations = 0;
  for (auto _ : state) allocations += AllocationsDuring([&] { engine.Frame(1.0f / 60); });
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  Time::set_fixedDeltaTime(0.02f);
}
BENCHMARK(WholeFrameWith10kSleepingRoutines);

void EmptyFrame(benchmark::State& state) {
  Engine engine;
  Time::set_fixedDeltaTime(1000);
  engine.Frame(1.0f / 60);
  for (auto _ : state) engine.Frame(1.0f / 60);
  Time::set_fixedDeltaTime(0.02f);
}
BENCHMARK(EmptyFrame);

// 10k routines each due every frame: the per-resume cost.
void ResumeDueRoutines(benchmark::State& state) {
  Engine engine;
  Time::set_fixedDeltaTime(1000);
  Sleeper& s = World::Current().Create("s").AddComponent<Sleeper>();
  for (int i = 0; i < kCount; ++i) s.StartCoroutine(s.Sleep(1.0f / 120));
  engine.Frame(1.0f / 60);
  for (auto _ : state) engine.Frame(1.0f / 60);
  Time::set_fixedDeltaTime(0.02f);
}
BENCHMARK(ResumeDueRoutines);

void StartAndEndRoutinesSteadyState(benchmark::State& state) {
  Engine engine;
  Time::set_fixedDeltaTime(1000);
  Sleeper& s = World::Current().Create("s").AddComponent<Sleeper>();
  for (int frame = 0; frame < 100; ++frame) {  // the routine pool warms up
    for (int i = 0; i < 1000; ++i) s.StartCoroutine(s.Once());
    engine.Frame(1.0f / 60);
  }
  long long allocations = 0;
  for (auto _ : state) {
    allocations += AllocationsDuring([&] {
      for (int i = 0; i < 1000; ++i) s.StartCoroutine(s.Once());
      engine.Frame(1.0f / 60);
    });
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  Time::set_fixedDeltaTime(0.02f);
}
BENCHMARK(StartAndEndRoutinesSteadyState);

// Reported for scale; it fails when the scene does not load. Start-up is bench_startup's.
void LoadGamePlayScene(benchmark::State& state) {
  Log::SetStderr(false);
  Engine engine;
  std::string error;
  for (auto _ : state)
    if (!engine.LoadSceneAndStart("game_play", error)) state.SkipWithError(error.c_str());
}
BENCHMARK(LoadGamePlayScene)->Unit(benchmark::kMicrosecond);


}  // namespace
}  // namespace zs

int main(int argc, char** argv) {
  // The figures the engine is held to, as ratios of this run's timings.
  return RunBenchmarksWithRatios(argc, argv, [](BenchTimes& t) {
    Goals::AtMost("update frame / plain virtual loop", t["FrameOf10kUpdates"] / t["PlainVirtualLoop"], 1.5);
    // Next to nothing: no scan of the waiting routines, which would cost a call or more each.
    double perVirtual = t["PlainVirtualLoop"] / zs::kCount;
    double perSleeper = (t["WholeFrameWith10kSleepingRoutines"] - t["EmptyFrame"]) / zs::kCount;
    Goals::AtMost("a sleeping routine's share of a frame / one virtual call", perSleeper / perVirtual, 0.1, 3);
    double perResume = (t["ResumeDueRoutines"] - t["EmptyFrame"]) / zs::kCount;
    Goals::AtMost("one routine resume / one virtual call", perResume / perVirtual, 8);
    Goals::AtMost("allocations per frame, 10k sleeping routines",
                  t.Counter("WholeFrameWith10kSleepingRoutines", "allocs_per_frame"), 0);
    Goals::AtMost("allocations per frame, 1,000 routines started and ended",
                  t.Counter("StartAndEndRoutinesSteadyState", "allocs_per_frame"), 0);
  });
}
