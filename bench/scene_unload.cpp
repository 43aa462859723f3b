// Unloading a scene of n renderers: the cost per renderer stays the same
// from 2,000 to 8,000 (nothing quadratic), as a ratio measured in one run.
// Each unload starts with cold caches, as after a level's play: else 2,000
// objects would stay in the cache and 8,000 not, which says nothing of the
// algorithm. The objects hang in trees of 20, as a level's props and zombies do.

#include "bench/ratio_reporter.h"
#include "engine/render/renderer.h"
#include "engine/run/engine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace zs {
namespace {

constexpr int kTree = 20;
constexpr std::size_t kCacheFlushBytes = 64u << 20;  // more than any cache of the machine

void MakeRenderers(int n) {
  Transform* root = nullptr;
  for (int i = 0; i < n; ++i) {
    GameObject& go = World::Current().Create("prop");
    if (i % kTree == 0)
      root = &go.transform();
    else
      go.transform().SetParent(root, false);
    go.AddComponent<MeshRenderer>();
  }
}

void UnloadRenderers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  std::vector<char> flush(kCacheFlushBytes);
  for (auto _ : state) {
    state.PauseTiming();
    MakeRenderers(n);
    engine.world().RunPendingStarts();  // as a scene load does before its first frame
    for (std::size_t i = 0; i < flush.size(); i += 64) flush[i] = static_cast<char>(flush[i] + 1);
    benchmark::ClobberMemory();
    state.ResumeTiming();
    engine.world().UnloadScene();
  }
  if (!Renderer::enabledRenderers().empty()) state.SkipWithError("renderers left behind after the unload");
}
BENCHMARK(UnloadRenderers)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace zs

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv, [](BenchTimes& t) {
    Goals::AtMost("unload, time per renderer: 8,000 / 2,000 renderers",
                  (t["UnloadRenderers/8000"] / 8000) / (t["UnloadRenderers/2000"] / 2000), 1.3);
  });
}
