// A frame with many playing sources: the audio clock's share of a frame,
// and the heap allocations it makes in steady state (reported, expected 0).

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"

namespace zs {
namespace {

void BM_AudioFrame(benchmark::State& state) {
  Engine engine;
  AudioSystem audio(engine);
  auto clip = AudioClip::Create("tone", std::vector<float>(44100), 1, 44100);
  for (int i = 0; i < state.range(0); ++i) {
    auto* go = &World::Current().Create("speaker");
    AudioSource& s = go->AddComponent<AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.Play();
    s.PlayOneShot(clip, 0.5f);  // ends after a second; steady state is reached after that
  }
  for (int i = 0; i < 90; ++i) engine.Frame(1.0f / 60);
  long before = g_allocations.load();
  for (auto _ : state) engine.Frame(1.0f / 60);
  state.counters["allocations/frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AudioFrame)->Arg(256);

}  // namespace
}  // namespace zs

BENCHMARK_MAIN();
