// A frame with many playing sources: the audio clock's share of a frame,
// and the heap allocations it makes in steady state (reported, expected 0).

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zs {
namespace {

void BM_AudioFrame(benchmark::State& state) {
  Engine engine;
  AudioSystem audio(engine);
  auto clip = AudioClip::Create("tone", std::vector<float>(44100), 1, 44100);
  for (int i = 0; i < state.range(0); ++i) {
    auto* go = new GameObject("speaker");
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
