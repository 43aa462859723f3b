// A windowed frame of the town under Mesa's software renderer: the level
// with 50 zombies on screen against the same level empty, as a ratio of
// frame times measured in the same run, with the draw calls of each and the
// heap allocations per frame in steady state (goal 0); and the 50 zombies
// drawn on OpenGL ES 3.0, as a phone draws them, against desktop OpenGL 3.3
// core. Needs a display:
// scripts/bench runs it under Xvfb when there is none.

#include "bench/alloc_counter.h"
#include "bench/ratio_reporter.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_file.h"
#include "engine/window/internal/front_end.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <epoxy/gl.h>
#include <unistd.h>

namespace zs {
namespace {

void BM_TownFrame(benchmark::State& state) {
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("zs-bench-" + std::to_string(getpid()));
  {
    Engine engine;
    Platform platform({data, {}, "UTC"});
    auto front = FrontEnd::Open(engine, platform.settings(), state.range(1) != 0);
    if (!front) {
      state.SkipWithError("no window: run under a display (xvfb-run)");
      return;
    }
    std::string error;
    if (!engine.LoadSceneAndStart("assets/scenes/town_preview.json", error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // The level as it stands, without its zombies; then as many as asked, in rows on the road ahead.
    std::vector<GameObject*> zombies;
    engine.world().FindFirst([&](GameObject& go) {
      if (go.name.starts_with("Zombie ")) zombies.push_back(&go);
      return false;
    });
    for (GameObject* z : zombies) Destroy(*z);
    auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
      GameObject* tmpl = Prefabs::Get("zombie_model");
      GameObject& z = Instantiate(*tmpl);
      z.transform().set_position({(i % 10 - 4.5f) * 1.2f, 0, 8 + (i / 10) * 2.2f});
      z.transform().set_eulerAngles({0, 180, 0});
    }
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
    long long before = g_allocations.load();
    for (auto _ : state) {
      engine.Frame(1.0f / 60);
      glFinish();  // the software renderer's work, not just its queue
    }
    state.counters["allocations/frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["draw calls"] = front->sceneStats().drawCalls + front->uiDrawCalls();
    state.counters["meshes drawn"] = front->sceneStats().instances;
    state.counters["draw ms"] = front->drawSeconds() * 1000;
  }
  std::filesystem::remove_all(data);
}
// Zombies, then 1 for OpenGL ES.
BENCHMARK(BM_TownFrame)->Args({0, 0})->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace zs

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv, [](BenchTimes& t) {
    Goals::AtMost("frame time, 50 zombies / empty level", t["BM_TownFrame/50/0"] / t["BM_TownFrame/0/0"], 2.0);
    Goals::AtMost("frame time of 50 zombies, OpenGL ES 3.0 / desktop OpenGL", t["BM_TownFrame/50/1"] / t["BM_TownFrame/50/0"],
                  1.25);
    for (const char* n : {"0/0", "50/0", "50/1"})
      Goals::AtMost(std::string("allocations per drawn frame, ") + n + " (zombies/ES)",
                    t.Counter(std::string("BM_TownFrame/") + n, "allocations/frame"), 0);
  });
}
